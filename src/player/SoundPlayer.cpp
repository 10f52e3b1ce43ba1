#include "player/SoundPlayer.h"

#include "events/EventNames.h"
#include "platform/Clock.h"
#include "player/SoundPlayerHost.h"
#include "player/Timecode.h"

#include <cmath>

namespace {

// The percentage as the status line shows it: halves round upward.
qint64 shownPercent(double percent)
{
    return qint64(std::floor(percent + 0.5));
}

} // namespace

SoundPlayer::SoundPlayer(Services services, SoundPlayerHost& host, QObject* parent)
    : QObject(parent), m_host(host), m_clock(services.clock), m_engine(services, *this)
{
    connect(&m_host.playerview(), &Control::visibleChanged, this, &SoundPlayer::onPanelVisibleChanged);
    for (Button* button : {m_controls->playBtn(), m_controls->pauseBtn(), m_controls->resumeBtn()})
        connect(button, &Control::visibleChanged, this, &SoundPlayer::transportTextChanged);
}

// Defined here, where the types behind the unique_ptr members are complete; the header only
// declares them.
SoundPlayer::~SoundPlayer() = default;

QString SoundPlayer::transportText() const
{
    if (m_controls->pauseBtn()->visible())
        return QStringLiteral("PAUSE");
    if (m_controls->resumeBtn()->visible())
        return QStringLiteral("RESUME");
    return QStringLiteral("PLAY");
}

bool SoundPlayer::speedEnabled() const
{
    return m_host.speedEnabled();
}

bool SoundPlayer::mayPlay() const
{
    return m_host.playerview().visible();
}

void SoundPlayer::load(const QString& url, const QString& duration)
{
    m_engine.load(url);
    if (url.isEmpty())
        return;
    setElapse(QStringLiteral("00:00"));
    m_streamlimit = false;

    clearProgress();
    setPlayedFraction(0);
    m_host.barMenu().hide();
    m_controls->outerbar()->show();
    for (Control* button : m_controls->jumpButtons())
        button->hide();

    setTote(duration);
    dispatchEvent(Events::timeread);

    // The simulated progress of an earlier load must not start this one.
    m_myTimer.reset();
    m_fakestream = 0;
    m_procedure = !m_engine.speedPath() ? Procedure::Plain : m_isLocal ? Procedure::SpeedLocal : Procedure::SpeedStream;
    m_controls->stat()->setText(m_isLocal ? QStringLiteral("Loading bookmark.") : QStringLiteral("Loading podcast."));
    m_controls->showOnly(m_controls->pauseBtn());
}

// A closed panel ends the episode: nothing plays it again (the next one is
// a new load), so its sound and what it cached on disk go at once.
void SoundPlayer::onPanelVisibleChanged()
{
    if (!m_host.playerview().visible())
        m_engine.unload();
}

// The panel shows from the start of the load: the bar follows the bytes before the sound opens.
void SoundPlayer::sourceArriving(qint64 loaded, qint64 total, bool untilComplete)
{
    if (!m_engine.isBuffering())
        return; // the load was given up
    if (untilComplete)
        m_controls->stat()->setText(QStringLiteral("Loading podcast. It plays once it has fully arrived."));
    if (total > 0)
        fillBar(double(loaded) * 100.0 / double(total));
}

void SoundPlayer::sourceOpened()
{
    if (m_procedure != Procedure::SpeedLocal)
        dispatchEvent(Events::loadready);
    m_host.loadListeners();
}

void SoundPlayer::sourceFailed()
{
    // The panel showed the load: it does not go on waiting for a sound that will not come.
    m_controls->bar()->hide();
    m_controls->stat()->setText(QStringLiteral("The episode could not be loaded."));
    dispatchEvent(Events::loaderror);
}

void SoundPlayer::sourceProgress(qint64 loaded, qint64 total)
{
    if (total <= 0)
        return; // no share of an unknown whole
    const double percent = double(loaded) * 100.0 / double(total);
    switch (m_procedure) {
    case Procedure::Plain:
        progressPlain(percent);
        break;
    case Procedure::SpeedStream:
        progressSpeedStream(percent);
        break;
    case Procedure::SpeedLocal:
        progressSpeedLocal(percent);
        break;
    }
}

void SoundPlayer::progressPlain(double percent)
{
    showBuffered(percent);
    fillBar(percent);
    if (!m_engine.isBuffering()) {
        m_host.barMenu().hide();
        m_controls->stat()->setText(QString());
        return;
    }
    if (shownPercent(percent) > kStartThreshold && !m_streamlimit && m_engine.startArrived()) {
        startAtThreshold();
        fillBar(percent);
    }
}

