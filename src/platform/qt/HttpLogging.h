#pragma once

#include <QLoggingCategory>

// Requests and downloads: addresses and outcomes only, never bodies or form fields.
// Off by default; enable with QT_LOGGING_RULES="corvane.platform.net.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcNet)
