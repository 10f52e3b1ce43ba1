#pragma once

#include "controls/Property.h"
#include "events/EventDispatcher.h"
#include "player/PlaybackEngine.h"
#include "player/SoundPlayerControls.h"

#include <QObject>
#include <QString>

#include <memory>

class Clock;
class SoundPlayerHost;
class Timer;

// The sound player of the panel: plays one episode at a time through its
// playback engine and shows it on its controls: the loading progress, the
// start once enough has arrived, the elapsed and total time, the seek slider
// and the play, skip and chapter buttons. It reports its milestones as the
// events "loadready", "loadcomplete", "timeread", "playbackcompleted", "play"
// and "pause", and "loaderror" when the sound cannot be loaded at all.
class SoundPlayer : public QObject, public EventDispatcher, private PlaybackEngineHost
{
    Q_OBJECT
    Q_PROPERTY(SoundPlayerControls* controls READ controls CONSTANT)
    // The caption of the one play button that shows: "PLAY", "PAUSE" or "RESUME".
    Q_PROPERTY(QString transportText READ transportText NOTIFY transportTextChanged)
    CORVANE_PROPERTY(QString, elapse, setElapse) = QStringLiteral("00:00");
    CORVANE_PROPERTY(QString, tote, setTote);
    // The time still to play, "−08:36", and both times in words for a screen reader
    // ("Elapsed 1 minute 24 seconds", "8 minutes 36 seconds left"); they follow the ticks.
    CORVANE_PROPERTY(QString, remaining, setRemaining);
    CORVANE_PROPERTY(QString, elapsedWords, setElapsedWords);
    CORVANE_PROPERTY(QString, remainingWords, setRemainingWords);
    // How much of the sound has played, 0 to 1, as the slider's last tick put it.
    CORVANE_PROPERTY(double, playedFraction, setPlayedFraction) = 0;
    // The slider's place in words, for a screen reader: brought up to date when the user
    // acts on the slider, never by a tick, so playing on says nothing.
    CORVANE_PROPERTY(QString, positionWords, setPositionWords);

public:
    using Services = PlaybackEngine::Services;

    // The share of the file after which playback starts by itself, in percent.
    static constexpr int kStartThreshold = 30;
    static constexpr int kSpeedStreamThreshold = 50;
    static constexpr int kSpeedLocalReadyThreshold = 25;
    static constexpr int kFakeStreamTickMs = 10;
    static constexpr int kSkipMs = 15000;

    SoundPlayer(Services services, SoundPlayerHost& host, QObject* parent = nullptr);
    ~SoundPlayer() override;

    [[nodiscard]] SoundPlayerControls* controls() const { return m_controls; }
    // The playback's state and position.
    [[nodiscard]] const PlaybackEngine& engine() const { return m_engine; }
    [[nodiscard]] QString transportText() const;

    // Stops what plays, resets the controls and starts loading the episode at
    // `url` (an http(s) address or a file's path); `duration` is its total time as MM:SS.
    void load(const QString& url, const QString& duration);
    void play() { m_engine.play(); }
    void pause() { m_engine.pause(); }
    // Seeks to a position in the source (ms) and plays from there.
    void setPosition(double ms) { m_engine.setPosition(ms); }
    // The loaded episode starts at `ms`: a stream once its sound has arrived there.
    void startFrom(double ms) { m_engine.startFrom(ms); }
    [[nodiscard]] bool playing() const { return m_engine.playing(); }
    // Stops the channel but keeps holding it, and shows the play button.
    void doStop();
    // The music stops: a stream still loading gives up its load (and its
    // transfer when `endTransfer`), the sound and the play timer stop.
    void stop(bool endTransfer) { m_engine.stop(endTransfer); }
    // Re-announces the time.
    void readTime();
    // The remaining time and the words of both times, at this place of a sound this long.
    void showTimes(double elapsedSeconds, double lengthSeconds);
    // Seeks to the slider's value.
    void checkPlayhead();
    // A jump (a chapter, a skip): plays from `ms`, showing the pause button.
    void jumpTo(double ms);
    // The panel closes or resets: the loading bar, the slider, its line and
    // the jump buttons go; the status line stays, empty.
    void hideControls();

