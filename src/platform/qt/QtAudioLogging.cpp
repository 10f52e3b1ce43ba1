/*
 * Defines the audio logging category, with info messages and above enabled by default.
 */
#include "platform/qt/QtAudioLogging.h"

Q_LOGGING_CATEGORY(lcAudio, "corvane.platform.audio", QtInfoMsg)
