#pragma once

#include "platform/AudioFrames.h"
#include "platform/qt/FfmpegFrameFifo.h"
#include "platform/qt/FfmpegHandles.h"

#include <memory>
#include <span>

class FfmpegAvio;
class FfmpegResampler;

// Decodes the audio of a file on demand, as far as its bytes have arrived,
// into stereo float at 44,100 Hz. It holds only the frames between decoding
// and reading (one request and one codec frame at most), never the decoded
// episode, and a read does a bounded amount of work whatever the file says.
// While bytes are still arriving only an MP4 file whose index has arrived can
// be read: the index tells which packets are complete.
class FfmpegDecoder
{
public:
    // What decoding has cost so far: the packets taken from the container
    // and their bytes, and the frames taken from the codec.
    struct Work
    {
        qint64 packets = 0;
        qint64 packetBytes = 0;
        qint64 frames = 0;
    };

    // nullptr when the bytes hold no audio this can decode.
    [[nodiscard]] static std::unique_ptr<FfmpegDecoder> open(std::unique_ptr<FfmpegAvio> bytes);
    ~FfmpegDecoder();
    FfmpegDecoder(const FfmpegDecoder&) = delete;
    FfmpegDecoder& operator=(const FfmpegDecoder&) = delete;

    // More bytes have arrived; after `final` no more will come.
    void setAvailable(qint64 available, qint64 size, bool final);
    // The end of the last packet whose bytes have all arrived, and never past
    // the container's duration (the encoder's priming and padding are not sound).
    [[nodiscard]] Frames decodedLength() const;
    // The frames from `position` on, as far as they can be decoded now. Reads
    // that follow on from the last one continue the decoding; any other
    // position seeks.
    AudioRead read(Frames position, std::span<float> out);
    [[nodiscard]] const Work& work() const { return m_work; }
    // Every packet the container's index names lies within the first `size`
    // bytes; a file without an index passes. A file cut short fails it.
    [[nodiscard]] bool indexFits(qint64 size) const;
    // A fragmented file read while it arrives: its index grows fragment by
    // fragment, so its length is known only to a decoder of the whole file.
    [[nodiscard]] bool readsFragments() const { return m_fragmented; }

private:
    FfmpegDecoder() = default;
    [[nodiscard]] bool start(std::unique_ptr<FfmpegAvio> bytes);
    void seek(Frames target);
    [[nodiscard]] bool decodeMore();
    [[nodiscard]] bool nextPacketArrived() const;
    void noteEntryRead(const AVPacket& packet);
    void convert(const AVFrame& frame);
    [[nodiscard]] bool adoptFormatOf(const AVFrame& frame);
    [[nodiscard]] bool packetsAreSane() const;
    [[nodiscard]] bool setEnd();
    [[nodiscard]] qint64 indexedDuration() const;
    void startDraining();
    void drainResampler();
    void keep(float* tail, qint64 converted);
    [[nodiscard]] Frames fifoEnd() const { return m_fifoStart + Frames(m_fifo.frames()); }
    [[nodiscard]] int entryCount() const;
    [[nodiscard]] qint64 toInputSamples(qint64 timestamp) const;

    // Declared first, destroyed last: the format context reads through it.
    std::unique_ptr<FfmpegAvio> m_bytes;
    FfmpegInputPtr m_format;
    FfmpegCodecPtr m_codec;
    std::unique_ptr<FfmpegResampler> m_resampler;
    FfmpegPacketPtr m_packet;
    FfmpegFramePtr m_frame;
    AVStream* m_stream = nullptr;
    int m_inputRate = 0;

    // Set while the file arrives and its index tells which packets are complete.
    bool m_progressive = false;
    bool m_fragmented = false;
    mutable qint64 m_fragmentWalk = 0; // a box boundary the fragments' walk goes on from
    bool m_final = false;
    int m_nextEntry = 0;

    Frames m_end;          // the container's duration
    qint64 m_dropInputBefore = 0; // input samples decoded only to settle the decoder after a seek
    qint64 m_outputPosition = 0;  // the frame the resampler gives next
    bool m_draining = false; // the codec has had its last packet
    bool m_drained = false;

    FfmpegFrameFifo m_fifo;
    Frames m_fifoStart;

    Work m_work;

    mutable qint64 m_lengthForBytes = -1;
    mutable int m_lengthForEntries = -1;
    mutable Frames m_length;
};
