/*
 * Turns an address into playing sound and tells the host how it goes. load() drops the old sound
 * and opens a source, play() and setPosition() both go through startAt() on the plain path, and
 * startAt() builds a channel that pulls decoded frames. Once a filter exists and the setting
 * allows it, the same calls branch to their speed counterparts. A held m_soundChannel is what
 * counts as playing, so pause() saves the place and then drops the channel.
 */
#include "player/PlaybackEngine.h"

#include "platform/Clock.h"
#include "platform/TimeStretcher.h"
#include "player/SampleFilter.h"
#include "player/SoundChannel.h"
#include "player/SourceReader.h"

#include <QUrl>

#include <cmath>

namespace {

// A downloaded file's path may hold "?" or "#", which must not end up as a
// query or a fragment: only http(s) addresses are parsed as URLs.
QUrl sourceAddress(const QString& url)
{
    const QString link = url.trimmed(); // a feed's link may come with white space around it
    if (link.startsWith(QStringLiteral("http://")) || link.startsWith(QStringLiteral("https://")))
        return QUrl(link);
    // The path goes in untrimmed, since white space can be part of a file's name.
    return QUrl::fromLocalFile(url);
}

} // namespace

PlaybackEngine::PlaybackEngine(Services services, PlaybackEngineHost& host) : m_services(services), m_host(host) {}

PlaybackEngine::~PlaybackEngine() = default;

bool PlaybackEngine::speedPath() const
{
    return !m_simpleplayer && m_host.speedEnabled();
}

void PlaybackEngine::load(const QString& url)
{
    if (!url.isEmpty()) {
        if (playing())
            pause();
        // Cleared after pause(), which may just have stored the old sound's place here.
        m_pausePosition = 0;
        m_heardFromMs = 0;
        dropSound();
        ++m_loads;
        m_sound = m_services.sources.open(sourceAddress(url),
                                          {[this] { m_host.sourceOpened(); },
                                           [this](qint64 loaded, qint64 total) { m_host.sourceProgress(loaded, total); },
                                           [this] { onComplete(); }, [this] { m_host.sourceFailed(); },
                                           [this](qint64 loaded, qint64 total, bool untilComplete) {
                                               m_host.sourceArriving(loaded, total, untilComplete);
                                           }});
        m_isBuffering = true;
    }
    if (!m_playTimer)
        m_playTimer = m_services.clock.createTimer(true, [this] { onPlayTimer(); });
    m_playTimer->start(kPlayTimerMs);
}

void PlaybackEngine::onComplete()
{
    // Cleared before the host is told, so that its handler already reads isBuffering() as false.
    m_isBuffering = false;
    m_host.sourceComplete();
}

void PlaybackEngine::play()
{
    if (!m_host.mayPlay())
        return;
    if (onSpeedPath()) {
        playSpeed();
        return;
    }
    m_watch = true;
    startAt(m_pausePosition > 0 ? double(m_pausePosition) : 0.0);
    // startAt() leaves no channel when no sound is loaded or the place lies at or past the decoded
    // end; played() is not reported then.
    if (m_soundChannel)
        m_host.played();
}

void PlaybackEngine::pause()
{
    if (!m_soundChannel)
        return;
    if (onSpeedPath()) {
        pauseSpeed();
        return;
    }
    // Cut to whole ms (1234.9 becomes 1234) and read while the channel still exists.
    m_pausePosition = qint64(m_soundChannel->position());
    m_soundChannel->stop();
    m_soundChannel->watchEnd({});
    m_soundChannel.reset();
    m_host.paused();
}

void PlaybackEngine::setPosition(double ms)
{
    // Only a jump, startFrom() or a load moves this mark. A resume leaves it, so a pause near the
    // end does not stop the end from counting as heard.
    m_heardFromMs = ms;
    startAt(ms);
}

void PlaybackEngine::startFrom(double ms)
{
    // Where a play after a pause starts, which the speed path's members also go on from.
    m_pausePosition = qint64(ms);
    m_heardFromMs = ms;
}

