/*
 * Shows queued dialogs one at a time: post() appends, showNext() moves the front entry into
 * m_current, and answer() takes it out again and defers its handler through the clock. m_answering
 * covers the time from the answer until its handler has returned, during which a newly posted
 * dialog only joins the queue.
 */
#include "platform/qt/DialogHost.h"

#include "platform/Clock.h"
#include "platform/qt/QtDeviceLogging.h"

#include <QPointer>

DialogHost::DialogHost(Clock& clock, QObject* parent) : QObject(parent), m_clock(clock) {}

DialogHost::~DialogHost() = default;

DialogHost::Kind DialogHost::kind() const
{
    if (!m_current)
        return Kind::None;
    switch (m_current->request().kind) {
    case DialogKind::Confirm:
        return Kind::Confirm;
    case DialogKind::YesNo:
        return Kind::YesNo;
    case DialogKind::Credentials:
        return Kind::Credentials;
    }
    return Kind::None;
}

QString DialogHost::namePlaceholder() const
{
    return m_current ? m_current->request().namePlaceholder : QString();
}

QString DialogHost::nameValue() const
{
    return m_current ? m_current->request().nameValue : QString();
}

QString DialogHost::passwordPlaceholder() const
{
    return m_current ? m_current->request().passwordPlaceholder : QString();
}

void DialogHost::setDarkTheme(bool dark)
{
    if (dark == m_dark)
        return;
    m_dark = dark;
    Q_EMIT darkChanged();
}

void DialogHost::post(PendingDialog dialog)
{
    qCDebug(lcDevice) << "dialog posted, kind" << int(dialog.request().kind) << "queued" << m_queue.size();
    m_queue.push_back(std::move(dialog));
    if (!m_current && !m_answering)
        showNext();
}

bool DialogHost::answer(int buttonIndex, const QString& name, const QString& password)
{
    if (!m_current || !m_current->hasButton(buttonIndex))
        return false;
    qCDebug(lcDevice) << "dialog answered with button" << buttonIndex;
    PendingDialog answered = std::move(*m_current);
    m_current.reset();
    // Set before the signal, so that a dialog posted by a slot of currentChanged waits instead of
    // appearing ahead of the handler.
    m_answering = true;
    Q_EMIT currentChanged();
    // The handler runs after the view's event, so that it may post the next
    // dialog without the view being changed under its own handler.
    m_clock.callLater([self = QPointer<DialogHost>(this), answered = std::move(answered), buttonIndex, name,
                       password] {
        // When the host is destroyed before this call runs, the answer is dropped and its handler
        // is not run.
        if (!self)
            return;
        answered.deliver(buttonIndex, name, password);
        self->m_answering = false;
        if (!self->m_current)
            self->showNext();
    });
    return true;
}

bool DialogHost::dismiss()
{
    // With two buttons this answers index 1, with an empty name and password.
    return m_current && answer(int(m_current->request().buttons.size()) - 1);
}

void DialogHost::showNext()
{
    if (m_queue.empty())
        return;
    m_current.emplace(std::move(m_queue.front()));
    // The queue is settled before the signal, so a slot that reads queuedCount() or answers at
    // once sees the new state.
    m_queue.pop_front();
    Q_EMIT currentChanged();
}
