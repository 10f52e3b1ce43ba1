/*
 * Wraps one swresample context configured for a single input rate, layout and sample format. The
 * context keeps samples between calls, so output can lag behind input: convert() is called frame
 * by frame, drain() fetches the rest at the end, and reset() drops it after a jump. A frame that
 * accepts() turns down needs a new object.
 */
#include "platform/qt/FfmpegResampler.h"

#include <numeric>
#include <vector>

std::unique_ptr<FfmpegResampler> FfmpegResampler::create(int rate, const AVChannelLayout& layout, AVSampleFormat format)
{
    if (rate <= 0 || layout.nb_channels <= 0)
        return nullptr;
    std::unique_ptr<FfmpegResampler> resampler(new FfmpegResampler(FfmpegResamplerPtr(swr_alloc()), rate, layout, format));
    if (!resampler->m_context || !resampler->configure())
        return nullptr;
    return resampler;
}

// For 48,000 Hz the common divisor with 44,100 is 300, so the grid is 160 input samples, exactly
// 147 output frames.
FfmpegResampler::FfmpegResampler(FfmpegResamplerPtr context, int rate, const AVChannelLayout& layout, AVSampleFormat format)
    : m_context(std::move(context)), m_rate(rate), m_format(format), m_grid(rate / std::gcd(rate, kOutputRate))
{
    // A layout without channel names (order "unspecified") gets the usual one for its count.
    if (layout.order == AV_CHANNEL_ORDER_UNSPEC || av_channel_layout_copy(&m_layout, &layout) < 0)
        av_channel_layout_default(&m_layout, layout.nb_channels);
}

FfmpegResampler::~FfmpegResampler()
{
    av_channel_layout_uninit(&m_layout);
}

bool FfmpegResampler::configure()
{
    AVChannelLayout stereo{};
    av_channel_layout_default(&stereo, 2);
    SwrContext* context = m_context.get();
    if (swr_alloc_set_opts2(&context, &stereo, AV_SAMPLE_FMT_FLT, kOutputRate, &m_layout, m_format, m_rate, 0, nullptr) < 0)
        return false;
    if (m_layout.nb_channels == 1) {
        // swresample's own mono mix is 3 dB down on each side.
        const double matrix[2] = {1.0, 1.0};
        // Must come before swr_init(), which builds the mix. The stride is 1 because there is one
        // input channel.
        if (swr_set_matrix(context, matrix, 1) < 0)
            return false;
    }
    return swr_init(context) >= 0;
}

bool FfmpegResampler::accepts(const AVFrame& frame) const
{
    // Only the channel count is compared, as the stored layout may be a default put in place of an
    // unnamed one.
    return frame.sample_rate == m_rate && frame.format == m_format && frame.ch_layout.nb_channels == m_layout.nb_channels;
}

qint64 FfmpegResampler::outputPosition(qint64 inputSamples) const
{
    // 1,000 samples at 48,000 Hz give 918 frames, from 918.75.
    return inputSamples * kOutputRate / m_rate;
}

int FfmpegResampler::outputCapacity(int inputSamples) const
{
    // An upper bound that includes samples still buffered from earlier calls; negative on error.
    return swr_get_out_samples(m_context.get(), inputSamples);
}

void FfmpegResampler::reset()
{
    // Closing drops the buffered samples but keeps the options, so the context can be initialised
    // again as it was.
    swr_close(m_context.get());
    swr_init(m_context.get());
}

int FfmpegResampler::convert(const AVFrame& frame, int skip, float* out, int capacity)
{
    const int bytesPerSample = av_get_bytes_per_sample(m_format);
    const bool planar = av_sample_fmt_is_planar(m_format);
    const int planes = planar ? m_layout.nb_channels : 1;
    // Planar audio has one pointer per channel, packed audio one for all. Skipping 100 samples of
    // stereo float moves each planar pointer 400 bytes, or the packed one 800.
    const int stride = bytesPerSample * (planar ? 1 : m_layout.nb_channels);
    std::vector<const uint8_t*> in(static_cast<std::size_t>(planes));
    for (int i = 0; i < planes; ++i)
        in[std::size_t(i)] = frame.extended_data[i] + std::ptrdiff_t(skip) * stride;
    auto* target = reinterpret_cast<uint8_t*>(out);
    const int written = swr_convert(m_context.get(), &target, capacity, in.data(), frame.nb_samples - skip);
    return std::max(0, written);
}

int FfmpegResampler::drain(float* out, int capacity)
{
    auto* target = reinterpret_cast<uint8_t*>(out);
    // Null input asks for the buffered tail; 0 means nothing is left, or an error.
    return std::max(0, swr_convert(m_context.get(), &target, capacity, nullptr, 0));
}
