#pragma once

#include <QtGlobal>

class FfmpegAvio;

// Where an MP4 file keeps its index (the moov box), judged from its top-level
// boxes as far as they have arrived. Only an index in front of the audio lets
// the file be decoded while it is still arriving.
enum class Mp4Index {
    Pending,  // not known yet: more bytes are needed
    InFront,  // the whole index has arrived, ahead of the audio
    AtEnd,    // the audio comes first: the index lies after it
    NotMp4,   // not an MP4 file at all
};

struct Mp4Layout
{
    Mp4Index index = Mp4Index::Pending;
    // For AtEnd: where the boxes after the audio start (the index among
    // them); -1 when the audio's box runs to the end of the file.
    qint64 afterAudio = -1;
    // For an index in front still arriving: where it ends, and where the box
    // it is still waiting for starts when that box holds only the tags (and
    // their picture) and every box of the index before it has arrived; -1 else.
    qint64 indexEnd = -1;
    qint64 tagsBox = -1;
    // For InFront: fragments follow the index (then InFront waits for the first of them).
    bool fragmented = false;
};

[[nodiscard]] Mp4Layout scanMp4Index(const FfmpegAvio& bytes);

// Whether the first fragment (moof) at or past `after` has arrived with the
// header of the box behind it, so that FFmpeg can read where its packets lie;
// also true when no fragment follows. `boxAt` is where a top-level box
// starts at or before `after`: the walk starts there and leaves it further on.
[[nodiscard]] bool fragmentArrived(const FfmpegAvio& bytes, qint64& boxAt, qint64 after);
