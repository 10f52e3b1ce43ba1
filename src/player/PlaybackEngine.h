#pragma once

#include "platform/AudioFrames.h"
#include "platform/AudioOutput.h"
#include "platform/AudioSource.h"

#include <QString>

#include <memory>
#include <optional>

class AudioSourceFactory;
class Clock;
class SampleFilter;
class SoundChannel;
class TimeStretcher;
class TimeStretcherFactory;
class Timer;

// What the playback engine asks before it plays, and what it reports.
class PlaybackEngineHost
{
public:
    virtual ~PlaybackEngineHost() = default;

    // The enable-speed setting lets the speed path be taken.
    [[nodiscard]] virtual bool speedEnabled() const = 0;
    // Playback may start: nothing plays while the panel is hidden.
    [[nodiscard]] virtual bool mayPlay() const = 0;

    // The load: bytes arrived before the sound can be decoded (`untilComplete`:
    // it can only once every byte is there), the sound can be decoded, bytes
    // arrived, every byte is there, the load ended without ever opening.
    virtual void sourceArriving(qint64 loaded, qint64 total, bool untilComplete) = 0;
    virtual void sourceOpened() = 0;
    virtual void sourceProgress(qint64 loaded, qint64 total) = 0;
    virtual void sourceComplete() = 0;
    virtual void sourceFailed() = 0;

    // A tick of the play timer while a channel plays and the ticks are watched.
    virtual void playTick() = 0;
    // A channel started; a channel stopped and was dropped; the end of the sound was reached.
    virtual void played() = 0;
    virtual void paused() = 0;
    virtual void completed() = 0;
};

// How far the sound of the current load has arrived.
struct LoadStatus
{
    // Counts the loads: every load has a number of its own.
    quint64 load = 0;
    AudioLoadState state = AudioLoadState::Loading;
    qint64 bytesLoaded = 0;
    qint64 bytesTotal = 0;
    // The sound that can be decoded from the bytes so far.
    Frames decoded;
};

// Plays one episode's sound: the source, its output channel, the speed
// path's stretcher and pump, and the play timer. It takes loads, play,
// pause, seeks and tempo changes, and tells its state and position; it has
// no controls. Positions are in ms of the source.
//
// On the plain path the decoded source plays through its own channel; on
// the speed path (once its members exist for the episode, and while the
// setting allows it) the source goes through a time-stretcher into a
// generated sound, and the position is reckoned from the output heard since
// the last reference point.
class PlaybackEngine
{
public:
    struct Services
    {
        Clock& clock;
        AudioSourceFactory& sources;
        AudioOutput& output;
        TimeStretcherFactory& stretchers;
    };

    static constexpr int kPlayTimerMs = 1000;
    // Sound decoded ahead of the read position before a streamed channel plays.
    static constexpr int kPlaybackBufferMs = 4096;

    PlaybackEngine(Services services, PlaybackEngineHost& host);
    ~PlaybackEngine();
    PlaybackEngine(const PlaybackEngine&) = delete;
    PlaybackEngine& operator=(const PlaybackEngine&) = delete;

    // Pauses what plays, drops the sound loaded before and starts loading
    // `url` (an http(s) address, or a file's path); then starts the play
    // timer, also when `url` is empty.
    void load(const QString& url);
    void play();
    void pause();
    // Jumps to a position in the source (a seek, a skip, a chapter) and plays from there.
    void setPosition(double ms);
    // The load's first play starts at `ms` instead of the start; called after load().
    void startFrom(double ms);
    // The sound has arrived past where the next play starts, or it starts at the start.
    [[nodiscard]] bool startArrived() const { return m_pausePosition == 0 || decodedLengthMs() > double(m_pausePosition); }
    // How much of the end must have played without a jump for the end to count as heard.
    static constexpr double kHeardEndMs = 10'000;
    // The end was reached by playing at least the last kHeardEndMs (or the
    // whole of a shorter episode) since the last jump, not by a jump to it.
    [[nodiscard]] bool endHeard() const;
    // Stops the channel's sound and no longer watches its end; the channel stays held.
    void stopChannel();
    // What stopping the music stops: a stream still loading gives up its
    // load (and its transfer when `endTransfer`), the channel and the play timer stop.
    void stop(bool endTransfer);
    // The episode ends: paused, its sound and what it cached go at once.
    void unload();
    // The ticks follow the position only while watched (not while the user holds the slider).
    void setWatch(bool watch) { m_watch = watch; }
    void setSimpleplayer(bool simple) { m_simpleplayer = simple; }

