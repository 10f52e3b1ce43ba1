#include "desktop/MprisPlayer.h"

#include "desktop/ArtFiles.h"
#include "desktop/MediaControls.h"

#include <QStringList>

#include <cmath>
#include <limits>
#include <optional>

namespace {

constexpr double kUsPerMs = 1000.0;

// A length in microseconds as D-Bus's int64 holds it; none for one that is
// not finite, not positive or past what int64 can say (a feed's "1e308").
std::optional<qlonglong> lengthUs(double ms)
{
    const double us = ms * kUsPerMs;
    if (!std::isfinite(us) || us <= 0 || us >= double(std::numeric_limits<qlonglong>::max()))
        return std::nullopt;
    return qlonglong(std::llround(us));
}

} // namespace

// The adaptor becomes a child of `object`, which deletes it; both references must outlive it.
MprisPlayer::MprisPlayer(QObject* object, MediaControls& controls, ArtFiles& art)
    : QDBusAbstractAdaptor(object), m_controls(controls), m_art(art)
{
}

QString MprisPlayer::playbackStatus() const
{
    switch (m_controls.status()) {
    case MediaControls::Status::Playing:
        return QStringLiteral("Playing");
    case MediaControls::Status::Paused:
        return QStringLiteral("Paused");
    case MediaControls::Status::Stopped:
        // Falls to the return after the switch; without a default case the compiler can warn when
        // a Status is added.
        break;
    }
    return QStringLiteral("Stopped");
}

double MprisPlayer::rate() const
{
    return m_controls.rate();
}

void MprisPlayer::setRate(double rate)
{
    m_controls.setRate(rate);
}

double MprisPlayer::minimumRate() const
{
    // constFirst() needs a non-empty list. While the speed button is hidden the list holds only 1,
    // so minimum and maximum are both 1.
    return m_controls.rates().constFirst();
}

double MprisPlayer::maximumRate() const
{
    return m_controls.rates().constLast();
}

// The GUID "a-1" gives a path ending in "g612d31". The "g" keeps the last element non-empty for an
// empty GUID, since an object path may not end in a slash.
QDBusObjectPath MprisPlayer::trackId(const QString& guid)
{
    // Hex keeps any GUID within the characters a path may hold.
    return QDBusObjectPath(QStringLiteral("/com/corvane/radio/episode/g") + QString::fromLatin1(guid.toUtf8().toHex()));
}

QVariantMap MprisPlayer::metadata() const
{
    const auto track = m_controls.track();
    if (!track)
        return {{QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack")))}};
    QVariantMap out{
        {QStringLiteral("mpris:trackid"), QVariant::fromValue(trackId(track->guid))},
        {QStringLiteral("xesam:title"), track->title},
        {QStringLiteral("xesam:album"), track->programme},
        {QStringLiteral("xesam:artist"), QStringList{track->programme}},
    };
    if (const auto length = track->lengthMs ? lengthUs(*track->lengthMs) : std::nullopt)
        out.insert(QStringLiteral("mpris:length"), *length);
    if (const QUrl art = m_art.fileFor(track->picture); !art.isEmpty())
        out.insert(QStringLiteral("mpris:artUrl"), art.toString(QUrl::FullyEncoded));
    return out;
}

qlonglong MprisPlayer::position() const
{
    return std::llround(m_controls.positionMs() * kUsPerMs);
}

bool MprisPlayer::canGoNext() const
{
    return m_controls.canGoNext();
}

bool MprisPlayer::canGoPrevious() const
{
    return m_controls.canGoPrevious();
}

bool MprisPlayer::canPlay() const
{
    return m_controls.canPlay();
}

bool MprisPlayer::canPause() const
{
    return m_controls.canPause();
}

bool MprisPlayer::canSeek() const
{
    return m_controls.canSeek();
}

// Keys must match the Q_PROPERTY names, as clients look them up by those. Position is left out:
// MPRIS clients work it out from the rate and from Seeked.
QVariantMap MprisPlayer::announcedProperties() const
{
    return {
        {QStringLiteral("PlaybackStatus"), playbackStatus()},
        {QStringLiteral("Rate"), rate()},
        {QStringLiteral("MinimumRate"), minimumRate()},
        {QStringLiteral("MaximumRate"), maximumRate()},
        {QStringLiteral("Metadata"), metadata()},
        {QStringLiteral("CanGoNext"), canGoNext()},
        {QStringLiteral("CanGoPrevious"), canGoPrevious()},
        {QStringLiteral("CanPlay"), canPlay()},
        {QStringLiteral("CanPause"), canPause()},
        {QStringLiteral("CanSeek"), canSeek()},
    };
}

void MprisPlayer::Next()
{
    m_controls.next();
}

void MprisPlayer::Previous()
{
    m_controls.previous();
}

void MprisPlayer::Pause()
{
    m_controls.pause();
}

void MprisPlayer::PlayPause()
{
    m_controls.playPause();
}

void MprisPlayer::Stop()
{
    m_controls.stop();
}

void MprisPlayer::Play()
{
    m_controls.play();
}

void MprisPlayer::Seek(qlonglong Offset)
{
    // The offset is signed: -5000000 becomes -5000 ms, a step back.
    m_controls.seekBy(double(Offset) / kUsPerMs);
}

void MprisPlayer::SetPosition(const QDBusObjectPath& TrackId, qlonglong Position)
{
    // A request made for an episode that is no longer open carries another path and is ignored, so
    // it cannot move the new one.
    const auto track = m_controls.track();
    if (track && TrackId == trackId(track->guid))
        m_controls.seekTo(double(Position) / kUsPerMs);
}

void MprisPlayer::OpenUri(const QString&) {}
