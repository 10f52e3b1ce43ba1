#pragma once

#include "platform/qt/FfmpegHandles.h"

#include <QtGlobal>

#include <memory>

// Turns decoded audio of any rate, layout and sample format into interleaved
// stereo float at 44,100 Hz. Mono goes to both channels at its full level.
class FfmpegResampler
{
public:
    // nullptr when swresample refuses the input.
    [[nodiscard]] static std::unique_ptr<FfmpegResampler> create(int rate, const AVChannelLayout& layout, AVSampleFormat format);
    ~FfmpegResampler();
    FfmpegResampler(const FfmpegResampler&) = delete;
    FfmpegResampler& operator=(const FfmpegResampler&) = delete;

    [[nodiscard]] bool accepts(const AVFrame& frame) const;
    [[nodiscard]] bool changesRate() const { return m_rate != kOutputRate; }
    // Input samples per step of the output grid: converting from any multiple
    // of it gives the samples a conversion from the start gives there.
    [[nodiscard]] qint64 inputGrid() const { return m_grid; }
    // Output frames for `inputSamples` at the input rate, rounded down.
    [[nodiscard]] qint64 outputPosition(qint64 inputSamples) const;
    // Room one conversion of `inputSamples` may need.
    [[nodiscard]] int outputCapacity(int inputSamples) const;

    // Forgets all history, as after a seek.
    void reset();
    // Converts the frame's samples from `skip` on into `out`; returns the frames written.
    int convert(const AVFrame& frame, int skip, float* out, int capacity);
    // What the conversion still holds, at the end of the sound.
    int drain(float* out, int capacity);

private:
    static constexpr int kOutputRate = 44100;

    FfmpegResampler(FfmpegResamplerPtr context, int rate, const AVChannelLayout& layout, AVSampleFormat format);
    [[nodiscard]] bool configure();

    FfmpegResamplerPtr m_context;
    int m_rate;
    AVChannelLayout m_layout{};
    AVSampleFormat m_format;
    qint64 m_grid;
};
