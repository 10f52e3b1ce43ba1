/*
 * Creates the dialog, notification and reachability services as children of one QObject, which
 * deletes them, and lends out references that are valid only as long as it lives. The two notify
 * methods turn application states into foreground changes for the notifications and the handlers.
 */
#include "platform/qt/QtDeviceServices.h"

#include "platform/qt/DialogHost.h"
#include "platform/qt/QtNotifications.h"
#include "platform/qt/QtReachability.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>

#include <utility>

QtDeviceServices::QtDeviceServices(Clock& clock, const QString& storageDir, QObject* parent)
    : QObject(parent),
      m_dialogs(new DialogHost(clock, this)),
      m_notifications(new QtNotifications(clock, QDir(storageDir).filePath(QStringLiteral("notifications.json")),
                                          QDBusConnection::sessionBus(), this)),
      m_reachability(new QtReachability(clock, this))
{
}

QtDeviceServices::~QtDeviceServices() = default;

Dialogs& QtDeviceServices::dialogs()
{
    return *m_dialogs;
}

Notifications& QtDeviceServices::notifications()
{
    return *m_notifications;
}

Reachability& QtDeviceServices::reachability()
{
    return *m_reachability;
}

void QtDeviceServices::notifyMaximized()
{
    // Passed on even for a repeated state, and before the handler runs, so the handler finds the
    // notifications already switched.
    m_notifications->setForeground(true);
    // An application can report the same state twice in a row; the app hears of each change once.
    if (std::exchange(m_foreground, true))
        return;
    if (m_onMaximized)
        m_onMaximized();
}

void QtDeviceServices::notifyMinimized()
{
    m_notifications->setForeground(false);
    // The flag starts as true, so the first minimize reaches the handler, while a maximize before
    // it does not.
    if (!std::exchange(m_foreground, false))
        return;
    if (m_onMinimized)
        m_onMinimized();
}

void QtDeviceServices::copyToClipboard(const QString& text)
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}
