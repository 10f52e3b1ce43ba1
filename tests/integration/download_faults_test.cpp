/*
 * Runs the app on a real Qt downloader against a publisher that can spoil an audio answer on
 * request, and checks that a failed repeat leaves the earlier episode as it was. Each case first
 * downloads the clip whole, then offers the same guid again with a faulty link or on a full disk.
 * An offer fills the app's records, a download call starts the transfer, and the event loop runs
 * until the app is idle. The stored file, the bookmarks, the directory listing and the panels are
 * then checked.
 */
#include "app/CORVANE_Radio_a.h"
#include "platform/Platform.h"
#include "platform/XmlDecoder.h"
#include "platform/qt/QtClock.h"
#include "platform/qt/QtDownloader.h"
#include "platform/qt/QtSqlDatabase.h"
#include "storage/datamanager.h"
#include "storage/downloadmanager.h"
#include "support/DemoPublisher.h"
#include "support/FakePlatform.h"
#include "support/FeedXml.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Room for a stall, and for the five seconds a transfer the network cut off waits for the network.
constexpr int kDeadlineMs = 15000;
// Both offers carry this guid, so the repeat aims at the same file, the guid plus ".mp4", as the
// first download.
const QString kGuid = QStringLiteral("DBD-20261223");

// The real downloader, with the id of the transfer started last, so that a
// test can put something else at its part file.
class RecordingDownloader final : public Downloader
{
public:
    explicit RecordingDownloader(DownloaderSettings settings) : m_inner(settings) {}
    DownloadId start(const QUrl& url, const QString& finalPath, ProgressHandler onProgress, CompleteHandler onComplete,
                     FailureHandler onFailure, const DownloadLimits& limits = {}) override
    {
        m_last = m_inner.start(url, finalPath, std::move(onProgress), std::move(onComplete), std::move(onFailure), limits);
        return m_last;
    }
    void cancel(DownloadId id) override { m_inner.cancel(id); }
    [[nodiscard]] QString partPath(DownloadId id) const override { return m_inner.partPath(id); }
    // Ask while the transfer is running: once it has completed or been cancelled, the inner
    // downloader gives an empty path.
    [[nodiscard]] QString lastPartPath() const { return m_inner.partPath(m_last); }

private:
    QtDownloader m_inner;
    DownloadId m_last = 0;
};

DownloaderSettings quickStalls()
{
    DownloaderSettings s;
    s.stallTimeoutMs = 300;
    s.progressIntervalMs = 10;
    return s;
}

// Chooses which app call starts the download, and which panel is checked at the end.
enum class Kind { Player, Today };

struct FaultCase
{
    const char* name;
    const char* fault; // the publisher's fault terms; empty: the disk is full instead
    Kind kind;
    DownloadErrorReason reason;
};

