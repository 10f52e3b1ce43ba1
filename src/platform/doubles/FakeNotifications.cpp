/*
 * Logs each app call as a line of text and runs the app's handlers when the test raises an event.
 */
#include "platform/doubles/FakeNotifications.h"

void FakeNotifications::requestRegistration()
{
    m_calls.append(QStringLiteral("requestRegistration"));
}

void FakeNotifications::cancelAll()
{
    m_calls.append(QStringLiteral("cancelAll"));
}

void FakeNotifications::cancel(int id)
{
    m_calls.append(QStringLiteral("cancel %1").arg(id));
}

void FakeNotifications::scheduleRepeating(const LocalNotification& notification)
{
    m_calls.append(QStringLiteral("schedule %1").arg(notification.id));
    // A plain insert would keep the earlier schedule for this id.
    m_scheduled.insert_or_assign(notification.id, notification);
}

void FakeNotifications::receive(int id)
{
    // The id is passed on unchecked, so it need not have been scheduled.
    if (m_onReceived)
        m_onReceived(id);
}

void FakeNotifications::open(int id)
{
    if (m_onOpened)
        m_onOpened(id);
}
