/*
 * Defines the device logging category, with info messages and above enabled by default.
 */
#include "platform/qt/QtDeviceLogging.h"

Q_LOGGING_CATEGORY(lcDevice, "corvane.platform.device", QtInfoMsg)