bool PlaybackEngine::endHeard() const
{
    // With 60000 ms decoded the mark must be at 50000 or earlier. With 6000 ms the limit is held
    // at 0, so the sound must have played from its start.
    return m_heardFromMs <= std::max(0.0, decodedLengthMs() - kHeardEndMs);
}

void PlaybackEngine::startAt(double ms)
{
    if (onSpeedPath()) {
        setPositionSpeed(ms);
        return;
    }
    // Drops a channel that still plays, so a jump during play also reports paused().
    pause();
    if (m_sound) {
        const Frames start = Frames::fromMs(ms);
        // Both the reader and the channel get the start: frames are read from there, and
        // position() has to count from there because pause() keeps it as a place in the source.
        m_soundChannel = std::make_unique<SoundChannel>(
            m_services.output,
            [reader = SourceReader(*m_sound, start, Frames::fromMs(kPlaybackBufferMs))](std::span<float> out) mutable {
                return reader.read(out);
            },
            start);
        m_soundChannel->watchEnd([this] { onChannelEnd(); });
        // Rounded up: with 5000.4 ms decoded, 5000 still plays and 5001 ends at once. During a
        // load the length is what has arrived so far, so a place beyond that ends at once too.
        if (ms >= std::ceil(decodedLengthMs())) {
            // Reported while the channel is still held, so the host can read the position before
            // pause() drops it.
            m_host.completed();
            pause();
        }
    }
    // Also overwrites what the pause() calls above stored.
    m_pausePosition = 0;
}

void PlaybackEngine::onChannelEnd()
{
    m_host.completed();
    pause();
}

void PlaybackEngine::onPlayTimer()
{
    if (m_soundChannel && m_watch)
        m_host.playTick();
}

void PlaybackEngine::stopChannel()
{
    if (!m_soundChannel)
        return;
    // The channel is not reset, so playing() stays true and pause() can still save the place.
    m_soundChannel->stop();
    m_soundChannel->watchEnd({});
}

void PlaybackEngine::stop(bool endTransfer)
{
    if (m_sound && m_sound->bytesLoaded() < m_sound->bytesTotal()) {
        if (m_isBuffering) {
            // Closing the source ends the stream's transfer.
            if (endTransfer)
                m_sound->close();
            m_isBuffering = false;
        } else if (m_soundChannel) {
            m_soundChannel->stop();
        }
    }
    if (m_soundChannel)
        m_soundChannel->stop();
    if (m_playTimer)
        m_playTimer->stop();
}

// Nothing plays the episode again (the next one is a new load), so its
// sound and what it cached on disk go at once.
void PlaybackEngine::unload()
{
    // Comes before dropSound(), which resets the channel without telling the host.
    pause();
    dropSound();
}

// The filter reads the sound: both go before a new one replaces it.
void PlaybackEngine::dropSound()
{
    // Each reader goes before what it reads: the channel pulls from m_outputSound, which holds a
    // bare pointer to the filter, which works on the stretcher and the source.
    m_soundChannel.reset();
    m_outputSound = {};
    m_filter.reset();
    m_stretcher.reset();
    m_sound.reset();
}

bool PlaybackEngine::ticking() const
{
    return m_playTimer && m_playTimer->isActive();
}

std::optional<LoadStatus> PlaybackEngine::loadStatus() const
{
    if (!m_sound)
        return std::nullopt;
    return LoadStatus{m_loads, m_sound->loadState(), m_sound->bytesLoaded(), m_sound->bytesTotal(), m_sound->decodedLength()};
}

double PlaybackEngine::decodedLengthMs() const
{
    return m_sound ? m_sound->decodedLength().ms() : 0.0;
}

double PlaybackEngine::currentPosition() const
{
    if (!m_soundChannel)
        return 0;
    // On the speed path the channel counts output, not source: at tempo 2, ten seconds heard stand
    // for twenty of the episode.
    return onSpeedPath() ? readposition() : m_soundChannel->position();
}

double PlaybackEngine::position() const
{
    if (m_soundChannel)
        return currentPosition();
    return double(onSpeedPath() ? m_advancedPausePosition : m_pausePosition);
}
