#pragma once

#include "controls/Property.h"
#include "events/EventDispatcher.h"
#include "platform/AudioFrames.h"
#include "platform/AudioOutput.h"
#include "player/SoundPlayerControls.h"

#include <QObject>
#include <QString>

#include <memory>

class AudioSource;
class AudioSourceFactory;
class Clock;
class SampleFilter;
class Screen;
class SoundChannel;
class SoundPlayerHost;
class TimeStretcher;
class TimeStretcherFactory;
class Timer;

// Plays one episode at a time: loads its sound from a stream or a downloaded
// file, shows the loading progress, starts by itself once enough has arrived,
// keeps the elapsed and total time, and reports its milestones as the events
// "loadready", "loadcomplete", "timeread", "playbackcompleted", "play" and "pause",
// and "loaderror" when the sound cannot be loaded at all.
class SoundPlayer : public QObject, public EventDispatcher
{
    Q_OBJECT
    Q_PROPERTY(SoundPlayerControls* controls READ controls CONSTANT)
    CORVANE_PROPERTY(QString, elapse, setElapse) = QStringLiteral("00:00");
    CORVANE_PROPERTY(QString, tote, setTote);
    // How much of the sound has played, 0 to 1, as the slider's last tick put it.
    CORVANE_PROPERTY(double, playedFraction, setPlayedFraction) = 0;

public:
    struct Services
    {
        Clock& clock;
        AudioSourceFactory& sources;
        AudioOutput& output;
        const Screen& screen;
        TimeStretcherFactory& stretchers;
    };

    // The share of the file after which playback starts by itself, in percent.
    static constexpr int kStartThreshold = 30;
    static constexpr int kSpeedStreamThreshold = 50;
    static constexpr int kSpeedLocalReadyThreshold = 25;
    static constexpr int kPlayTimerMs = 1000;
    static constexpr int kFakeStreamTickMs = 10;
    // Sound decoded ahead of the read position before a streamed channel plays.
    static constexpr int kPlaybackBufferMs = 4096;

    SoundPlayer(Services services, SoundPlayerHost& host, QObject* parent = nullptr);
    ~SoundPlayer() override;

    [[nodiscard]] SoundPlayerControls* controls() const { return m_controls; }

    // Stops what plays, resets the controls and starts loading the episode at
    // `url` (an http(s) address or a file's path); `duration` is its total time as MM:SS.
    void load(const QString& url, const QString& duration);
    void play();
    void pause();
    // Seeks to a position in the source (ms) and plays from there.
    void setPosition(double ms);
    [[nodiscard]] bool playing() const { return m_soundChannel != nullptr; }
    // Stops the channel but keeps holding it, and shows the play button.
    void doStop();
    // Re-announces the time.
    void readTime();
    // Seeks to the slider's value.
    Q_INVOKABLE void checkPlayhead();

    Q_INVOKABLE void onPlayBtn();
    Q_INVOKABLE void onPauseBtn();
    Q_INVOKABLE void onResumeBtn();
    // The play button that shows, pressed: Space on a desktop.
    Q_INVOKABLE void playPause();
    // The chapter and skip buttons.
    Q_INVOKABLE void doChapNext();
    Q_INVOKABLE void doChapPrev();
    Q_INVOKABLE void jumpAhead();
    Q_INVOKABLE void jumpBack();
    static constexpr int kSkipMs = 15000;
    Q_INVOKABLE QString positiveNumberTips(double value) const;

    // The speed path: the source through a time-stretcher.
    // The position in the source (ms) the output heard so far stands for; 0 without a channel.
    [[nodiscard]] double readposition() const;
    // Re-bases the position reckoning and plays on at the factor; nothing before the speed path's members exist.
    void updateFilter(double factor);
    void beforeUpdateFilter();
    [[nodiscard]] qint64 advancedPausePosition() const { return m_advancedPausePosition; }
    [[nodiscard]] TimeStretcher* stretcher() const { return m_stretcher.get(); }
    [[nodiscard]] SampleFilter* filter() const { return m_filter.get(); }
    [[nodiscard]] double channelOffset() const { return m_channelOffset.ms(); }
    // The output heard since the speed path's members were made, in ms.
    [[nodiscard]] double outputPosition() const { return outputFrames().ms(); }
    // Where playback stands in the source (ms), on the path in effect: the
    // position played, or while paused the pause position.
    [[nodiscard]] double position() const;