void SoundPlayer::progressSpeedStream(double percent)
{
    m_host.barMenu().hide();
    if (!m_engine.isBuffering()) {
        m_controls->stat()->setText(QString());
        return;
    }
    showBuffered(percent);
    if (shownPercent(percent) > kSpeedStreamThreshold && !m_streamlimit && m_engine.startArrived())
        startAtThreshold();
    fillBar(percent);
}

void SoundPlayer::progressSpeedLocal(double percent)
{
    m_host.barMenu().hide();
    if (!m_engine.isBuffering()) {
        m_controls->stat()->setText(QString());
        return;
    }
    showBuffered(percent);
    if (shownPercent(percent) > kSpeedLocalReadyThreshold && !m_streamlimit) {
        m_streamlimit = true;
        dispatchEvent(Events::loadready);
    }
    fillBar(percent);
}

void SoundPlayer::startAtThreshold()
{
    m_streamlimit = true;
    readTime();
    setTote(estimatedTotal());
    if (m_procedure == Procedure::SpeedStream)
        m_engine.makeSpeedMembers();
    m_controls->showOnly(m_controls->pauseBtn());
    play();
}

void SoundPlayer::sourceComplete()
{
    if (m_procedure == Procedure::SpeedLocal) {
        m_myTimer = m_clock.createTimer(true, [this] { onFakeStreamTick(); });
        m_myTimer->start(kFakeStreamTickMs);
        return;
    }
    // A resume whose point had not arrived by the last progress report starts now that all of it has.
    if (!m_streamlimit && m_engine.pausePosition() > 0)
        startAtThreshold();
    showLoaded();
    dispatchEvent(Events::loadcomplete);
}

// The user sees the status count from 0 to 99 before a local file starts on the speed path.
void SoundPlayer::onFakeStreamTick()
{
    if (m_fakestream < 100) {
        m_controls->stat()->setText(QStringLiteral("Buffered: ") + QString::number(m_fakestream) + u'%');
        ++m_fakestream;
        return;
    }
    m_myTimer->stop();
    m_fakestream = 0;
    showLoaded();
    readTime();
    setTote(estimatedTotal());
    m_engine.makeSpeedMembers();
    m_controls->showOnly(m_controls->pauseBtn());
    play();
    dispatchEvent(Events::loadcomplete);
}

void SoundPlayer::showLoaded()
{
    m_controls->stat()->setText(QStringLiteral("The slider and buttons control playback."));
    m_controls->bar()->setFraction(0);
    m_controls->bar()->hide();
    m_controls->slide()->setMaximum(std::ceil(m_engine.decodedLengthMs() / 1000.0)); // the range is the truth before the first tick
    m_controls->slide()->setEnabled(true);
    m_controls->slide()->show();
    tellPosition();
    m_controls->playerline()->show();
    m_controls->outerbar()->show();
    for (Control* button : m_controls->jumpButtons())
        button->show();
}

void SoundPlayer::clearProgress()
{
    m_controls->bar()->setFraction(0);
    m_controls->bar()->hide();
    SliderControl* slide = m_controls->slide();
    slide->setEnabled(false);
    slide->hide();
    slide->setValue(0);
    setPositionWords(QString());
    m_controls->playerline()->hide();
}

void SoundPlayer::hideControls()
{
    clearProgress();
    m_controls->stat()->show();
    m_controls->stat()->setText(QString());
    m_controls->outerbar()->hide();
    for (Control* button : m_controls->jumpButtons())
        button->hide();
}

void SoundPlayer::showBuffered(double percent)
{
    m_controls->stat()->setText(QStringLiteral("Buffered: ") + QString::number(shownPercent(percent)) + u'%');
}

void SoundPlayer::fillBar(double percent)
{
    // The bar truncates where the status line rounds: 30.7 percent fills 0.30 of it while the text
    // says 31.
    m_controls->bar()->setFraction(std::trunc(percent) / 100.0);
    m_controls->bar()->show();
}

// The decoded length so far, scaled up by the share of the bytes still to come.
QString SoundPlayer::estimatedTotal() const
{
    const std::optional<LoadStatus> status = m_engine.loadStatus();
    if (!status || status->bytesLoaded <= 0)
        return secondsToTimecode(0);
    return secondsToTimecode(m_engine.decodedLengthMs() * double(status->bytesTotal) / double(status->bytesLoaded) / 1000.0);
}

QString SoundPlayer::positiveNumberTips(double value) const
{
    // The leading :: picks the free function; without it the method would call itself.
    return ::positiveNumberTips(value);
}
