/*
 * Runs the application on fake services and follows each answer through it. The today feed fills
 * the screen and the episode records; a play or download request then sends a lookup for one guid,
 * whose answer opens the player, also starts a transfer if one was asked for, or is refused. The
 * fake HTTP client holds a request until the test answers or fails it, so the busy state in
 * between can be checked. The feed request is sent by start() itself, which is why it is answered
 * before a test goes on to the lookup.
 */
#include "support/AppFixture.h"
#include "support/FeedXml.h"
#include "support/ScreenModeNames.h"

#include "platform/XmlDecoder.h"
#include "storage/BookmarkRow.h"
#include "storage/datamanager.h"
#include "storage/downloadmanager.h"

#include <QFile>

// Today's programme and the lookup in the whole application: the screens,
// tabs, downloads and player they reach through the application.
namespace {

const QString kTodayPath = QStringLiteral("/RSS/radio/podcast/today");
const QString kArchivePath = QStringLiteral("/RSS/radio/podcast/archive");

// Builds a whole feed and decodes it, so the node has the same shape as an item from a real
// answer. Everything but the guid keeps the default values of the spec.
XmlNode itemNode(const QString& guid)
{
    FeedItemSpec spec;
    spec.guid = guid;
    return XmlDecoder().decode(todayFeedXml(spec)).root.child(u"channel").child(u"item");
}

class EpisodesWiringTest : public AppFixture
{
protected:
    CORVANE_Radio_a& startAndAnswer(const FeedItemSpec& item = {})
    {
        CORVANE_Radio_a& radio = start();
        answer(kTodayPath, todayFeedXml(item));
        return radio;
    }
    // The content is a placeholder: the tests using it depend on the file's name and presence.
    void putFile(const QString& name)
    {
        QFile file(fakes.storage.directory() + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("audio");
    }
    // Goes to the latest request, so it has to follow the call that sends the lookup, with no
    // other request in between.
    void answerLookup(const FeedItemSpec& item) { ASSERT_TRUE(fakes.http.answer(fakes.http.last().id, todayFeedXml(item))); }
    // The archive tab with three entries, the play button of the middle one pressed.
    void playMiddleOfTheArchive()
    {
        app->loadArchive();
        QList<FeedItemSpec> items;
        for (const char* guid : {"A-1", "A-2", "A-3"})
            items.append(FeedItemSpec{QString::fromLatin1(guid)});
        answer(kArchivePath, feedXml(QStringLiteral("Archive"), items));
        ASSERT_EQ(app->state().mode, ScreenMode::archive);
        // Row 1 is A-2. The check of the address below makes sure its lookup is the latest
        // request, because callers answer it through last().
        app->playListItem(1);
        ASSERT_TRUE(fakes.http.last().url.path().endsWith(QStringLiteral("/guid/A-2")));
    }
    [[nodiscard]] QStringList archiveGuids() const
    {
        QStringList guids;
        for (const QVariant& row : app->catalogue()->archiveList()->rows())
            guids << row.toMap().value(QStringLiteral("guid")).toString();
        return guids;
    }
};

TEST_F(EpisodesWiringTest, TheFeedFillsTheTodayScreenAndBothRecords)
{
    CORVANE_Radio_a& radio = startAndAnswer();
    EXPECT_EQ(radio.today()->playlabel3()->text(), QStringLiteral("Morning 'news' today"));
    const EpisodeState& e = radio.episodes();
    EXPECT_EQ(e.todayGUID, QStringLiteral("DBD-20261223"));
    ASSERT_TRUE(e.todayPodcast.has_value());
    // The chosen episode is filled from the feed as well, before the user has picked anything.
    EXPECT_EQ(e.chosenPodcast.mymaintitle(), QStringLiteral("Daybreak Dispatch"));
    EXPECT_FALSE(radio.state().isBusy);
    EXPECT_FALSE(radio.shell()->throbber()->visible());
    EXPECT_FALSE(radio.state().firstLoad);
    EXPECT_TRUE(radio.shell()->but3()->selected());
    EXPECT_TRUE(radio.shell()->footer()->text().startsWith(QStringLiteral("CORVANE Radio \u00A9 ")));
    // Auto download is off: the play button and the offer to download.
    EXPECT_TRUE(radio.today()->playTodayButton()->visible());
    EXPECT_EQ(radio.today()->tdlabel()->text(), QStringLiteral("DOWNLOAD"));
    EXPECT_TRUE(radio.today()->tdownbut()->visible());
    EXPECT_TRUE(fakes.downloader.starts().isEmpty());
}

TEST_F(EpisodesWiringTest, TodaysFileOnDiskShowsDownloaded)
{
    // Named after today's guid and put in place before the feed is answered, because the label is
    // settled when the feed is handled.
    putFile(QStringLiteral("DBD-20261223.mp4"));
    CORVANE_Radio_a& radio = startAndAnswer();
    EXPECT_EQ(radio.today()->tdlabel()->text(), QStringLiteral("DOWNLOADED"));
    EXPECT_FALSE(radio.today()->tdownbut()->visible());
    EXPECT_TRUE(radio.today()->playTodayButton()->visible());
}

TEST_F(EpisodesWiringTest, AutoDownloadStartsTheTodayLoaderOrSaysWhyNot)
{
    // The two values used in this test mark the limit: 61 still starts the download, and 60 is
    // refused with a message.
    fakes.storage.setFreeMegabytes(61);
    CORVANE_Radio_a& radio = start();
    // Has to be on before the feed is answered, since handling the feed is what starts the
    // download.
    radio.setAutoDownload(true);
    answer(kTodayPath, todayFeedXml());
    ASSERT_EQ(fakes.downloader.starts().size(), 1);
    EXPECT_EQ(fakes.downloader.last().url.toString(), QStringLiteral("http://127.0.0.1:8390/audio/dbd-1.mp4"));
    EXPECT_TRUE(fakes.downloader.last().finalPath.endsWith(QStringLiteral("/DBD-20261223.mp4")));
    EXPECT_EQ(radio.shell()->footer()->text(), QStringLiteral("Auto Download In Progress!"));
    EXPECT_TRUE(radio.today()->todaydownloadbar()->visible());
    // The download state stays clear: the tabs keep working.
    EXPECT_FALSE(radio.downloads().isDownloading());
    EXPECT_FALSE(radio.state().isBusy);
    EXPECT_FALSE(radio.today()->playTodayButton()->visible());

    fakes.storage.setFreeMegabytes(60);
    // Handles the same feed again directly, without a request, to reach the decision about the
    // download a second time with less space free.
    radio.todayHandler(XmlDecoder().decode(todayFeedXml()).root);
    EXPECT_EQ(fakes.downloader.starts().size(), 1);
    EXPECT_EQ(dialogTitles(), QStringList{QStringLiteral("Auto Download Failed!")});
}

TEST_F(EpisodesWiringTest, AutoDownloadCompletesIntoABookmarkAndTheControlShowsDownloaded)
{
    CORVANE_Radio_a& radio = start();
    radio.setAutoDownload(true);
    answer(kTodayPath, todayFeedXml());
    const auto id = fakes.downloader.last().id;
    fakes.downloader.progress(id, 50, 100);
    // Lets anything the progress report has put on the clock run before the screen is read.
    fakes.clock.runPending();
    EXPECT_EQ(radio.today()->tdlabel()->text(), QStringLiteral("DOWNLOADING"));
    // 50 of 100 bytes, so the bar stands at a half.
    EXPECT_DOUBLE_EQ(radio.today()->todaydownloadbar()->fraction(), 0.5);
    fakes.downloader.complete(id, QByteArray("audio bytes"));
    fakes.clock.runPending();
    EXPECT_EQ(radio.today()->tdlabel()->text(), QStringLiteral("DOWNLOADED"));
    EXPECT_TRUE(radio.today()->playTodayButton()->visible());
    EXPECT_FALSE(radio.today()->todaydownloadbar()->visible());
    EXPECT_NE(radio.shell()->footer()->text(), QStringLiteral("Auto Download In Progress!"));
    // The finished file must also have become a bookmark, and its guid must be known without the
    // test reading the guids again.
    EXPECT_TRUE(radio.database().checkMatch(QStringLiteral("DBD-20261223")));
    EXPECT_EQ(radio.downloads().active, std::nullopt);
}

TEST_F(EpisodesWiringTest, AFailedOrForeignAnswerReleasesTheTabsAndKeepsTheScreen)
{
    FakeHttpClient& http = fakes.http;
    // A network error, a feed of another kind, an rss document without a channel, and one that is
    // cut off. Each lambda asks for last() when it is called, so it reaches the request of the
    // start() just before it.
    const std::vector<std::function<void()>> failures = {
        [&] { http.fail(http.last().id, HttpFailure{HttpFailureKind::Network, 0}); },
        [&] { http.answer(http.last().id, QByteArray("<feed><entry/></feed>")); },
        [&] { http.answer(http.last().id, QByteArray("<rss><nochannel/></rss>")); },
        [&] { http.answer(http.last().id, QByteArray("<rss><channel>")); },
    };
    for (size_t i = 0; i < failures.size(); ++i) {
        SCOPED_TRACE(i);
        // Every failure gets a newly started application, so a notice or busy state from the round
        // before cannot pass for this one's.
        CORVANE_Radio_a& radio = start();
        failures[i]();
        EXPECT_FALSE(radio.state().isBusy);
        EXPECT_FALSE(radio.shell()->throbber()->visible());
        EXPECT_EQ(radio.state().mode, ScreenMode::today);
        EXPECT_TRUE(radio.today()->todayNotice()->visible());
    }
    // The retry asks again, with the busy indicator up.
    app->retryToday();
    EXPECT_EQ(http.last().url.path(), kTodayPath);
    EXPECT_TRUE(app->state().isBusy);
    EXPECT_TRUE(app->shell()->throbber()->visible());
}

TEST_F(EpisodesWiringTest, LoadTodayShowsTheTodayScreenWithoutARequest)
{
    CORVANE_Radio_a& radio = startAndAnswer();
    // A list and then the settings are brought up, so that loadToday() has something to hide.
    radio.catalogue()->archiveList()->show();
    radio.shiftSettings();
    const qsizetype requests = fakes.http.requests().size();
    radio.loadToday();
    EXPECT_EQ(fakes.http.requests().size(), requests);
    EXPECT_FALSE(radio.shell()->settingsview()->visible());
    for (ListControl* list : radio.catalogue()->lists())
        EXPECT_FALSE(list->visible());
    EXPECT_TRUE(radio.shell()->but3()->selected());
    EXPECT_FALSE(radio.shell()->but2()->selected());
    EXPECT_FALSE(radio.state().isBusy);
}

TEST_F(EpisodesWiringTest, PlayTodayLooksUpTodaysGuidAndOpensThePlayer)
{
    CORVANE_Radio_a& radio = startAndAnswer();
    // Playing today takes two calls: this one brings up the back button, and playToday() sends the
    // lookup.
    radio.pressPlayToday();
    EXPECT_TRUE(radio.today()->buttonback()->visible());
    radio.playToday();
    EXPECT_EQ(fakes.http.last().url.toString(), QStringLiteral("http://127.0.0.1:8390/RSS/radio/podcast/guid/DBD-20261223"));
    EXPECT_EQ(radio.episodes().playMode, PlayMode::play);
    EXPECT_FALSE(radio.state().isBusy) << "the tabs stay usable while today's lookup runs";
    answerLookup({});
    // Not local, so the sound comes from the link in the answer, as the last address shows.
    EXPECT_FALSE(radio.player()->isLocal());
    EXPECT_EQ(radio.playerPanel()->tit()->text(), QStringLiteral("Daybreak Dispatch"));
    ASSERT_FALSE(fakes.audioSources.addresses().isEmpty());
    EXPECT_EQ(fakes.audioSources.addresses().last().toString(), QStringLiteral("http://127.0.0.1:8390/audio/dbd-1.mp4"));
}

// One lookup serves both purposes: its answer opens the player on the stream and starts the
// transfer. The busy state ends with the answer and does not wait for the download, which is still
// running.
TEST_F(EpisodesWiringTest, ADownloadRequestOpensThePlayerAndStartsTheDownload)
{
    startAndAnswer();
    app->requestDownload(itemNode(QStringLiteral("A-2")));
    EXPECT_TRUE(app->state().isBusy);
    EXPECT_EQ(app->episodes().playMode, PlayMode::playanddown);
    answerLookup({QStringLiteral("A-2")});
    // The flag is kept as text, so it is compared with the word and not with a bool.
    EXPECT_EQ(app->episodes().chosenPodcast.forceDownload(), QStringLiteral("true"));
    EXPECT_FALSE(app->player()->isLocal());
    EXPECT_FALSE(app->state().isBusy);
    ASSERT_EQ(fakes.downloader.starts().size(), 1);
    EXPECT_TRUE(fakes.downloader.last().finalPath.endsWith(QStringLiteral("/A-2.mp4")));
}

// Of the three answers only the link to another server takes A-2 out of the archive. The other two
// leave all three entries, and in each case the application must be free again without a dialog.
TEST_F(EpisodesWiringTest, NotPlayableEntriesLeaveTheArchive)
{
    struct Case
    {
        const char* name;
        QByteArray answer;
        QStringList left;
    };
    FeedItemSpec member{QStringLiteral("A-2")};
    // Differs from the usual links by its port, 8391 in place of 8390, and therefore counts as
    // another server.
    member.link = QStringLiteral("http://127.0.0.1:8391/audio/members-only.mp4");
    const QStringList all{QStringLiteral("A-1"), QStringLiteral("A-2"), QStringLiteral("A-3")};
    const Case cases[] = {
        {"member server", todayFeedXml(member), {QStringLiteral("A-1"), QStringLiteral("A-3")}},
        {"two or more chapters", todayFeedXml(FeedItemSpec{QStringLiteral("A-2")}), all},
        {"an answer without item", feedXml(QStringLiteral("Archive"), {}), all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startAndAnswer();
        playMiddleOfTheArchive();
        ASSERT_TRUE(fakes.http.answer(fakes.http.last().id, c.answer));
        EXPECT_EQ(archiveGuids(), c.left);
        EXPECT_TRUE(dialogTitles().isEmpty()) << "refused without a message";
        EXPECT_FALSE(app->state().isBusy);
        // Two entries left means that A-2 was removed. The selection must then be cleared, as its
        // index would now point to A-3.
        if (c.left.size() == 2) {
            EXPECT_EQ(app->catalogue()->archiveList()->rows().size(), 2);
            EXPECT_EQ(app->catalogue()->archiveList()->selectedIndex(), -1);
            EXPECT_FALSE(app->shell()->throbber()->visible());
        }
    }
}

TEST_F(EpisodesWiringTest, AFailedLookupReleasesTheTabs)
{
    startAndAnswer();
    app->requestPlay(itemNode(QStringLiteral("A-2")));
    ASSERT_TRUE(app->state().isBusy);
    fakes.http.fail(fakes.http.last().id, HttpFailure{HttpFailureKind::Timeout, 0});
    EXPECT_FALSE(app->state().isBusy);
}

TEST_F(EpisodesWiringTest, NotPlayableOnTheTodayScreenStaysThere)
{
    startAndAnswer();
    // Shown by hand, so that finding every list hidden afterwards means something.
    app->catalogue()->dailyList()->show();
    app->playToday();
    FeedItemSpec one;
    // With the default number of chapters the same answer opens the player, as an earlier test
    // shows. A single chapter is what gets it refused.
    one.chapters = 1;
    answerLookup(one);
    EXPECT_EQ(app->state().mode, ScreenMode::today);
    EXPECT_TRUE(app->shell()->but3()->selected());
    for (ListControl* list : app->catalogue()->lists())
        EXPECT_FALSE(list->visible());
    EXPECT_TRUE(app->catalogue()->todayview()->visible());
    EXPECT_FALSE(app->shell()->playerview()->visible());
}

TEST_F(EpisodesWiringTest, NotPlayableFromTheDownloadedListShowsTheListAgain)
{
    startAndAnswer();
    BookmarkRow row;
    row.guid = QStringLiteral("FIR-1");
    row.title = QStringLiteral("Talk");
    app->database().addBookmark(row);
    app->loadBookMarks();
    ASSERT_EQ(app->state().mode, ScreenMode::bookmark);
    // Selects the row first, so that the -1 below can only come from loading the list again.
    app->catalogue()->bookmarkList()->setSelectedIndex(0);
    // This is the path with a lookup, even though the guid is in the downloaded list;
    // requestLocalPlay would send no request.
    app->requestPlay(itemNode(QStringLiteral("FIR-1")));
    FeedItemSpec one;
    one.guid = QStringLiteral("FIR-1");
    one.chapters = 1;
    answerLookup(one);
    EXPECT_EQ(app->catalogue()->bookmarkList()->selectedIndex(), -1) << "the list was read again";
    EXPECT_TRUE(app->catalogue()->bookmarkList()->visible());
    EXPECT_FALSE(app->state().isBusy);
}

TEST_F(EpisodesWiringTest, PlayingADownloadSendsNoRequestAndPlaysTheFile)
{
    startAndAnswer();
    BookmarkRow row;
    row.guid = QStringLiteral("DBD-20261201");
    row.title = QStringLiteral("Stored");
    // A network address that must stay unused: the last check wants the path of the file on disk.
    row.link = QStringLiteral("http://127.0.0.1:8390/audio/dbd-1.mp4");
    row.chapterStartString = QStringLiteral("0~60");
    app->database().addBookmark(row);
    app->database().getGUIDs();
    QFile file(fakes.storage.directory() + QStringLiteral("/DBD-20261201.mp4"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file stays empty, as only its presence counts here. Its fileName() remains valid after
    // closing and is compared below.
    file.close();

    const qsizetype before = fakes.http.requests().size();
    app->requestLocalPlay(row);
    EXPECT_EQ(fakes.http.requests().size(), before);
    EXPECT_EQ(app->episodes().chosenPodcast.myguid(), QStringLiteral("DBD-20261201"));
    EXPECT_TRUE(app->player()->isLocal());
    ASSERT_FALSE(fakes.audioSources.addresses().isEmpty());
    EXPECT_EQ(fakes.audioSources.addresses().last().toLocalFile(), file.fileName());
}

} // namespace
