/*
 * Starts the built application as a child process with its own storage directory and a local demo
 * publisher, sends it a termination signal during a download, and checks what it leaves behind.
 * The settings database is written first, through the same storage classes the test later reopens
 * it with. The process then has to exit normally with code 0, with no .part file left and the
 * stored setting still readable.
 */
#include "platform/qt/QtAppStorage.h"
#include "platform/qt/QtSqlDatabase.h"
#include "storage/datamanager.h"
#include "support/DemoPublisher.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>

namespace {

// The real app as a process, against the demo publisher, offscreen.
class AppProcessTest : public ::testing::TestWithParam<int>
{
protected:
    [[nodiscard]] QStringList partFiles() const
    {
        return QDir(storage.path()).entryList({QStringLiteral("*.part")}, QDir::Files);
    }

    // A slow publisher: the automatic download of today's episode runs for a while.
    DemoPublisher publisher{{QStringLiteral("--rate"), QStringLiteral("20000")}};
    QTemporaryDir storage;
    // Declared last, so it is destroyed first: a process still running after a failed assertion is
    // killed before its storage directory and publisher go away.
    QProcess app;
};

TEST_P(AppProcessTest, ATerminationSignalQuitsCleanlyAndLeavesNoPartFile)
{
    ASSERT_TRUE(publisher.isRunning());
    {
        // Auto download on before the first start.
        auto files = QtAppStorage::open(storage.path());
        // The inner scope closes this database before the application opens the same directory.
        datamanager settings(*files, &QtSqlDatabase::open);
        settings.autodownload = QStringLiteral("yes");
        settings.updateSettings();
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    app.setProcessEnvironment(environment);
    app.start(QStringLiteral(CORVANE_BINARY_DIR "/src/corvane-radio"),
              {QStringLiteral("--storage"), storage.path(), QStringLiteral("--feed-server"), publisher.feedBase(),
               QStringLiteral("--member-server"), publisher.memberBase()});
    ASSERT_TRUE(app.waitForStarted());
    // A .part file proves that a transfer is under way. A signal sent earlier would leave nothing
    // to clean up, and the later check would pass trivially.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !partFiles().isEmpty(); }, 20000)) << "the download has begun";

    ::kill(pid_t(app.processId()), GetParam());
    ASSERT_TRUE(app.waitForFinished(10000));
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0);
    EXPECT_TRUE(partFiles().isEmpty()) << "the unfinished download is gone";
    auto files = QtAppStorage::open(storage.path());
    datamanager reopened(*files, &QtSqlDatabase::open);
    EXPECT_EQ(reopened.getAutoDownloadSetting(), QStringLiteral("yes")) << "the database is whole";
}

INSTANTIATE_TEST_SUITE_P(Signals, AppProcessTest, ::testing::Values(SIGTERM, SIGINT),
                         [](const auto& info) { return info.param == SIGTERM ? std::string("SIGTERM") : std::string("SIGINT"); });

} // namespace
