#include "platform/qt/QtAudioChannel.h"

#include "platform/qt/QtAudioLogging.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QIODevice>
#include <QTimer>

#include <atomic>

namespace {
constexpr qint64 kBytesPerFrame = kAudioChannels * qint64(sizeof(float));
}

// The sink's source of bytes: each read pulls frames from the handler.
class QtAudioPullDevice final : public QIODevice
{
public:
    QtAudioPullDevice(AudioPullHandler pull, QObject* parent) : QIODevice(parent), m_pull(std::move(pull))
    {
        // After a read that got nothing the sink idles until it hears of new data.
        m_retry.setSingleShot(true);
        m_retry.setInterval(kRetryMs);
        QObject::connect(&m_retry, &QTimer::timeout, this, &QIODevice::readyRead);
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    [[nodiscard]] bool isSequential() const override { return true; }
    [[nodiscard]] bool atEnd() const override { return m_ended; }
    [[nodiscard]] bool ended() const { return m_ended; }
    [[nodiscard]] qint64 delivered() const { return m_delivered; }
    [[nodiscard]] int underruns() const { return m_underruns; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        if (m_ended)
            return 0;
        const qint64 frames = maxSize / kBytesPerFrame;
        const AudioRead read = pullClamped(m_pull, std::span<float>(reinterpret_cast<float*>(data), std::size_t(frames) * kAudioChannels));
        m_ended = read.ended;
        m_delivered += read.frames;
        if (read.frames == 0 && !read.ended) {
            ++m_underruns;
            m_retry.start();
        }
        return read.frames * kBytesPerFrame;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    static constexpr int kRetryMs = 20;

    AudioPullHandler m_pull;
    QTimer m_retry;
    // The sink asks atEnd() from its sound server's thread too.
    std::atomic<bool> m_ended = false;
    qint64 m_delivered = 0;
    int m_underruns = 0;
};

QAudioFormat qtAudioFormat()
{
    QAudioFormat format;
    format.setSampleRate(kAudioFrameRate);
    format.setChannelCount(kAudioChannels);
    format.setSampleFormat(QAudioFormat::Float);
    return format;
}

QtAudioChannel::QtAudioChannel(const QAudioDevice& device, AudioPullHandler pull, std::function<void()> onEnd,
                               std::function<void()> onRefused)
    : m_device(new QtAudioPullDevice(std::move(pull), this)), m_onEnd(std::move(onEnd)), m_onRefused(std::move(onRefused))
{
    m_sink = new QAudioSink(device, qtAudioFormat(), this);
    connect(m_sink, &QAudioSink::stateChanged, this, &QtAudioChannel::onStateChanged);
    m_endCheck = new QTimer(this);
    m_endCheck->setInterval(kEndCheckIntervalMs);
    connect(m_endCheck, &QTimer::timeout, this, &QtAudioChannel::checkEnd);
    m_sink->start(m_device);
    reportRefusal();
}

void QtAudioChannel::reportRefusal()
{
    if (m_sink->error() == QAudio::OpenError && m_onRefused)
        m_onRefused();
}

QtAudioChannel::~QtAudioChannel()
{
    disconnect(m_sink, nullptr, this, nullptr);
    m_sink->stop();
}

void QtAudioChannel::stop()
{
    if (m_stopped)
        return;
    m_stoppedAt = position();
    m_stopped = true;
    m_endCheck->stop();
    disconnect(m_sink, nullptr, this, nullptr);
    m_sink->stop();
}

Frames QtAudioChannel::position() const
{
    if (m_stopped)
        return m_stoppedAt;
    return std::min(played(), taken());
}

Frames QtAudioChannel::played() const
{
    return Frames::fromMs(double(m_sink->processedUSecs()) / 1000.0);
}

Frames QtAudioChannel::taken() const
{
    // The server asks for more (bytesFree grows) only as it plays what it holds.
    const qint64 held = std::max<qint64>(0, m_sink->bufferSize() - m_sink->bytesFree());
    return Frames(std::max<qint64>(0, m_device->delivered() - held / kBytesPerFrame));
}

int QtAudioChannel::underruns() const
{
    return m_device->underruns();
}

void QtAudioChannel::onStateChanged()
{
    qCDebug(lcAudio) << "sink" << m_sink->state() << m_sink->error();
    reportRefusal();
    // Idle after the last frame: the device has been given everything; it
    // may still be playing what its buffer holds.
    if (m_sink->state() != QAudio::IdleState || !m_device->ended() || m_endCheck->isActive())
        return;
    restartEndDeadline();
    m_endCheck->start();
}

void QtAudioChannel::restartEndDeadline()
{
    m_endDeadline.setRemainingTime(kEndCheckMs + qint64(Frames(m_sink->bufferSize() / kBytesPerFrame).ms()));
}

void QtAudioChannel::checkEnd()
{
    const Frames given(m_device->delivered());
    // A stalled server is not listening: the end waits for it, however long.
    if (taken() < given) {
        restartEndDeadline();
        return;
    }
    if (played() < given && !m_endDeadline.hasExpired())
        return;
    m_endCheck->stop();
    m_stoppedAt = Frames(m_device->delivered()); // all of it has been heard
    m_stopped = true;
    disconnect(m_sink, nullptr, this, nullptr);
    m_sink->stop();
    // From the event loop rather than inside the timer's signal: the handler may destroy this channel.
    QMetaObject::invokeMethod(
        this,
        [this] {
            const auto onEnd = m_onEnd;
            if (onEnd)
                onEnd();
        },
        Qt::QueuedConnection);
}
