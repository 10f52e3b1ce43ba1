#pragma once

#include "platform/AudioFrames.h"

#include <QString>

#include <optional>

// What an audio file on disk tells of itself without being played.
class AudioFileProbe
{
public:
    virtual ~AudioFileProbe() = default;
    // The length of the sound in the whole file at an absolute path; nullopt
    // when the file does not open as audio the app plays.
    [[nodiscard]] virtual std::optional<Frames> soundLength(const QString& path) = 0;
};
