#pragma once

#include "platform/AudioOutput.h"

#include <QDeadlineTimer>
#include <QObject>

class QAudioDevice;
class QAudioFormat;
class QAudioSink;
class QTimer;
class QtAudioPullDevice;

// What every channel plays: stereo float at 44,100 Hz.
[[nodiscard]] QAudioFormat qtAudioFormat();

// One channel on a sound device: a QAudioSink in pull mode that reads the
// frames through the pull handler, on the thread that owns it.
class QtAudioChannel final : public QObject, public AudioChannel
{
    Q_OBJECT
public:
    // `onRefused` runs when the device will not open for the sink.
    QtAudioChannel(const QAudioDevice& device, AudioPullHandler pull, std::function<void()> onEnd,
                   std::function<void()> onRefused);
    ~QtAudioChannel() override;

    void stop() override;
    [[nodiscard]] Frames position() const override;
    [[nodiscard]] int underruns() const override;

private:
    void onStateChanged();
    // A sink whose device would not open plays nothing: the output says so.
    void reportRefusal();
    void checkEnd();
    void restartEndDeadline();
    // What the sink reports as played. On PulseAudio it runs on with the wall
    // clock from the server's last timing report up to all it was given, so
    // it counts a stalled server's buffer as heard, and jumps with the clock.
    [[nodiscard]] Frames played() const;
    // What the sound server has taken of what it was given: a stalled server takes nothing.
    [[nodiscard]] Frames taken() const;

    // Once the server has taken the last frame, the channel waits until the
    // sink reports it played, or at most for its buffer's length and this much more.
    static constexpr int kEndCheckMs = 500;
    static constexpr int kEndCheckIntervalMs = 10;

    QtAudioPullDevice* m_device = nullptr;
    QAudioSink* m_sink = nullptr;
    QTimer* m_endCheck = nullptr;
    QDeadlineTimer m_endDeadline;
    std::function<void()> m_onEnd;
    std::function<void()> m_onRefused;
    bool m_stopped = false;
    Frames m_stoppedAt;
};
