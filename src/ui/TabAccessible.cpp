/*
 * Reads a tab out to a screen reader as a page tab with a name, its states and one press action.
 * Two objects stand behind each interface: the Quick item gives place, visibility and focus, the
 * TabButton gives name, selection and whether it is enabled. Both are held by guarded pointers,
 * since either may go before the interface does. Changes of the button are pushed out as events,
 * and the new values are then read through state().
 */
#include "ItemAccessible.h"
#include "TabAccessible.h"

#include "controls/TabButton.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

class TabAccessible final : public QAccessibleObject, public QAccessibleActionInterface
{
public:
    TabAccessible(QQuickItem* item, TabButton* tab) : QAccessibleObject(item), m_item(item), m_tab(tab)
    {
        // A screen reader keeps the states it was told: tell it when they change.
        const auto announce = [item] {
            // These flags mark which states may have changed, not their new values, so one
            // announcement serves both signals.
            QAccessible::State changed;
            changed.disabled = changed.checked = changed.selected = true;
            QAccessibleStateChangeEvent event(item, changed);
            QAccessible::updateAccessibility(&event);
        };
        // With the item as context the connection ends when the item goes, so the lambda never
        // uses its captured pointer after that.
        QObject::connect(tab, &Control::enabledChanged, item, announce);
        QObject::connect(tab, &TabButton::selectedChanged, item, announce);
    }

    [[nodiscard]] QAccessibleInterface* parent() const override { return ItemAccessible::parentOf(m_item); }
    [[nodiscard]] QAccessibleInterface* child(int) const override { return nullptr; }
    [[nodiscard]] int childCount() const override { return 0; }
    [[nodiscard]] int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    [[nodiscard]] QWindow* window() const override { return m_item ? m_item->window() : nullptr; }
    [[nodiscard]] QAccessible::Role role() const override { return QAccessible::PageTab; }
    [[nodiscard]] QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && m_tab ? m_tab->myprompt() : QString();
    }
    [[nodiscard]] QRect rect() const override { return ItemAccessible::screenRect(m_item); }
    [[nodiscard]] QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!m_item || !m_tab)
            return s;
        s.invisible = ItemAccessible::hidden(m_item);
        s.disabled = !m_tab->enabled();
        s.focusable = m_tab->enabled();
        s.focused = m_item->hasActiveFocus();
        s.checkable = s.selectable = true;
        // Selection is reported both as checked and as selected, matching the two flags the
        // announcement marks.
        s.checked = s.selected = m_tab->selected();
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast matters: the action interface is a second base with its own address, and the
        // caller turns the void pointer straight back into that type.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    [[nodiscard]] QStringList actionNames() const override
    {
        return m_tab && m_tab->enabled() ? QStringList{pressAction()} : QStringList();
    }
    void doAction(const QString& name) override
    {
        // Enabled is tested again here, as a reader may have listed the action before the tab was
        // disabled.
        if (name == pressAction() && m_tab && m_tab->enabled())
            m_tab->activate();
    }
    [[nodiscard]] QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<QQuickItem> m_item;
    QPointer<TabButton> m_tab;
};

QAccessibleInterface* tabFactory(const QString&, QObject* object)
{
    auto* item = qobject_cast<QQuickItem*>(object);
    // An item without the property gives an invalid variant, which reads as false, so ordinary
    // items are declined.
    if (!item || !item->property("tabControl").toBool())
        return nullptr;
    auto* tab = qobject_cast<TabButton*>(item->property("model").value<QObject*>());
    return tab ? new TabAccessible(item, tab) : nullptr;
}

} // namespace

void installTabAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(&tabFactory);
        return true;
    }();
    Q_UNUSED(installed);
}
