/*
 * Reads the owner's process id out of a part file's name and probes whether that process still
 * runs.
 */
#include "platform/qt/LiveProcess.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <cerrno>
#include <signal.h>

bool isLiveProcess(qint64 pid)
{
    // kill() takes 0 and negative ids as process groups, which could pass for live.
    if (pid <= 0)
        return false;
    // Signal 0 delivers nothing, it only checks; EPERM (another user's process) counts as running.
    return pid == QCoreApplication::applicationPid() || ::kill(pid_t(pid), 0) == 0 || errno != ESRCH;
}

std::optional<qint64> partOwner(const QString& fileName)
{
    static const QRegularExpression named(QStringLiteral("^\\.(?:download|write)-([0-9]{1,10})-[^/]*\\.part$"));
    const QRegularExpressionMatch match = named.match(fileName);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 pid = match.captured(1).toLongLong(&ok);
    return ok ? std::optional<qint64>(pid) : std::nullopt;
}
