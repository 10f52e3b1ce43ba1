#pragma once

#include <QtGlobal>

#include <memory>

class AudioOutput;
class Clock;
class Control;
class NoticeControl;
class SoundPlayer;
class Timer;

// Watches the open episode on the clock and says what the player cannot:
// a stream that loads but has had no byte for kStallMs has stalled (the
// player would go on showing its last buffered share), and an output that
// cannot be heard plays in silence. Bytes arriving again, the end of the
// load or the closed panel take the stall notice away.
class PlayerNotices
{
public:
    static constexpr int kPollMs = 1000;
    static constexpr int kStallMs = 8000;

    struct Watched
    {
        Clock& clock;
        const SoundPlayer& player;
        const AudioOutput& output;
        const Control& playerview;
    };
    PlayerNotices(Watched watched, NoticeControl& stall, NoticeControl& sound);
    ~PlayerNotices();

private:
    void poll();
    void watchStall();

    Watched m_watched;
    NoticeControl& m_stall;
    NoticeControl& m_sound;
    std::unique_ptr<Timer> m_timer;
    // The load watched, by its number; 0 while none is.
    quint64 m_load = 0;
    qint64 m_bytes = -1;
    int m_quietMs = 0;
};