class DownloadFaultsTest : public ::testing::TestWithParam<FaultCase>
{
protected:
    static void SetUpTestSuite()
    {
        s_publisher = new DemoPublisher;
        // A bare file name; SetUp() looks for it under audio in the publisher's data directory.
        s_clip = DemoPublisher::clip(TestClip{});
    }
    static void TearDownTestSuite()
    {
        delete s_publisher;
        s_publisher = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_publisher->isRunning()) << int(s_publisher->failure());
        ASSERT_FALSE(s_clip.isEmpty());
        QFile clip(DemoPublisher::dataDir() + QStringLiteral("/audio/") + s_clip);
        ASSERT_TRUE(clip.open(QIODevice::ReadOnly));
        m_clipBytes = clip.readAll();
        // episodeFile() gives an empty array when it can't open the file, so the expected bytes
        // must never be empty, or a lost episode would pass as an intact one.
        ASSERT_GT(m_clipBytes.size(), 40000);
        m_app.init();
    }

    // Today's feed with this audio link, as the today feed would bring it:
    // it fills the records of both kinds of download.
    void offer(const QString& link)
    {
        FeedItemSpec item;
        item.guid = kGuid;
        item.link = link;
        m_app.todayHandler(XmlDecoder().decode(todayFeedXml(item)).root);
    }
    // Starts the download of the case's kind and waits until the app's state is idle again.
    [[nodiscard]] bool download(Kind kind)
    {
        if (kind == Kind::Player)
            m_app.downloadThis();
        else
            m_app.downloadToday();
        // A download that didn't start would satisfy the wait below at once, so it is told apart
        // here. True means only that the app went idle again, after a success or a failure.
        if (!m_app.downloads().isDownloading())
            return false;
        return QTest::qWaitFor([this] { return !m_app.downloads().isDownloading(); }, kDeadlineMs);
    }
    [[nodiscard]] QByteArray episodeFile() const
    {
        QFile file(m_fakes.storage.directory() + u'/' + kGuid + QStringLiteral(".mp4"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    [[nodiscard]] QList<BookmarkEntry> bookmarks() const
    {
        // The list is returned by value, so one taken before the repeat stays as it was and can be
        // compared with a later one.
        m_app.database().getBookmarks();
        return m_app.database().getbookmarkCollection();
    }
    [[nodiscard]] QStringList storedFiles() const
    {
        // The System filter matters for the full disk cases: a part file left there would be a
        // link to a device, which a listing of plain files leaves out. Sorting by name gives the
        // test a fixed order.
        return QDir(m_fakes.storage.directory()).entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name);
    }

    static inline DemoPublisher* s_publisher = nullptr;
    static inline QString s_clip;
    QByteArray m_clipBytes;
    FakePlatform m_fakes;
    QtClock m_clock;
    // Declared before m_platform, which is built from it and the fakes, just as m_app is built
    // from m_platform. Members are destroyed in reverse, so the app goes first.
    RecordingDownloader m_downloader{quickStalls()};
    Platform m_platform{m_clock, m_fakes.http, m_downloader, m_fakes.storage, m_fakes.screen, m_fakes.secureStore,
                        m_fakes.device, m_fakes.mail, m_fakes.browser, m_fakes.audioSources, m_fakes.audioOutput, m_fakes.stretchers,
                        &QtSqlDatabase::open, [] {}, m_fakes.audioProbe};
    CORVANE_Radio_a m_app{m_platform, Config{}};
};

TEST_P(DownloadFaultsTest, AFailedRepeatKeepsTheOldCopyAndTheBookmarkAndReleasesTheApp)
{
    const FaultCase& c = GetParam();
    // The first round must succeed, since it makes the copy and the single bookmark that the
    // repeat could damage.
    offer(s_publisher->audioUrl(s_clip));
    ASSERT_TRUE(download(c.kind));
    ASSERT_EQ(episodeFile(), m_clipBytes);
    const QList<BookmarkEntry> before = bookmarks();
    ASSERT_EQ(before.size(), 1);
    EXPECT_EQ(before.first().guid, kGuid);

    const QString fault = QString::fromLatin1(c.fault);
    // The fault term becomes part of the path: "drop:20000" gives the feed base, then
    // /fault/drop:20000/audio/ and the clip's name. The full disk cases keep the healthy link, as
    // their fault is on the receiving side.
    offer(fault.isEmpty() ? s_publisher->audioUrl(s_clip)
                          : s_publisher->feedBase() + QStringLiteral("/fault/") + fault + QStringLiteral("/audio/") + s_clip);
    if (fault.isEmpty()) {
        // /dev/full takes the open and refuses every write, as a full disk does.
        c.kind == Kind::Player ? m_app.downloadThis() : m_app.downloadToday();
        // The link has to be made after the start, when the part path is known, and before the
        // event loop runs, when the part file is opened. That is why this branch doesn't use
        // download(), which starts and waits in one go.
        ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), m_downloader.lastPartPath()));
        ASSERT_TRUE(QTest::qWaitFor([this] { return !m_app.downloads().isDownloading(); }, kDeadlineMs));
    } else {
        ASSERT_TRUE(download(c.kind));
    }

    EXPECT_EQ(m_app.downloadManager().lasterror(), c.reason);
    EXPECT_EQ(episodeFile(), m_clipBytes) << "the earlier copy is untouched";
    EXPECT_EQ(bookmarks(), before) << "the bookmark is as it was";
    EXPECT_EQ(storedFiles(), (QStringList{QStringLiteral("CorvaneRadio.db"), kGuid + QStringLiteral(".mp4")}))
        << "no part file is left";
    EXPECT_FALSE(m_app.downloads().isDownloading());
    EXPECT_FALSE(m_app.state().isBusy);
    // The two kinds end differently: the player panel offers the download again, while the today
    // panel goes on showing the old copy as downloaded and playable.
    if (c.kind == Kind::Player) {
        EXPECT_TRUE(m_app.playerPanel()->downbut()->visible());
        EXPECT_EQ(m_app.playerPanel()->dlabel()->text(), QStringLiteral("DOWNLOAD"));
    } else {
        EXPECT_EQ(m_app.today()->tdlabel()->text(), QStringLiteral("DOWNLOADED")) << "the old copy still counts";
        EXPECT_TRUE(m_app.today()->playTodayButton()->visible());
    }
}

// The first field becomes the end of the test's name, so it must be unique and hold only letters,
// digits or underscores. The kinds of break are run for both downloads, as each has its own path
// through the app.
INSTANTIATE_TEST_SUITE_P(
    Faults, DownloadFaultsTest,
    ::testing::Values(FaultCase{"DropMidBody", "drop:20000", Kind::Player, DownloadErrorReason::Connection},
                      FaultCase{"ShortBody", "short:20000", Kind::Player, DownloadErrorReason::Connection},
                      FaultCase{"Stall", "stall:2000", Kind::Player, DownloadErrorReason::Connection},
                      FaultCase{"FullDisk", "", Kind::Player, DownloadErrorReason::Storage},
                      FaultCase{"TodayDropMidBody", "drop:20000", Kind::Today, DownloadErrorReason::Connection},
                      FaultCase{"TodayShortBody", "short:20000", Kind::Today, DownloadErrorReason::Connection},
                      FaultCase{"TodayStall", "stall:2000", Kind::Today, DownloadErrorReason::Connection},
                      FaultCase{"TodayFullDisk", "", Kind::Today, DownloadErrorReason::Storage},
                      // Answers of 2xx that are not the episode: a captive portal's page (whole, but
                      // no audio), nothing, a part nobody asked for, a compressed body.
                      FaultCase{"LoginPage", "html", Kind::Player, DownloadErrorReason::Unplayable},
                      FaultCase{"TodayLoginPage", "html", Kind::Today, DownloadErrorReason::Unplayable},
                      FaultCase{"TodayEmpty", "empty", Kind::Today, DownloadErrorReason::Server},
                      FaultCase{"TodayUnaskedPartial", "partial:5000", Kind::Today, DownloadErrorReason::Server},
                      FaultCase{"TodayCompressed", "gzip", Kind::Today, DownloadErrorReason::Server}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
