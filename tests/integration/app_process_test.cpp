#include "platform/qt/QtAppStorage.h"
#include "platform/qt/QtSqlDatabase.h"
#include "storage/datamanager.h"
#include "support/DemoPublisher.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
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
        return QDir(storage.path()).entryList({QStringLiteral("*.part")}, QDir::Files | QDir::Hidden);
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

// A second start on the same storage folder hands over to the running app:
// it shows that one's window, sweeps none of its files and exits.
TEST(AppInstances, ASecondStartOnTheSameFolderRaisesTheFirstAndTouchesNothing)
{
    DemoPublisher publisher;
    ASSERT_TRUE(publisher.isRunning());
    QTemporaryDir storage;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const QStringList arguments{QStringLiteral("--storage"), storage.path(), QStringLiteral("--feed-server"), publisher.feedBase(),
                                QStringLiteral("--member-server"), publisher.memberBase()};
    const QString program = QStringLiteral(CORVANE_BINARY_DIR "/src/corvane-radio");
    QProcess first;
    first.setProcessEnvironment(environment);
    first.start(program, arguments);
    ASSERT_TRUE(first.waitForStarted());
    // Up once its media player is on the session bus (the test command runs a private one), under
    // the plain name or, while another test's app holds that, under its instance name.
    const QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.isConnected() && bus.interface());
    const QString name = QStringLiteral("org.mpris.MediaPlayer2.corvane_radio");
    const QString instance = name + QStringLiteral(".instance") + QString::number(first.processId());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return bus.interface()->servicePid(name).value() == uint(first.processId())
                || bus.interface()->servicePid(instance).value() == uint(first.processId());
        },
        20000));
    EXPECT_TRUE(QFile::exists(QDir(storage.path()).filePath(QStringLiteral(".lock"))));
    // The first one's transfer in progress, as its downloader names it.
    const QString part = QDir(storage.path()).filePath(QStringLiteral(".download-%1-1.part").arg(first.processId()));
    {
        QFile file(part);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    QProcess second;
    second.setProcessEnvironment(environment);
    second.start(program, arguments);
    ASSERT_TRUE(second.waitForFinished(15000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    const QString said = QString::fromLocal8Bit(second.readAllStandardError());
    EXPECT_TRUE(said.contains(QStringLiteral("already runs"))) << qPrintable(said);
    EXPECT_TRUE(said.contains(QStringLiteral("its window was raised"))) << qPrintable(said);
    EXPECT_TRUE(QFile::exists(part)) << "the running app's part file is left alone";
    EXPECT_EQ(first.state(), QProcess::Running);

    first.terminate();
    ASSERT_TRUE(first.waitForFinished(10000));
    EXPECT_EQ(first.exitCode(), 0);
}

} // namespace
