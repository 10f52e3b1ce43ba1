#include "ItemAccessible.h"
#include "PasswordAccessible.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

// Reports a password text with no content: an empty text, a caret at its
// start, no selection. The length the field shows is the view's to show,
// not a client's to read; nor is a character of it.
class PasswordAccessible final : public QAccessibleObject, public QAccessibleTextInterface
{
public:
    explicit PasswordAccessible(QQuickItem* item) : QAccessibleObject(item), m_item(item) {}

    [[nodiscard]] QAccessibleInterface* parent() const override { return ItemAccessible::parentOf(m_item); }
    [[nodiscard]] QAccessibleInterface* child(int) const override { return nullptr; }
    [[nodiscard]] int childCount() const override { return 0; }
    [[nodiscard]] int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    [[nodiscard]] QWindow* window() const override { return m_item ? m_item->window() : nullptr; }
    [[nodiscard]] QAccessible::Role role() const override { return QAccessible::EditableText; }
    [[nodiscard]] QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && m_item ? m_item->property("name").toString() : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    [[nodiscard]] QRect rect() const override { return ItemAccessible::screenRect(m_item); }
    [[nodiscard]] QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!m_item)
            return s;
        s.passwordEdit = true;
        s.editable = true;
        s.focusable = m_item->isEnabled();
        s.focused = m_item->hasActiveFocus();
        s.disabled = !m_item->isEnabled();
        s.invisible = ItemAccessible::hidden(m_item);
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::TextInterface ? static_cast<QAccessibleTextInterface*>(this) : nullptr;
    }

    void selection(int, int* startOffset, int* endOffset) const override { *startOffset = *endOffset = 0; }
    [[nodiscard]] int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    [[nodiscard]] int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    [[nodiscard]] QString text(int, int) const override { return {}; }
    [[nodiscard]] QString textBeforeOffset(int, QAccessible::TextBoundaryType, int* startOffset,
                                           int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        return {};
    }
    [[nodiscard]] QString textAfterOffset(int, QAccessible::TextBoundaryType, int* startOffset,
                                          int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        return {};
    }
    [[nodiscard]] QString textAtOffset(int, QAccessible::TextBoundaryType, int* startOffset,
                                       int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        return {};
    }
    [[nodiscard]] int characterCount() const override { return 0; }
    [[nodiscard]] QRect characterRect(int) const override { return {}; }
    [[nodiscard]] int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    [[nodiscard]] QString attributes(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        return {};
    }

private:
    QPointer<QQuickItem> m_item;
};

bool isPasswordField(const QObject* object)
{
    const auto* item = qobject_cast<const QQuickItem*>(object);
    return item && item->property("passwordField").toBool();
}

QAccessibleInterface* passwordFactory(const QString&, QObject* object)
{
    return isPasswordField(object) ? new PasswordAccessible(qobject_cast<QQuickItem*>(object)) : nullptr;
}

// Qt's bridge takes the text of a text event from the event, not from the
// interface, and a Quick text input sends one with its whole text whenever
// the text is set from code: such events of a password field go nowhere.
// Typing sends caret moves only, which read the caret from the interface.
bool passwordText(const QAccessibleEvent* event)
{
    const QAccessible::Event type = event->type();
    if (type != QAccessible::TextInserted && type != QAccessible::TextRemoved && type != QAccessible::TextUpdated)
        return false;
    QAccessibleInterface* target = event->accessibleInterface();
    return isPasswordField(event->object()) || (target && isPasswordField(target->object()));
}

} // namespace

void installPasswordAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(&passwordFactory);
        ItemAccessible::addEventGuard(&passwordText);
        return true;
    }();
    Q_UNUSED(installed);
}
