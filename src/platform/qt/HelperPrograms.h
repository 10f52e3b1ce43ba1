#pragma once

#include <QLoggingCategory>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

// The desktop helpers' own output (xdg-open, xdg-email). Off by default; enable
// with QT_LOGGING_RULES="corvane.platform.helper.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcHelper)

// Starts desktop helper programs without a shell and without waiting. Their
// output goes to lcHelper, never to the app's own stderr; a helper that exits
// with a failure status, or crashes, is said once as a warning and reported
// to its caller.
class HelperPrograms final : public QObject
{
public:
    using Failed = std::function<void()>;

    HelperPrograms() = default;
    // Helpers still running run on: the mail program may be one of them.
    ~HelperPrograms() override;

    // false: it did not start (and onFailed is not run).
    bool start(const QString& program, const QStringList& arguments, Failed onFailed);
};
