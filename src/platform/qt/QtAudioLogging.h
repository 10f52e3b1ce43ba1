#pragma once

#include <QLoggingCategory>

// Decoding and sound output: what opened, what failed, never the sound itself.
// Off by default; enable with QT_LOGGING_RULES="corvane.platform.audio.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcAudio)
