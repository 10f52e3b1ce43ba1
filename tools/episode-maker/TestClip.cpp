/*
 * Makes one MP4 clip of the stepped tone, with chapters spread over its whole length. The marks
 * are worked out first because the writer takes them when it opens.
 */
#include "TestClip.h"

#include "Signals.h"

#include <cmath>

using namespace Qt::StringLiterals;

bool makeClip(const ClipOptions& options)
{
    const std::size_t frames = std::size_t(std::llround(options.seconds * options.aac.sampleRate));
    const long long totalMs = std::llround(options.seconds * 1000.0);
    // Multiplying before dividing makes each chapter end where the next begins: 10 seconds in 3
    // chapters has bounds at 0, 3333, 6666 and 10000 ms.
    QList<ChapterMark> marks;
    for (int i = 0; i < options.chapters; ++i)
        marks.append(ChapterMark { totalMs * i / options.chapters, totalMs * (i + 1) / options.chapters, u"Chapter %1"_s.arg(i + 1) });

    std::unique_ptr<AacMp4Writer> writer = AacMp4Writer::open(options.path, u"Test clip"_s, marks, options.aac);
    if (!writer)
        return false;
    PcmBuffer pcm(options.aac.sampleRate, options.aac.channels);
    pcm.appendMono(steppedTone(options.aac.sampleRate, frames, 0));
    return writer->append(pcm) && writer->finish();
}
