#pragma once

#include <QLoggingCategory>

// Device services: dialog kinds and button indexes, notification ids and
// schedule file outcomes, reachability decisions; never a dialog's field values.
// Off by default; enable with QT_LOGGING_RULES="corvane.platform.device.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcDevice)
