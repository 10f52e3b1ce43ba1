/*
 * Takes an episode from its address to its first sound and keeps the loading display in step.
 * load() resets the state, settles on one of three procedures and opens the source, whose
 * callbacks drive the rest: onProgress() hands the percentage to the procedure's own handler, and
 * onComplete() ends the buffering. The plain and speed-stream procedures start playback at a
 * threshold through startAtThreshold(), the speed-local one after the load, when a simulated count
 * has run out. m_streamlimit lets the threshold act once per load, and m_isBuffering tells the
 * progress handlers whether the load still runs.
 */
#include "player/SoundPlayer.h"

#include "controls/FontSizes.h"
#include "controls/ToggleControl.h"
#include "events/EventNames.h"
#include "platform/AudioSource.h"
#include "platform/Clock.h"
#include "platform/Screen.h"
#include "platform/TimeStretcher.h"
#include "player/SampleFilter.h"
#include "player/SoundChannel.h"
#include "player/SoundPlayerHost.h"
#include "player/Timecode.h"

#include <QUrl>

#include <cmath>

namespace {

// The percentage as the status line shows it: halves round upward.
qint64 shownPercent(double percent)
{
    return qint64(std::floor(percent + 0.5));
}

} // namespace

SoundPlayer::SoundPlayer(Services services, SoundPlayerHost& host, QObject* parent)
    : QObject(parent), m_services(services), m_host(host)
{
    // The sizes are worked out once here; a later change of the resolution leaves them as they
    // are.
    const int height = m_services.screen.resolution().height();
    m_CorvaneTitleFont = fontSize(height, 37);
    m_TodayTitleFont = fontSize(height, 31);
    m_BoxTitleFont = fontSize(height, 37);
    m_PromptFont = fontSize(height, 44);
    m_BodyFont = fontSize(height, 44);
    m_BoxInfoFont = fontSize(height, 16);
    connect(m_controls->slide(), &SliderControl::draggingChanged, this, &SoundPlayer::onDraggingChanged);
    // The host's panel has to exist by now, since the constructor already connects to it.
    connect(&m_host.playerview(), &Control::visibleChanged, this, &SoundPlayer::onPanelVisibleChanged);
}

// Defined here, where the types behind the unique_ptr members are complete; the header only
// declares them.
SoundPlayer::~SoundPlayer() = default;

bool SoundPlayer::speedPath() const
{
    // This is what the settings ask for at the moment. onSpeedPath() also wants the filter, so
    // playback stays on the plain path until makeSpeedMembers() has run.
    return !m_simpleplayer && m_host.spToggle().on();
}

namespace {

// A downloaded file's path may hold "?" or "#", which must not end up as a
// query or a fragment: only http(s) addresses are parsed as URLs.
QUrl sourceAddress(const QString& url)
{
    const QString link = url.trimmed(); // a feed's link may come with white space around it
    if (link.startsWith(QStringLiteral("http://")) || link.startsWith(QStringLiteral("https://")))
        return QUrl(link);
    // The path goes in untrimmed, because white space at its ends can belong to the file's name.
    return QUrl::fromLocalFile(url);
}

} // namespace

void SoundPlayer::load(const QString& url, const QString& duration)
{
    // An empty url leaves the current episode alone and only starts the play timer again.
    if (!url.isEmpty()) {
        if (playing())
            pause();
        // pause() has just stored the old episode's position, so this reset must come after it.
        m_pausePosition = 0;
        setElapse(QStringLiteral("00:00"));
        m_streamlimit = false;

        m_controls->bar()->setFraction(0);
        m_controls->bar()->hide();
        SliderControl* slide = m_controls->slide();
        slide->setEnabled(false);
        slide->hide();
        slide->setValue(0);
        setPlayedFraction(0);
        m_controls->playerline()->hide();
        m_host.barMenu().hide();
        m_controls->outerbar()->show();
        for (Control* button : m_controls->jumpButtons())
            button->hide();

        // The stated duration stands until an estimate from the decoded sound replaces it.
        setTote(duration);
        dispatchEvent(Events::timeread);

        m_count = 0;
        // The simulated progress of an earlier load must not start this one.
        m_myTimer.reset();
        m_fakestream = 0;
        m_procedure = !speedPath() ? Procedure::Plain : m_isLocal ? Procedure::SpeedLocal : Procedure::SpeedStream;
        dropSound();
        m_sound = m_services.sources.open(sourceAddress(url),
                                          {[this] { onOpen(); }, [this](qint64 loaded, qint64 total) { onProgress(loaded, total); },
                                           [this] { onComplete(); }, [this] { dispatchEvent(Events::loaderror); }});
        m_controls->stat()->setText(m_isLocal ? QStringLiteral("Loading bookmark.") : QStringLiteral("Loading podcast."));

        m_isBuffering = true;
        m_controls->showOnly(m_controls->pauseBtn());
    }
    // Created once and kept for later loads. It may run during loading, because onPlayTimer()
    // returns while there is no channel.
    if (!m_playTimer)
        m_playTimer = m_services.clock.createTimer(true, [this] { onPlayTimer(); });
    m_playTimer->start(kPlayTimerMs);
}

