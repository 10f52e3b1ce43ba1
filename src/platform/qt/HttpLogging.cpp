/*
 * Defines the logging category, with info as its lowest level enabled by default.
 */
#include "platform/qt/HttpLogging.h"

Q_LOGGING_CATEGORY(lcNet, "corvane.platform.net", QtInfoMsg)
