#include "support/PlayerFixture.h"

#include "platform/XmlDecoder.h"
#include "player/SampleFilter.h"
#include "storage/datamanager.h"

#include <QFile>

namespace {

using PlayerScreenTest = PlayerFixture;

TEST(ConvertToHHMMSS, MinutesAndSecondsWithTheHoursFromAnHourOn)
{
    const std::vector<std::pair<double, const char*>> cases = {
        {3725, "1:02:05"}, {0, "00:00"}, {59.9, "00:59"}, {600, "10:00"}, {3600, "1:00:00"}, {7199, "1:59:59"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(CORVANE_Radio_a::convertToHHMMSS(seconds), QLatin1String(text)) << seconds;
}

TEST_F(PlayerScreenTest, TheLookupOpensTheEpisodeAndTheSourceShowsThePanel)
{
    app->playToday();
    ASSERT_TRUE(fakes.http.answer(fakes.http.last().id, todayFeedXml()));
    const PlayerPanelControls& p = *app->playerPanel();
    EXPECT_FALSE(panelShown()) << "the panel waits for the source";
    EXPECT_EQ(p.tit()->text(), QStringLiteral("Daybreak Dispatch"));
    EXPECT_EQ(p.sub()->text(), QStringLiteral("December 23, 2026"));
    EXPECT_TRUE(p.imageDisplay1()->source().endsWith(QStringLiteral("dbdPic.svg")));
    EXPECT_EQ(p.tote()->text(), QStringLiteral("10:00"));
    EXPECT_EQ(p.mdGrid2()->rows().size(), 3);
    EXPECT_EQ(p.mdGrid2()->selectedIndex(), -1);
    EXPECT_TRUE(p.downloadarea()->visible()) << "a stream offers its download";
    EXPECT_FALSE(p.butt1()->enabled());
    EXPECT_FALSE(p.barMenu()->visible());
    EXPECT_EQ(fakes.audioSources.addresses().last().toString(), QStringLiteral("http://127.0.0.1:8390/audio/dbd-1.mp4"));

    FakeAudioSource& source = fakes.audioSources.last();
    // With no sound the episode would end at once and the player would drop the source.
    source.setDecodedLength(Frames::fromMs(600'000));
    source.open();
    EXPECT_TRUE(panelShown());
    source.progress(100, 100);
    source.complete();
    EXPECT_TRUE(p.butt1()->enabled());
    EXPECT_TRUE(p.butt2()->enabled());
    EXPECT_TRUE(p.slide()->visible());
    EXPECT_TRUE(p.barMenu()->visible());
    EXPECT_EQ(p.mdGrid2()->selectedIndex(), 0);
}

TEST_F(PlayerScreenTest, PlayAndDownloadStartsTheDownloadOnlyOnline)
{
    XmlNode item = XmlDecoder().decode(todayFeedXml()).root.child(u"channel").child(u"item");
    app->state().isConnected = false;
    app->requestDownload(item);
    ASSERT_TRUE(fakes.http.answer(fakes.http.last().id, todayFeedXml()));
    EXPECT_TRUE(fakes.downloader.starts().isEmpty()) << "offline it only plays";
    app->state().isConnected = true;
    app->requestDownload(item);
    ASSERT_TRUE(fakes.http.answer(fakes.http.last().id, todayFeedXml()));
    ASSERT_EQ(fakes.downloader.starts().size(), 1);
    EXPECT_TRUE(fakes.downloader.last().finalPath.endsWith(QStringLiteral("/DBD-20261223.mp4")));
    EXPECT_EQ(app->playerPanel()->dlabel()->text(), QStringLiteral("DOWNLOADING"));
}

TEST_F(PlayerScreenTest, OtherProgrammesAndOtherCasesShowTheFiresideIcon)
{
    app->playToday();
    ASSERT_TRUE(fakes.http.answer(fakes.http.last().id, feedXml(QStringLiteral("DAYBREAK DISPATCH"), {FeedItemSpec{}})));
    EXPECT_TRUE(app->playerPanel()->imageDisplay1()->source().endsWith(QStringLiteral("firesidePic.svg")));
    EXPECT_EQ(app->chapters().chapterArray().first().mybackupicon, QStringLiteral("fir"));
}

TEST_F(PlayerScreenTest, ADownloadPlaysFromDiskOnlyWhenTheDatabaseListsIt)
{
    QFile file(fakes.storage.directory() + QStringLiteral("/DBD-20261223.mp4"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    app->playToday();
    ASSERT_TRUE(fakes.http.answer(fakes.http.last().id, todayFeedXml()));
    EXPECT_TRUE(app->playerPanel()->downloadarea()->visible()) << "on disk but not in the database: streamed";
    EXPECT_FALSE(app->player()->isLocal());

    BookmarkRow row;
    row.guid = QStringLiteral("DBD-20261223");
    row.title = QStringLiteral("Today");
    app->database().addBookmark(row);
    app->database().getGUIDs();
    app->playToday();
    ASSERT_TRUE(fakes.http.answer(fakes.http.last().id, todayFeedXml()));
    EXPECT_FALSE(app->playerPanel()->downloadarea()->visible());
    EXPECT_TRUE(app->player()->isLocal());
    EXPECT_EQ(fakes.audioSources.addresses().last().toLocalFile(), file.fileName());
}

class ReadCounter
{
public:
    void count() { ++reads; }
    int reads = 0;
};

TEST_F(PlayerScreenTest, TheEndResetsThePanelOnceOrTwiceByTheDeleteSetting)
{
    struct Case
    {
        const char* deleteplayed;
        int bookmarkReads; // doPlayComplete's own read, plus one per reset's return to the screens
    };
    for (const Case& c : {Case{"no", 2}, Case{"yes", 3}}) {
        SCOPED_TRACE(c.deleteplayed);
        app->database().deleteplayed = QLatin1String(c.deleteplayed);
        app->database().updateSettings();
        openToday();
        ASSERT_TRUE(panelShown());
        ReadCounter counter;
        app->database().addEventListener(QStringLiteral("bookmarksRead"), &counter, &ReadCounter::count);
        app->player()->dispatchEvent(QStringLiteral("playbackcompleted"));
        app->database().removeEventListener(QStringLiteral("bookmarksRead"), &counter, &ReadCounter::count);
        EXPECT_EQ(counter.reads, c.bookmarkReads);
        EXPECT_FALSE(panelShown());
        EXPECT_EQ(app->player()->elapse(), QStringLiteral("00:00"));
        EXPECT_EQ(app->playerPanel()->butt1label()->text(), QStringLiteral("Speed 1x"));
        EXPECT_EQ(app->speed().pitchShiftFactor(), 1);
        EXPECT_EQ(fakes.quitRequests, 0);
    }
}

TEST_F(PlayerScreenTest, APlayedDownloadIsDeletedWhenTheSettingSaysSo)
{
    app->database().deleteplayed = QStringLiteral("yes");
    app->database().updateSettings();
    BookmarkRow row;
    row.guid = QStringLiteral("DBD-20261223");
    row.title = QStringLiteral("Today");
    app->database().addBookmark(row);
    app->database().getGUIDs();
    const QString path = fakes.storage.directory() + QStringLiteral("/DBD-20261223.mp4");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    openToday();
    ASSERT_TRUE(app->player()->isLocal());
    app->player()->dispatchEvent(QStringLiteral("playbackcompleted"));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(app->database().checkGUID(QStringLiteral("DBD-20261223")));
    EXPECT_EQ(app->today()->tdlabel()->text(), QStringLiteral("DOWNLOAD"));
    EXPECT_TRUE(app->today()->playTodayButton()->visible());
    EXPECT_FALSE(panelShown());
}

TEST_F(PlayerScreenTest, WhenBroadcastEndsTheAppQuitsAndOfflineTheEndIsIgnored)
{
    openToday();
    app->sleep().setCloseAppOnComplete(true);
    app->state().isConnected = false;
    app->player()->dispatchEvent(QStringLiteral("playbackcompleted"));
    EXPECT_EQ(fakes.quitRequests, 0);
    EXPECT_TRUE(panelShown());
    app->state().isConnected = true;
    app->player()->dispatchEvent(QStringLiteral("playbackcompleted"));
    EXPECT_EQ(fakes.quitRequests, 1);
    EXPECT_EQ(app->sleep().sleepMode(), SleepOption::Off);
}

TEST_F(PlayerScreenTest, TheSoftResetHidesThePanelButKeepsTheScreen)
{
    openToday();
    app->resetPlayerSoft();
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(app->playerPanel()->mdGrid2()->selectedIndex(), -1);
    EXPECT_FALSE(app->player()->controls()->slide()->visible());
}

TEST_F(PlayerScreenTest, TheHideTransitionPausesThePlayer)
{
    openToday();
    ASSERT_TRUE(app->player()->playing());
    app->playerPanel()->barMenu()->show();
    app->hidePlayer();
    EXPECT_FALSE(app->player()->playing());
    EXPECT_FALSE(app->playerPanel()->barMenu()->visible());
}

} // namespace

namespace {

struct EndDuringDownloadCase
{
    const char* name;
    bool closeAppOnComplete;
    const char* deleteplayed;
};

class EndDuringDownloadTest : public PlayerFixture, public ::testing::WithParamInterface<EndDuringDownloadCase>
{
};

TEST_P(EndDuringDownloadTest, TheEndOfTheEpisodeWaitsForARunningDownload)
{
    const EndDuringDownloadCase& c = GetParam();
    app->database().deleteplayed = QLatin1String(c.deleteplayed);
    app->database().updateSettings();
    app->sleep().setCloseAppOnComplete(c.closeAppOnComplete);
    openToday();
    app->downloadThis();
    const auto id = fakes.downloader.last().id;
    ASSERT_TRUE(fakes.downloader.progress(id, 50, 100));

    app->player()->dispatchEvent(QStringLiteral("playbackcompleted"));
    fakes.clock.runPending();
    EXPECT_TRUE(panelShown()) << "nothing ends in the middle of the download";
    EXPECT_TRUE(app->downloads().isDownloading);
    EXPECT_EQ(fakes.quitRequests, 0);
    EXPECT_TRUE(app->onKeyDown(CORVANE_Radio_a::Back)) << "the back key cannot leave the download behind";
    EXPECT_TRUE(panelShown());

    ASSERT_TRUE(fakes.downloader.complete(id, QByteArray("today audio")));
    fakes.clock.runPending();
    EXPECT_FALSE(app->downloads().isDownloading);
    if (c.closeAppOnComplete) {
        EXPECT_EQ(fakes.quitRequests, 1) << "the app quits once the download is safe";
    } else {
        EXPECT_FALSE(panelShown()) << "then the panel resets";
        EXPECT_EQ(fakes.quitRequests, 0);
    }
    EXPECT_EQ(app->database().checkGUID(QStringLiteral("DBD-20261223")), std::string(c.deleteplayed) == "no")
        << "the played download goes only when asked";
}

INSTANTIATE_TEST_SUITE_P(Ends, EndDuringDownloadTest,
                         ::testing::Values(EndDuringDownloadCase{"reset", false, "no"},
                                           EndDuringDownloadCase{"whenBroadcastEnds", true, "no"},
                                           EndDuringDownloadCase{"deletePlayed", false, "yes"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

TEST_F(PlayerScreenTest, TheSpeedButtonSpeedsUpTheEpisodeAndANewOneStartsAtNormalSpeed)
{
    app->state().speedRating = QStringLiteral("high");
    app->database().enablespeed = QStringLiteral("yes");
    app->loadSettings();
    openToday();
    ASSERT_TRUE(app->playerPanel()->butt1()->enabled());
    ASSERT_NE(app->player()->engine().filter(), nullptr) << "the speed path plays";
    app->shiftSpeed();
    app->shiftSpeed();
    EXPECT_EQ(app->playerPanel()->butt1label()->text(), QStringLiteral("Speed 2x"));
    EXPECT_EQ(app->player()->engine().filter()->tempo(), 2);

    app->player()->dispatchEvent(QStringLiteral("playbackcompleted"));
    EXPECT_EQ(app->playerPanel()->butt1label()->text(), QStringLiteral("Speed 1x"));
    openToday();
    ASSERT_NE(app->player()->engine().filter(), nullptr);
    EXPECT_EQ(app->player()->engine().filter()->tempo(), 1);
    app->shiftSpeed();
    EXPECT_EQ(app->player()->engine().filter()->tempo(), 1.5) << "the next tap selects 1.5x";
}
