/*
 * Queues posted dialogs and lets the test answer the front one, while a separate log keeps every
 * request after its dialog has left the queue.
 */
#include "platform/doubles/FakeDialogs.h"

const DialogRequest* FakeDialogs::current() const
{
    return m_open.empty() ? nullptr : &m_open.front().request();
}

bool FakeDialogs::answer(const QString& button, const QString& name, const QString& password)
{
    if (m_open.empty())
        return false;
    const int index = int(m_open.front().request().buttons.indexOf(button));
    // A label that matches no button gives index -1; the dialog then stays open.
    if (!m_open.front().hasButton(index))
        return false;
    // Off the queue before the handler runs: it may post the next dialog.
    const PendingDialog dialog = std::move(m_open.front());
    m_open.pop_front();
    dialog.deliver(index, name, password);
    return true;
}

void FakeDialogs::post(PendingDialog dialog)
{
    // Logged first, because the move below may leave dialog empty.
    m_posted.push_back(dialog.request());
    m_open.push_back(std::move(dialog));
}
