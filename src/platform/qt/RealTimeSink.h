#pragma once

#include "platform/AudioPacedOutput.h"

// Stands in for a missing sound device: plays into nothing at real-time pace,
// so that positions, ticks and the end of an episode still come as they
// would. Says so once, when it is made.
class RealTimeSink final : public AudioPacedOutput
{
public:
    // The request size of Qt's sink.
    static constexpr qint64 kRequestFrames = 2048;

    explicit RealTimeSink(Clock& clock);
};
