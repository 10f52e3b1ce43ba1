#pragma once

#include "AacMp4Writer.h"

#include <QString>

class DemoContent;

struct DemoSetOptions
{
    QString outDir;
    // Short chapters of the test tone without noise substitution: small,
    // quick and the same on every run, for the tests.
    bool test = false;
    // The test tone instead of speech, even where espeak-ng is installed.
    bool tone = false;
    // Adds the hour-long episode for benchmarks.
    bool benchmark = false;
    // Makes the set again even when an up-to-date one is there.
    bool force = false;
    // The files' layout: the index in front unless told otherwise (at the end,
    // fragments, a big picture inside the index, headers that say length 0).
    AacSettings layout;
};

// Makes the demo episodes, their pictures and the manifest in outDir, or
// keeps the set that is there when it was made from the same content. A new
// set is made beside outDir and renamed into place, so readers (and other
// makers running at the same time) only ever see a complete set.
[[nodiscard]] bool makeDemoSet(const DemoContent& content, const DemoSetOptions& options);
