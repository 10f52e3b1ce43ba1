#include "TabCycle.h"

#include <QKeyEvent>
#include <QQuickWindow>

namespace {

// A walk round the window's focus chain never needs more steps than it has items.
constexpr int kMaxSteps = 10'000;

} // namespace

TabCycle::~TabCycle()
{
    if (m_window)
        m_window->removeEventFilter(this);
}

void TabCycle::setScope(QQuickItem* scope)
{
    if (m_scope == scope)
        return;
    if (m_scope)
        disconnect(m_scope, nullptr, this, nullptr);
    m_scope = scope;
    if (m_scope) {
        connect(m_scope, &QQuickItem::windowChanged, this, &TabCycle::watchWindow);
        watchWindow(m_scope->window());
    }
    Q_EMIT scopeChanged();
}

void TabCycle::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    Q_EMIT activeChanged();
}

void TabCycle::watchWindow(QQuickWindow* window)
{
    if (m_window == window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (m_window)
        m_window->installEventFilter(this);
}

bool TabCycle::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_active || !m_scope || watched != m_window || event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    const bool backtab = key->key() == Qt::Key_Backtab || (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier));
    if (!backtab && key->key() != Qt::Key_Tab)
        return false;
    return moveFocus(!backtab);
}

bool TabCycle::moveFocus(bool forward)
{
    QQuickItem* focused = m_window->activeFocusItem();
    // From outside, the walk starts at the scope itself: its first item forward, its last one back.
    QQuickItem* from = focused && m_scope->isAncestorOf(focused) ? focused : m_scope.data();
    QQuickItem* next = from;
    QQuickItem* first = nullptr; // round the chain once without entering the scope: it holds nothing to focus
    for (int step = 0; step < kMaxSteps; ++step) {
        next = next->nextItemInFocusChain(forward);
        if (!next || next == from || next == first)
            return false;
        if (!first)
            first = next;
        if (m_scope->isAncestorOf(next)) {
            next->forceActiveFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}
