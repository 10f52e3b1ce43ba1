#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class Clock;
class Countdowntimer;
class PlayerPanelControls;
class Timer;

// What the sleep timer uses of the application.
class SleepTimerHost
{
public:
    virtual ~SleepTimerHost() = default;
    // Stops sound, loading and the play timer.
    virtual void stopMusic() = 0;
    // The end-of-episode steps for an episode cut short: all but deleting its download.
    virtual void endCutShortEpisode() = 0;
    // A download runs: quitting now would lose it.
    [[nodiscard]] virtual bool downloadRunning() const = 0;
    virtual void quit() = 0;
};

// The options of the sleep view, in the order of their buttons.
enum class SleepOption { Off, Minutes5, Minutes10, Minutes15, Minutes20, Minutes25, WhenBroadcastEnds };

// The sleep option in force: a countdown (Countdowntimer) after which the app
// quits, or the quit at the end of the broadcast. Shows the option in force on
// the panel's sleep button and the remaining time beside it.
class SleepTimer
{
public:
    // The longest an expiry waits for a running download to store its file and bookmark.
    static constexpr int kDownloadWaitMs = 10 * 60 * 1000;

    SleepTimer(Clock& clock, PlayerPanelControls& panel, SleepTimerHost& host);
    ~SleepTimer();

    // The texts of the options, in the order of their buttons.
    [[nodiscard]] static const QStringList& options();

    [[nodiscard]] SleepOption sleepMode() const { return m_sleepMode; }
    // A reset of the panel shows "Off" again; a running countdown goes on.
    void resetMode() { m_sleepMode = SleepOption::Off; }
    [[nodiscard]] bool closeAppOnComplete() const { return m_closeAppOnComplete; }
    [[nodiscard]] const Countdowntimer* sleepCounter() const { return m_sleepCounter.get(); }
    // The remaining time of the running countdown, "" when none runs.
    [[nodiscard]] QString count() const;

    // An option button of the sleep view, by its place in the view.
    void chooseOption(int index);
    // Applies sleepMode.
    void setSleepChange();
    // The countdown's "sleeptimer".
    void onSleepTimer();
    // Opens or closes the sleep view.
    void shiftSleepView();
    // The download state is clear again: an expiry that waited for it ends now.
    void downloadReleased();

private:
    // Expiry's steps after the music has stopped.
    void finishExpiry();
    void onDownloadWaitOver();
    void stopWaiting();
    void showInForce();

    Clock& m_clock;
    PlayerPanelControls& m_panel;
    SleepTimerHost& m_host;
    SleepOption m_sleepMode = SleepOption::Off;
    bool m_closeAppOnComplete = false;
    std::unique_ptr<Countdowntimer> m_sleepCounter;
    // The option of the countdown that runs; none when none runs.
    std::optional<SleepOption> m_countingOption;
    // Runs while an expiry waits for a download.
    std::unique_ptr<Timer> m_downloadWait;
};
