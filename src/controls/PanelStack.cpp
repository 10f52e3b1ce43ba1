/*
 * Keeps the panels in opening order by listening to each one's visibility.
 */
#include "controls/PanelStack.h"

PanelStack::PanelStack(const QList<Control*>& panels, QObject* parent) : QObject(parent), m_order(panels)
{
    for (Control* panel : panels)
        connect(panel, &Control::visibleChanged, this, [this, panel] { follow(panel); });
}

Control* PanelStack::top() const
{
    for (auto it = m_order.crbegin(); it != m_order.crend(); ++it)
        if ((*it)->visible())
            return *it;
    return nullptr;
}

QVariantList PanelStack::orderVariants() const
{
    QVariantList order;
    for (Control* panel : m_order)
        order << QVariant::fromValue(panel);
    return order;
}

void PanelStack::follow(Control* panel)
{
    if (panel->visible()) {
        // Removing before appending keeps each panel listed once: when A opens in A, B, C, the
        // order becomes B, C, A.
        m_order.removeOne(panel);
        m_order.append(panel);
    }
    // Also sent on closing, because top may change although the order does not.
    Q_EMIT orderChanged();
}