    // Fields the application reads and sets.
    [[nodiscard]] AudioSource* sound() const { return m_sound.get(); }
    [[nodiscard]] SoundChannel* soundChannel() const { return m_soundChannel.get(); }
    [[nodiscard]] Timer* playTimer() const { return m_playTimer.get(); }
    [[nodiscard]] bool isLocal() const { return m_isLocal; }
    void setIsLocal(bool local) { m_isLocal = local; }
    [[nodiscard]] bool isBuffering() const { return m_isBuffering; }
    void setIsBuffering(bool buffering) { m_isBuffering = buffering; }
    [[nodiscard]] bool simpleplayer() const { return m_simpleplayer; }
    void setSimpleplayer(bool simple) { m_simpleplayer = simple; }
    [[nodiscard]] bool streamlimit() const { return m_streamlimit; }
    [[nodiscard]] bool watch() const { return m_watch; }
    [[nodiscard]] qint64 pausePosition() const { return m_pausePosition; }
    [[nodiscard]] int count() const { return m_count; }
    void setCount(int count) { m_count = count; }
    [[nodiscard]] const QString& currenttime() const { return m_currenttime; }
    [[nodiscard]] int fakestream() const { return m_fakestream; }

    [[nodiscard]] int CorvaneTitleFont() const { return m_CorvaneTitleFont; }
    [[nodiscard]] int TodayTitleFont() const { return m_TodayTitleFont; }
    [[nodiscard]] int BoxTitleFont() const { return m_BoxTitleFont; }
    [[nodiscard]] int PromptFont() const { return m_PromptFont; }
    [[nodiscard]] int BodyFont() const { return m_BodyFont; }
    [[nodiscard]] int BoxInfoFont() const { return m_BoxInfoFont; }

private:
    // How the current load reports; fixed by load() from the path in effect then.
    enum class Procedure { Plain, SpeedStream, SpeedLocal };

    [[nodiscard]] bool speedPath() const;
    void onOpen();
    void onProgress(qint64 loaded, qint64 total);
    void onComplete();
    void progressPlain(double percent);
    void progressSpeedStream(double percent);
    void progressSpeedLocal(double percent);
    void onFakeStreamTick();
    void showLoaded();
    void startAtThreshold();
    void showBuffered(double percent);
    void fillBar(double percent);
    [[nodiscard]] QString estimatedTotal() const;
    void onPlayTimer();
    void onChannelEnd();
    void onDraggingChanged();
    // Plays from the start of chapter `count`; a start that is not a number goes nowhere.
    void jumpToChapter();
    // Where a skip starts from (ms): the pause position while paused, else the position played.
    [[nodiscard]] double skipOrigin() const;
    void skipTo(double ms);
    void onPanelVisibleChanged();
    [[nodiscard]] double decodedLengthMs() const;
    // Where playback stands in the source (ms), on the path in effect.
    [[nodiscard]] double currentPosition() const;
    // The speed path is taken once its members exist for the episode.
    [[nodiscard]] bool onSpeedPath() const;
    void makeSpeedMembers();
    void dropSound();
    void playSpeed();
    void pauseSpeed();
    void setPositionSpeed(double ms);
    [[nodiscard]] Frames outputFrames() const;

    Services m_services;
    SoundPlayerHost& m_host;
    SoundPlayerControls* m_controls = new SoundPlayerControls(this);

    // The source outlives its channel: members are destroyed in reverse order.
    std::unique_ptr<AudioSource> m_sound;
    std::unique_ptr<TimeStretcher> m_stretcher;
    std::unique_ptr<SampleFilter> m_filter;
    AudioPullHandler m_outputSound;
    std::unique_ptr<SoundChannel> m_soundChannel;
    std::unique_ptr<Timer> m_playTimer;
    std::unique_ptr<Timer> m_myTimer;
    Procedure m_procedure = Procedure::Plain;

    bool m_isLocal = true;
    bool m_isBuffering = true;
    bool m_simpleplayer = true;
    bool m_streamlimit = false;
    bool m_watch = true;
    qint64 m_pausePosition = 0;
    qint64 m_advancedPausePosition = 0;
    Frames m_channelOffset;
    double m_filterChangedPosition = 0;
    double m_filterChangedOutputPosition = 0;
    int m_count = 0;
    QString m_currenttime = QStringLiteral("00:00");
    int m_fakestream = 0;

    int m_CorvaneTitleFont = 0;
    int m_TodayTitleFont = 0;
    int m_BoxTitleFont = 0;
    int m_PromptFont = 0;
    int m_BodyFont = 0;
    int m_BoxInfoFont = 0;
};
