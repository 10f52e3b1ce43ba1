#pragma once

class FfmpegAvio;

// Where an MP4 file keeps its index (the moov box), judged from its top-level
// boxes as far as they have arrived. Only an index in front of the audio lets
// the file be decoded while it is still arriving.
enum class Mp4Index {
    Pending,  // not known yet: more bytes are needed
    InFront,  // the whole index has arrived, ahead of the audio
    AtEnd,    // the audio comes first: nothing decodes before the file is complete
    NotMp4,   // not an MP4 file at all
};

[[nodiscard]] Mp4Index scanMp4Index(const FfmpegAvio& bytes);
