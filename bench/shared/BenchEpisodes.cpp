/*
 * Makes the benchmark audio by running the episode-maker program from the build directory and
 * hands out the resulting paths. Each path is worked out once per process in a local static, so a
 * failure stays an empty string until the program restarts.
 */
#include "shared/BenchEpisodes.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace {

const QString kBinaryDir = QString::fromUtf8(CORVANE_BINARY_DIR);

bool runMaker(const QStringList& arguments)
{
    QProcess maker;
    maker.setProcessChannelMode(QProcess::ForwardedChannels);
    maker.start(QDir(kBinaryDir).filePath(QStringLiteral("tools/episode-maker/episode-maker")), arguments);
    // A timeout after 30 minutes, a crash and a non-zero exit code all count as failure.
    return maker.waitForFinished(30 * 60 * 1000) && maker.exitStatus() == QProcess::NormalExit && maker.exitCode() == 0;
}

} // namespace

namespace BenchEpisodes {

QString directory()
{
    return QDir(kBinaryDir).filePath(QStringLiteral("bench-episodes"));
}

QString oneHour()
{
    static const QString path = [] {
        const bool made = runMaker({QStringLiteral("--demo"), QStringLiteral("--long"), QStringLiteral("--out"), directory()});
        return made ? QDir(directory()).filePath(QStringLiteral("audio/fireside-long.mp4")) : QString();
    }();
    return path;
}

QString tenMinutes()
{
    static const QString path = [] {
        const QString file = QDir(directory()).filePath(QStringLiteral("audio/bench-ten-minutes.mp4"));
        if (oneHour().isEmpty())
            return QString();
        // A clip left by an earlier run is reused; the maker runs only when the file is absent.
        const bool made = QFileInfo::exists(file) || runMaker({QStringLiteral("--clip"), file, QStringLiteral("--seconds"), QStringLiteral("600")});
        return made ? file : QString();
    }();
    return path;
}

} // namespace BenchEpisodes
