/*
 * Gives progress bars a readable value and keeps changes that merely follow the clock from being
 * announced. The factory picks items by their `valueBar` property, and the interface reads name
 * and percent from the item at each request, so nothing is cached. Separately, an event guard
 * looks at value and name changes of accessible items and picks out those whose item asks for
 * quiet. Both parts are installed together, once per process.
 */
#include "ItemAccessible.h"
#include "ValueBarAccessible.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

class ValueBarAccessible final : public QAccessibleObject, public QAccessibleValueInterface
{
public:
    explicit ValueBarAccessible(QQuickItem* item) : QAccessibleObject(item), m_item(item) {}

    [[nodiscard]] QAccessibleInterface* parent() const override { return ItemAccessible::parentOf(m_item); }
    [[nodiscard]] QAccessibleInterface* child(int) const override { return nullptr; }
    [[nodiscard]] int childCount() const override { return 0; }
    [[nodiscard]] int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    [[nodiscard]] QWindow* window() const override { return m_item ? m_item->window() : nullptr; }
    [[nodiscard]] QAccessible::Role role() const override { return QAccessible::ProgressBar; }
    [[nodiscard]] QString text(QAccessible::Text t) const override
    {
        if (!m_item)
            return {};
        if (t == QAccessible::Name)
            return m_item->property("name").toString();
        // The value is spoken as whole percent: 42 gives "42%".
        if (t == QAccessible::Value)
            return QString::number(m_item->property("percent").toInt()) + u'%';
        return {};
    }
    [[nodiscard]] QRect rect() const override { return ItemAccessible::screenRect(m_item); }
    [[nodiscard]] QAccessible::State state() const override
    {
        QAccessible::State s;
        s.readOnly = true;
        s.invisible = ItemAccessible::hidden(m_item);
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The value interface is a second base with its own address, so the pointer must be cast
        // to it before it becomes void.
        return type == QAccessible::ValueInterface ? static_cast<QAccessibleValueInterface*>(this) : nullptr;
    }

    // Passes the property on as it is, without the whole-number conversion that text() makes.
    [[nodiscard]] QVariant currentValue() const override { return m_item ? m_item->property("percent") : QVariant(); }
    void setCurrentValue(const QVariant&) override {} // a bar shows progress; nobody sets it
    [[nodiscard]] QVariant maximumValue() const override { return 100; }
    [[nodiscard]] QVariant minimumValue() const override { return 0; }
    [[nodiscard]] QVariant minimumStepSize() const override { return 1; }

private:
    QPointer<QQuickItem> m_item;
};

QAccessibleInterface* valueBarFactory(const QString&, QObject* object)
{
    auto* item = qobject_cast<QQuickItem*>(object);
    // Items without the property read as false and are left to other factories.
    return item && item->property("valueBar").toBool() ? new ValueBarAccessible(item) : nullptr;
}

// Qt announces every change of an accessible item's `value` and `name`; a
// value or a name that time moves (`quietValue: true`, `quietName: true`)
// goes unannounced and is read on request.
bool movedByTime(const QAccessibleEvent* event)
{
    // An event about an interface with no QObject behind it has no item to ask, so it does not
    // count as moved by time.
    const QObject* item = event->object();
    if (!item)
        return false;
    // Each flag covers its own kind of event: an item with just `quietValue` still has its name
    // changes announced.
    return (event->type() == QAccessible::ValueChanged && item->property("quietValue").toBool())
           || (event->type() == QAccessible::NameChanged && item->property("quietName").toBool());
}

} // namespace

void installValueBarAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(&valueBarFactory);
        // Added in the same one-time block as the factory, so a second call does not register the
        // guard twice.
        ItemAccessible::addEventGuard(&movedByTime);
        return true;
    }();
    Q_UNUSED(installed);
}