    // The seek slider: held by the user (the ticks leave it alone), let go at
    // `seconds` (playback goes on from there), or moved by a key.
    Q_INVOKABLE void startSeek() { m_engine.setWatch(false); }
    Q_INVOKABLE void seekTo(double seconds);
    Q_INVOKABLE void seekBy(double seconds);
    // The slider takes the keyboard: its words catch up with the place.
    Q_INVOKABLE void tellPosition();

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
    Q_INVOKABLE QString positiveNumberTips(double value) const;

    // The speed path: the source through a time-stretcher.
    // The position in the source (ms) the output heard so far stands for; 0 without a channel.
    [[nodiscard]] double readposition() const { return m_engine.readposition(); }
    // Re-bases the position reckoning and plays on at the factor; nothing before the speed path's members exist.
    void updateFilter(double factor) { m_engine.updateFilter(factor); }
    void beforeUpdateFilter() { m_engine.beforeUpdateFilter(); }
    // Where playback stands in the source (ms), on the path in effect: the
    // position played, or while paused the pause position.
    [[nodiscard]] double position() const { return m_engine.position(); }

    // Fields the application reads and sets.
    [[nodiscard]] bool isLocal() const { return m_isLocal; }
    void setIsLocal(bool local) { m_isLocal = local; }
    [[nodiscard]] bool isBuffering() const { return m_engine.isBuffering(); }
    [[nodiscard]] bool simpleplayer() const { return m_engine.simpleplayer(); }
    void setSimpleplayer(bool simple) { m_engine.setSimpleplayer(simple); }
    [[nodiscard]] bool streamlimit() const { return m_streamlimit; }
    [[nodiscard]] bool watch() const { return m_engine.watch(); }
    [[nodiscard]] int fakestream() const { return m_fakestream; }

Q_SIGNALS:
    void transportTextChanged();

private:
    // The load bar and the slider back at the start, hidden.
    void clearProgress();
    // How the current load reports; fixed by load() from the path in effect then.
    enum class Procedure { Plain, SpeedStream, SpeedLocal };

    // What the engine asks and reports.
    [[nodiscard]] bool speedEnabled() const override;
    [[nodiscard]] bool mayPlay() const override;
    void sourceArriving(qint64 loaded, qint64 total, bool untilComplete) override;
    void sourceOpened() override;
    void sourceProgress(qint64 loaded, qint64 total) override;
    void sourceComplete() override;
    void sourceFailed() override;
    void playTick() override;
    void played() override;
    void paused() override;
    void completed() override;

    void progressPlain(double percent);
    void progressSpeedStream(double percent);
    void progressSpeedLocal(double percent);
    void onFakeStreamTick();
    void showLoaded();
    void startAtThreshold();
    void showBuffered(double percent);
    void fillBar(double percent);
    [[nodiscard]] QString estimatedTotal() const;
    // Plays from the start of chapter `index`; a start that is not a number goes nowhere.
    void jumpToChapter(int index);
    // Where a skip starts from (ms): the pause position while paused, else the position played.
    [[nodiscard]] double skipOrigin() const;
    void skipTo(double ms);
    void onPanelVisibleChanged();

    SoundPlayerHost& m_host;
    Clock& m_clock;
    PlaybackEngine m_engine;
    SoundPlayerControls* m_controls = new SoundPlayerControls(this);
    std::unique_ptr<Timer> m_myTimer;
    Procedure m_procedure = Procedure::Plain;

    bool m_isLocal = true;
    bool m_streamlimit = false;
    // What readTime shows: nothing changes it.
    QString m_currenttime = QStringLiteral("00:00");
    int m_fakestream = 0;
};