// A closed panel ends the episode: nothing plays it again (the next one is
// a new load), so its sound and what it cached on disk go at once.
void SoundPlayer::onPanelVisibleChanged()
{
    if (m_host.playerview().visible())
        return;
    // pause() sends the "pause" event if something plays; dropSound() alone would remove the
    // channel without a word to the listeners.
    pause();
    dropSound();
}

void SoundPlayer::onOpen()
{
    // A speed-local load announces "loadready" later, from progressSpeedLocal().
    if (m_procedure != Procedure::SpeedLocal)
        dispatchEvent(Events::loadready);
    m_host.loadListeners();
}

void SoundPlayer::onProgress(qint64 loaded, qint64 total)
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
    if (!m_isBuffering) {
        m_host.barMenu().hide();
        m_controls->stat()->setText(QString());
        return;
    }
    // The rounded figure is compared, so playback starts from 30.5 percent on, shown as 31.
    // Without m_streamlimit each later progress report would start it again, even after the user
    // has paused.
    if (shownPercent(percent) > kStartThreshold && !m_streamlimit) {
        startAtThreshold();
        fillBar(percent);
    }
}

void SoundPlayer::progressSpeedStream(double percent)
{
    m_host.barMenu().hide();
    if (!m_isBuffering) {
        m_controls->stat()->setText(QString());
        return;
    }
    showBuffered(percent);
    if (shownPercent(percent) > kSpeedStreamThreshold && !m_streamlimit)
        startAtThreshold();
    fillBar(percent);
}

void SoundPlayer::progressSpeedLocal(double percent)
{
    m_host.barMenu().hide();
    if (!m_isBuffering) {
        m_controls->stat()->setText(QString());
        return;
    }
    showBuffered(percent);
    // From 25.5 percent on this load reports itself ready, once, but does not play yet: that is
    // left to onFakeStreamTick().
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
    // The filter has to exist before play() is called, which takes the speed path only when it
    // finds one.
    if (m_procedure == Procedure::SpeedStream)
        makeSpeedMembers();
    m_controls->showOnly(m_controls->pauseBtn());
    play();
}

void SoundPlayer::onComplete()
{
    m_isBuffering = false;
    // The speed-local case skips showLoaded() and "loadcomplete" here; onFakeStreamTick() does
    // both when its count is over.
    if (m_procedure == Procedure::SpeedLocal) {
        m_myTimer = m_services.clock.createTimer(true, [this] { onFakeStreamTick(); });
        m_myTimer->start(kFakeStreamTickMs);
        return;
    }
    showLoaded();
    dispatchEvent(Events::loadcomplete);
}

// The user sees the status count from 0 to 99 before a local file starts on the speed path.
void SoundPlayer::onFakeStreamTick()
{
    // At 10 ms a tick the count takes about a second, and the 101st tick goes on to start
    // playback.
    if (m_fakestream < 100) {
        m_controls->stat()->setText(QStringLiteral("Buffered: ") + QString::number(m_fakestream) + u'%');
        ++m_fakestream;
        return;
    }
    m_myTimer->stop();
    m_fakestream = 0;
    showLoaded();
    readTime();
    // When bytesLoaded() has reached bytesTotal() the scale is 1, so the estimate is the decoded
    // length itself.
    setTote(estimatedTotal());
    makeSpeedMembers();
    m_controls->showOnly(m_controls->pauseBtn());
    play();
    dispatchEvent(Events::loadcomplete);
}

void SoundPlayer::showLoaded()
{
    m_controls->stat()->setText(QStringLiteral("The slider and buttons control playback."));
    m_controls->bar()->setFraction(0);
    m_controls->bar()->hide();
    // Rounded up to whole seconds: 61200 ms give 62. The slider's end thus lies at or past the end
    // of the sound, and on the plain path a drag to it completes the episode.
    m_controls->slide()->setMaximum(std::ceil(decodedLengthMs() / 1000.0)); // the range is the truth before the first tick
    m_controls->slide()->setEnabled(true);
    m_controls->slide()->show();
    m_controls->playerline()->show();
    m_controls->outerbar()->show();
    for (Control* button : m_controls->jumpButtons())
        button->show();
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
    // Zero loaded bytes would make the division below meaningless, so the total then shows as
    // zero.
    const qint64 loaded = m_sound ? m_sound->bytesLoaded() : 0;
    if (loaded <= 0)
        return secondsToTimecode(0);
    // For example, 60000 ms decoded from a quarter of the bytes give 60000 * 4 / 1000 = 240
    // seconds. This takes the bytes to be spread evenly over time, so a varying bit rate shifts
    // the estimate.
    return secondsToTimecode(decodedLengthMs() * double(m_sound->bytesTotal()) / double(loaded) / 1000.0);
}

double SoundPlayer::decodedLengthMs() const
{
    // No source counts as length 0, which spares the callers a check of their own.
    return m_sound ? m_sound->decodedLength().ms() : 0.0;
}

QString SoundPlayer::positiveNumberTips(double value) const
{
    // The leading :: picks the free function; without it the method would call itself.
    return ::positiveNumberTips(value);
}