    // The speed path's members for the loaded sound: a new stretcher at tempo 1 and the pump,
    // going on from where the plain path played or paused.
    void makeSpeedMembers();
    // Re-bases the position reckoning and plays on at the factor; nothing before the members exist.
    void updateFilter(double factor);
    // The current position becomes the reckoning's reference point.
    void beforeUpdateFilter();

    [[nodiscard]] bool playing() const { return m_soundChannel != nullptr; }
    [[nodiscard]] bool hasSound() const { return m_sound != nullptr; }
    // True from a load until its last byte arrived or the load was given up.
    [[nodiscard]] bool isBuffering() const { return m_isBuffering; }
    [[nodiscard]] bool watch() const { return m_watch; }
    [[nodiscard]] bool simpleplayer() const { return m_simpleplayer; }
    // The play timer runs.
    [[nodiscard]] bool ticking() const;
    // The speed path is to be taken for a load now: the setting allows it and the plain path is not forced.
    [[nodiscard]] bool speedPath() const;
    // None while no sound is loaded.
    [[nodiscard]] std::optional<LoadStatus> loadStatus() const;
    // The sound that can be decoded so far.
    [[nodiscard]] double decodedLengthMs() const;

    // Where playback stands, on the path in effect: the position played, or while paused the pause position.
    [[nodiscard]] double position() const;
    // The position played; 0 without a channel.
    [[nodiscard]] double currentPosition() const;
    [[nodiscard]] qint64 pausePosition() const { return m_pausePosition; }
    [[nodiscard]] qint64 advancedPausePosition() const { return m_advancedPausePosition; }
    // The position in the source (ms) the output heard so far stands for; 0 without a channel.
    [[nodiscard]] double readposition() const;
    // The output heard since the speed path's members were made, in ms.
    [[nodiscard]] double outputPosition() const { return outputFrames().ms(); }
    [[nodiscard]] double channelOffset() const { return m_channelOffset.ms(); }
    [[nodiscard]] const TimeStretcher* stretcher() const { return m_stretcher.get(); }
    [[nodiscard]] const SampleFilter* filter() const { return m_filter.get(); }

private:
    // The speed path is taken once its members exist for the episode.
    [[nodiscard]] bool onSpeedPath() const;
    void onPlayTimer();
    void onChannelEnd();
    void onComplete();
    void dropSound();
    void playSpeed();
    void pauseSpeed();
    void setPositionSpeed(double ms);
    // Plays from a position: a jump, or the resume of a pause.
    void startAt(double ms);
    [[nodiscard]] Frames outputFrames() const;

    Services m_services;
    PlaybackEngineHost& m_host;

    // The source outlives its channel: members are destroyed in reverse order.
    std::unique_ptr<AudioSource> m_sound;
    std::unique_ptr<TimeStretcher> m_stretcher;
    std::unique_ptr<SampleFilter> m_filter;
    AudioPullHandler m_outputSound;
    std::unique_ptr<SoundChannel> m_soundChannel;
    std::unique_ptr<Timer> m_playTimer;
    quint64 m_loads = 0;

    bool m_isBuffering = true;
    bool m_simpleplayer = true;
    bool m_watch = true;
    qint64 m_pausePosition = 0;
    // Where the sound has played from without a jump since; 0 after a load.
    double m_heardFromMs = 0;
    qint64 m_advancedPausePosition = 0;
    Frames m_channelOffset;
    double m_filterChangedPosition = 0;
    double m_filterChangedOutputPosition = 0;
};
