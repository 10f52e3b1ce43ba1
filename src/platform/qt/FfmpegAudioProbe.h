#pragma once

#include "platform/AudioFileProbe.h"

#include <QString>

// Whether the whole file at `path` opens as audio that the app's decoder
// plays: its first frames decode. A page of HTML or a compressed body does not.
[[nodiscard]] bool opensAsAudio(const QString& path);

// The length a file that opens as audio gives in its container.
class FfmpegAudioProbe final : public AudioFileProbe
{
public:
    [[nodiscard]] std::optional<Frames> soundLength(const QString& path) override;
};
