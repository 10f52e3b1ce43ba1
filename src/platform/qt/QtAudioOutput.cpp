/*
 * Starts each channel on one stored device, or falls back to a silent real-time sink when the
 * default device is missing or cannot take the format. One refusal by a channel marks the whole
 * output inaudible from then on.
 */
#include "platform/qt/QtAudioOutput.h"

#include "platform/qt/QtAudioChannel.h"
#include "platform/qt/RealTimeSink.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QMediaDevices>

QtAudioOutput::QtAudioOutput(const QAudioDevice& device) : m_device(std::make_unique<QAudioDevice>(device)) {}

QtAudioOutput::~QtAudioOutput() = default;

std::unique_ptr<AudioChannel> QtAudioOutput::start(AudioPullHandler pull, std::function<void()> onEnd)
{
    // The callback writes to this output, so the output must outlive its channels. It can run
    // before start() returns, from the channel's constructor.
    return std::make_unique<QtAudioChannel>(*m_device, std::move(pull), std::move(onEnd), [this] { m_refused = true; });
}

std::unique_ptr<AudioOutput> createSystemAudioOutput(Clock& clock)
{
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (!device.isNull() && device.isFormatSupported(qtAudioFormat()))
        return std::make_unique<QtAudioOutput>(device);
    return std::make_unique<RealTimeSink>(clock);
}
