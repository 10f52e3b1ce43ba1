/*
 * Returns keyboard focus to a sensible control after a panel or dialog closes. One FocusHistory
 * per window records the controls that had focus, and each FocusReturn registers with the history
 * of its scope's window. Opening a scope takes the opener from that history; closing it queues the
 * scope, and giveBack picks the target once control is back in the event loop. The history keeps
 * raw FocusReturn pointers, so a FocusReturn must be removed before it dies or changes window.
 */
#include "FocusReturn.h"

#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <vector>

// One per window: the controls that held the keyboard, newest first, and the
// scopes closed by the event being handled.
class FocusHistory : public QObject
{
    Q_OBJECT

public:
    explicit FocusHistory(QQuickWindow* window) : QObject(window), m_window(window)
    {
        connect(window, &QQuickWindow::activeFocusItemChanged, this, &FocusHistory::remember);
        // The signal reports later changes only, so a control that already has focus is recorded
        // here.
        remember();
    }

    static FocusHistory* of(QQuickWindow* window)
    {
        // The history is a direct child of its window, which makes it findable here and ends its
        // life with the window.
        auto* history = window->findChild<FocusHistory*>(QString(), Qt::FindDirectChildrenOnly);
        return history ? history : new FocusHistory(window);
    }

    void add(FocusReturn* scope) { m_scopes.push_back(scope); }
    void remove(FocusReturn* scope)
    {
        std::erase(m_scopes, scope);
        std::erase(m_closed, scope);
    }

    // The newest control outside `scope`.
    [[nodiscard]] QQuickItem* lastOutside(const QQuickItem* scope) const
    {
        for (const QPointer<QQuickItem>& item : m_controls) {
            // Entries can be null because the items may have been destroyed since; a null scope
            // excludes nothing.
            if (item && !(scope && scope->isAncestorOf(item)))
                return item;
        }
        return nullptr;
    }

    void closed(FocusReturn* scope)
    {
        std::erase(m_closed, scope);
        m_closed.push_back(scope);
        // The first scope queued arms the timer and later ones join the same batch. The zero delay
        // lets the current event finish first.
        if (m_closed.size() == 1)
            QTimer::singleShot(0, this, &FocusHistory::giveBack);
    }

private:
    static constexpr qsizetype kKept = 16;
    // A walk through an item's controls never needs more steps than the window has items.
    static constexpr int kMaxSteps = 10'000;

    void remember()
    {
        QQuickItem* item = m_window->activeFocusItem();
        if (!item || !item->activeFocusOnTab())
            return;
        // Removing the item before prepending keeps it in the list once, so moving between A, B
        // and A leaves A, B.
        m_controls.removeAll(item);
        m_controls.prepend(item);
        m_controls.removeIf([](const QPointer<QQuickItem>& kept) { return kept.isNull(); });
        if (m_controls.size() > kKept)
            m_controls.resize(kKept);
    }

    // Whether `item` can take the keyboard now: shown, enabled, and in no closed scope.
    [[nodiscard]] bool canTake(const QQuickItem* item) const
    {
        if (!item || item->window() != m_window || !item->isVisible() || !item->isEnabled())
            return false;
        return std::none_of(m_scopes.begin(), m_scopes.end(), [item](const FocusReturn* s) {
            // A scope counts as closed whenever its open flag is false, even if it was never
            // opened.
            return !s->open() && s->scope() && s->scope()->isAncestorOf(item);
        });
    }

    // The control that takes the keyboard for `item`: the item itself, or the first control inside it.
    [[nodiscard]] QQuickItem* takerFor(QQuickItem* item) const
    {
        if (!item)
            return nullptr;
        if (item->activeFocusOnTab())
            return canTake(item) ? item : nullptr;
        QQuickItem* next = item;
        for (int step = 0; step < kMaxSteps; ++step) {
            // The focus chain runs through the whole window, so the walk stops at the first item
            // outside, or on coming back to the item itself.
            next = next->nextItemInFocusChain(true);
            if (!next || !item->isAncestorOf(next))
                return nullptr;
            if (canTake(next))
                return next;
        }
        return nullptr;
    }

    void giveBack()
    {
        std::vector<FocusReturn*> closed;
        // Emptying the queue first lets a scope closed while focus moves start a new batch.
        closed.swap(m_closed);
        // A scope reopened before the timer fired keeps the keyboard.
        std::erase_if(closed, [](const FocusReturn* s) { return s->open(); });
        std::reverse(closed.begin(), closed.end());
        QQuickItem* target = nullptr;
        // Openers of the whole batch are tried before any home. If a menu opened from button A and
        // a dialog opened from a menu entry close in that order, the dialog's opener lies in the
        // closed menu and is refused, so A gets the focus.
        for (auto it = closed.begin(); !target && it != closed.end(); ++it)
            target = takerFor((*it)->opener());
        for (auto it = closed.begin(); !target && it != closed.end(); ++it)
            target = takerFor((*it)->home());
        // Shown as the keyboard's place, as after a Tab.
        if (target && !target->hasActiveFocus())
            target->forceActiveFocus(Qt::TabFocusReason);
    }

    QQuickWindow* m_window;
    QList<QPointer<QQuickItem>> m_controls;
    std::vector<FocusReturn*> m_scopes;
    std::vector<FocusReturn*> m_closed;
};

FocusReturn::~FocusReturn()
{
    // The history may be gone already if the window was destroyed first.
    if (m_history)
        m_history->remove(this);
}

void FocusReturn::setScope(QQuickItem* scope)
{
    if (m_scope == scope)
        return;
    if (m_scope)
        disconnect(m_scope, nullptr, this, nullptr);
    m_scope = scope;
    if (m_scope) {
        // A scope may have no window yet, or move to another, so registration follows this signal.
        connect(m_scope, &QQuickItem::windowChanged, this, &FocusReturn::watchWindow);
        watchWindow(m_scope->window());
    }
    Q_EMIT scopeChanged();
}

void FocusReturn::watchWindow(QQuickWindow* window)
{
    FocusHistory* history = window ? FocusHistory::of(window) : nullptr;
    if (m_history == history)
        return;
    if (m_history)
        m_history->remove(this);
    m_history = history;
    if (m_history)
        m_history->add(this);
}

void FocusReturn::setOpen(bool open)
{
    if (m_open == open)
        return;
    // Set before the history is told, since canTake and giveBack read the flag through open().
    m_open = open;
    if (m_history) {
        if (open)
            setOpener(m_history->lastOutside(m_scope));
        else
            m_history->closed(this);
    }
    Q_EMIT openChanged();
}

void FocusReturn::setHome(QQuickItem* home)
{
    if (m_home == home)
        return;
    m_home = home;
    Q_EMIT homeChanged();
}

void FocusReturn::setOpener(QQuickItem* opener)
{
    if (m_opener == opener)
        return;
    m_opener = opener;
    Q_EMIT openerChanged();
}

#include "FocusReturn.moc"
