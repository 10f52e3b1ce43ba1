#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class Clock;
class PlayerScreen;

// The player as the desktop's media controls see it. Every operation is the
// one of the panel's own control and is refused (false) when that control
// could not be used at that moment: the panel hidden, the button not shown,
// the slider not yet enabled. Times are in milliseconds.
class MediaControls : public QObject
{
    Q_OBJECT

public:
    enum class Status { Stopped, Paused, Playing };

    // The open episode.
    struct Track
    {
        QString guid;
        QString title;     // the episode's
        QString programme; // the programme's
        QString picture;   // the programme picture the panel shows (a qrc: address)
        std::optional<double> lengthMs;

        bool operator==(const Track&) const = default;
    };

    // What the media controls act on: the player screen, the clock that
    // times the position's jumps, and the app's quit.
    struct Target
    {
        PlayerScreen& screen;
        const Clock& clock;
        std::function<void()> quit;
    };

    explicit MediaControls(Target target, QObject* parent = nullptr);
    ~MediaControls() override;

    [[nodiscard]] Status status() const;
    // None while the panel is hidden.
    [[nodiscard]] std::optional<Track> track() const;
    // Where playback stands in the source, also while paused.
    [[nodiscard]] double positionMs() const;
    [[nodiscard]] double rate() const;
    // The speeds the speed button can reach on this device, lowest first; only 1 while it is hidden.
    [[nodiscard]] QList<double> rates() const;

    [[nodiscard]] bool canPlay() const;
    [[nodiscard]] bool canPause() const;
    [[nodiscard]] bool canGoNext() const;
    [[nodiscard]] bool canGoPrevious() const;
    [[nodiscard]] bool canSeek() const;
    [[nodiscard]] bool canSetRate() const;

    // The play button that shows (Space on the panel).
    bool playPause();
    // The play or resume button, when one of them shows.
    bool play();
    // The pause button, when it shows.
    bool pause();
    // The panel's close button: the episode ends.
    bool stop();
    // The chapter buttons.
    bool next();
    bool previous();
    // The seek slider moved by `offsetMs` from the position (up to its ends),
    // or put at `positionMs` when that lies within its range.
    bool seekBy(double offsetMs);
    bool seekTo(double positionMs);
    // Presses the speed button until it reads this speed; a speed it never reaches is refused.
    bool setRate(double rate);
    void quit();

    // Where the position stands when it moved otherwise than playing explains
    // since the last call (a seek, a jump, a skip); none when it did not.
    [[nodiscard]] std::optional<double> takeJump();

Q_SIGNALS:
    // Something the media controls show may have changed.
    void changed();

private:
    void onPlayerEvent();
    [[nodiscard]] bool panelShown() const;
    // Jumps farther than this from where playing would have taken the position count as seeks.
    static constexpr double kJumpToleranceMs = 1500;

    Target m_target;
    PlayerScreen& m_screen;
    struct Mark
    {
        double positionMs;
        qint64 atMs;
        bool playing;
        double rate;
    };
    std::optional<Mark> m_lastMark;
};
