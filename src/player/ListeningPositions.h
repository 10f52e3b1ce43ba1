#pragma once

#include "player/Heard.h"
#include "storage/PositionTable.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class Clock;
class Label;
class SoundPlayer;
class Timer;

// Where each episode was left, and the resume from there. It follows the
// player: the position is written at a pause, a close, the app's end and every
// kKeepEveryMs while playing (a kill loses at most that much); an episode heard
// to its end is marked played and its position forgotten. An episode opened
// with a position far enough from both ends starts a little before it, and
// the resume notice says so for kNoticeMs, with a way to start over.
class ListeningPositions
{
public:
    static constexpr int kKeepEveryMs = 10'000;
    // A position this close to the start or the end is not resumed.
    static constexpr double kEdgeMs = 30'000;
    // The resume starts this much earlier, so the sentence cut off is heard again.
    static constexpr double kRewindMs = 5'000;
    static constexpr int kNoticeMs = 8'000;

    ListeningPositions(Clock& clock, Database* connection, SoundPlayer& player, Label& notice);
    // The app ends (a quit, SIGTERM): the position is written.
    ~ListeningPositions();
    ListeningPositions(const ListeningPositions&) = delete;
    ListeningPositions& operator=(const ListeningPositions&) = delete;

    // The player has started loading the episode; `lengthMs` is the feed's length for it.
    void episodeOpened(const QString& guid, double lengthMs);
    // The resume notice's button: the episode plays from its start.
    void startOver();

    // Called after each position written or episode marked played, so the lists say it.
    void onHeardChanged(std::function<void()> changed) { m_heardChanged = std::move(changed); }

    [[nodiscard]] Heard heard(const QString& guid) const;
    // Every episode with something kept, by GUID: one read for a whole list.
    [[nodiscard]] QHash<QString, Heard> heardAll() const;

private:
    void onPlay();
    void onPause();
    void onCompleted();
    void settlePause();
    void keepNow();
    void hideNotice();
    void tellHeardChanged();
    [[nodiscard]] qint64 lengthMs() const;

    PositionTable m_table;
    SoundPlayer& m_player;
    Label& m_notice;
    // The episode whose position is followed; empty once it ended or none is open.
    QString m_guid;
    double m_feedLengthMs = 0;
    // Where the open episode resumes, until its first play says so.
    std::optional<double> m_resumeAt;
    // A pause's position and length, kept unless playback goes on within the event (a seek pauses too).
    struct Paused
    {
        qint64 positionMs;
        qint64 lengthMs;
    };
    std::optional<Paused> m_pausedAt;
    std::unique_ptr<Timer> m_keepTimer;
    std::unique_ptr<Timer> m_pauseCheck;
    std::unique_ptr<Timer> m_noticeTimer;
    std::function<void()> m_heardChanged;
};
