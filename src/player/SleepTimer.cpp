/*
 * Puts the chosen sleep option in force, replacing the one before: a countdown, or a flag read at
 * the end of an episode. An expired countdown stops the sound at once, then runs the
 * end-of-episode steps and quits; while a download runs, it first waits for its release or a time
 * limit. The last choice can be reset to Off separately, so the panel is drawn from the running
 * countdown and the flag instead.
 */
#include "player/SleepTimer.h"

#include "controls/PlayerPanelControls.h"
#include "events/EventNames.h"
#include "platform/Clock.h"
#include "player/Countdowntimer.h"

#include <QStringList>
#include <QVariantMap>

namespace {

// The minutes of a countdown option, 0 for the others.
int minutesOf(SleepOption option)
{
    switch (option) {
    case SleepOption::Minutes5:
        return 5;
    case SleepOption::Minutes10:
        return 10;
    case SleepOption::Minutes15:
        return 15;
    case SleepOption::Minutes20:
        return 20;
    case SleepOption::Minutes25:
        return 25;
    case SleepOption::Off:
    case SleepOption::WhenBroadcastEnds:
        break;
    }
    return 0;
}

} // namespace

SleepTimer::SleepTimer(Clock& clock, PlayerPanelControls& panel, SleepTimerHost& host)
    : m_clock(clock), m_panel(panel), m_host(host)
{
    ListControl& list = *m_panel.sleepOptions();
    list.setRoles({QStringLiteral("option")});
    QVariantList rows;
    // Row order must match SleepOption, since chooseOption casts a row's index to the enum and
    // showInForce selects a row by the enum's value.
    for (const QString& option : options())
        rows.append(QVariantMap{{QStringLiteral("option"), option}});
    list.setRows(std::move(rows));
    showInForce();
}

SleepTimer::~SleepTimer() = default;

const QStringList& SleepTimer::options()
{
    // In the order of SleepOption.
    static const QStringList all{QStringLiteral("Off"),
                                 QStringLiteral("5 Minutes"),
                                 QStringLiteral("10 Minutes"),
                                 QStringLiteral("15 Minutes"),
                                 QStringLiteral("20 Minutes"),
                                 QStringLiteral("25 Minutes"),
                                 QStringLiteral("When broadcast ends")};
    return all;
}

QString SleepTimer::count() const
{
    // The counter object outlives its expiry, so the option, not the pointer, tells whether a
    // countdown runs.
    return m_countingOption ? m_sleepCounter->getCount() : QString();
}

void SleepTimer::chooseOption(int index)
{
    if (index < 0 || index >= options().size())
        return;
    m_sleepMode = SleepOption(index);
    setSleepChange();
}

void SleepTimer::setSleepChange()
{
    // Clearing everything first means Off needs no branch below. Going from "When broadcast ends"
    // to "10 Minutes" must drop this flag, or the app would also quit at the end of an episode.
    m_closeAppOnComplete = false;
    if (m_sleepCounter && m_sleepCounter->isRunning())
        m_sleepCounter->dispose();
    m_countingOption.reset();
    // An awake listener's choice also calls off an expiry still waiting for a download.
    stopWaiting();
    if (const int minutes = minutesOf(m_sleepMode); minutes > 0) {
        m_sleepCounter = std::make_unique<Countdowntimer>(m_clock, minutes, [this] { showInForce(); });
        m_sleepCounter->addEventListener(Events::sleeptimer, this, &SleepTimer::onSleepTimer);
        m_countingOption = m_sleepMode;
    } else if (m_sleepMode == SleepOption::WhenBroadcastEnds) {
        m_closeAppOnComplete = true;
    }
    showInForce();
    shiftSleepView();
}

void SleepTimer::onSleepTimer()
{
    // Cleared before the redraw, so that the button goes back to "Sleep" and the remaining time
    // disappears.
    m_countingOption.reset();
    showInForce();
    m_host.stopMusic();
    if (!m_host.downloadRunning()) {
        finishExpiry();
        return;
    }
    // Created at the first expiry that has to wait, then reused by later ones.
    if (!m_downloadWait)
        m_downloadWait = m_clock.createTimer(false, [this] { onDownloadWaitOver(); });
    m_downloadWait->start(kDownloadWaitMs);
}

void SleepTimer::stopWaiting()
{
    if (m_downloadWait)
        m_downloadWait->stop();
}

void SleepTimer::downloadReleased()
{
    // An active wait marks a pending expiry; without one, the end of a download must not quit the
    // app.
    if (!m_downloadWait || !m_downloadWait->isActive())
        return;
    // Stopped so that the time limit cannot quit as well before the deferred steps run.
    m_downloadWait->stop();
    // After the download's own steps have run to their end.
    m_clock.callLater([this] { finishExpiry(); });
}

void SleepTimer::finishExpiry()
{
    m_host.endCutShortEpisode();
    m_host.quit();
}

void SleepTimer::onDownloadWaitOver()
{
    // The transfer's part file goes with the app; a copy stored before stays.
    m_host.quit();
}

void SleepTimer::shiftSleepView()
{
    // The chapter view goes whether the sleep view is about to open or close.
    m_panel.chapterview()->hide();
    Control& view = *m_panel.sleepview();
    view.setVisible(!view.visible());
}

void SleepTimer::showInForce()
{
    const bool counting = m_countingOption.has_value();
    QString caption = QStringLiteral("Sleep");
    // Shows the length chosen, not the time left: Minutes5 gives "Sleep 05:00".
    if (counting)
        caption += QStringLiteral(" %1:00").arg(minutesOf(*m_countingOption), 2, 10, QLatin1Char('0'));
    else if (m_closeAppOnComplete)
        caption += QStringLiteral(": end");
    m_panel.sleeplabel()->setText(caption);
    // m_sleepMode would be wrong here: resetMode sets it to Off while a countdown goes on.
    const SleepOption inForce = counting ? *m_countingOption : m_closeAppOnComplete ? SleepOption::WhenBroadcastEnds : SleepOption::Off;
    m_panel.sleepOptions()->setSelectedIndex(int(inForce));
    const QString remaining = count();
    m_panel.sleepcount()->setText(remaining);
    m_panel.sleepcount()->setVisible(counting && !remaining.isEmpty());
}
