#pragma once

#include "AacMp4Writer.h"

#include <QString>

struct ClipOptions
{
    QString path;
    double seconds = 10.0;
    int chapters = 3; // of equal length; 0 writes none
    AacSettings aac;
};

// A single file of the stepped test tone, for tests of decoding and seeking.
[[nodiscard]] bool makeClip(const ClipOptions& options);
