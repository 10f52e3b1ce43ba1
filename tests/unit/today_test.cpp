/*
 * Follows today's programme from the request to the screen, with a fake HTTP client and a fake
 * host in place of the real ones. A good answer is decoded and handed to todayHandler, which fills
 * the today screen and the episode records, ends the busy state and settles the download controls.
 * A failed answer also ends the busy state, but shows a notice if no programme is on the screen
 * yet. The host lists the calls it receives in order in steps; its firstFeed flag limits auto
 * downloads to the first feed, and its busy and downloading flags hold back a retry.
 */
#include "support/EpisodesFixture.h"

namespace {

// The guid of the item in the fixture's feed; it ties together the records, the file on disk and
// the lookup address.
const QString kTodayGuid = QStringLiteral("DBD-20261223");

using TodayTest = EpisodesFixture;

// Covers the plain case with auto download off: texts, both records, the order of the host calls
// and the controls left for the user.
TEST_F(TodayTest, TheFeedFillsTheTodayScreenAndBothRecords)
{
    host.busy = host.throbber = true; // as start-up leaves them
    feedToday();
    EXPECT_EQ(http.requests().first().url.toString(), QStringLiteral("http://127.0.0.1:8390/RSS/radio/podcast/today"));
    EXPECT_EQ(today.playlabel3()->text(), QStringLiteral("Morning 'news' today"));
    // The light rule only: entities other than the apostrophe stay.
    EXPECT_EQ(today.todayDescription()->text(), QStringLiteral("Headlines &amp; more &quot;quoted&quot;"));
    const EpisodeState& e = episodes();
    EXPECT_EQ(e.todayGUID, kTodayGuid);
    // Right after the feed, today's episode is also the current one.
    EXPECT_EQ(e.currentGUID, e.todayGUID);
    ASSERT_TRUE(e.todayPodcast.has_value());
    EXPECT_EQ(e.chosenPodcast.mymaintitle(), QStringLiteral("Daybreak Dispatch"));
    // The two records are filled differently: the chosen episode carries an explicit "false",
    // while today's own record leaves the field empty.
    EXPECT_EQ(e.chosenPodcast.forceDownload(), QStringLiteral("false"));
    EXPECT_TRUE(e.todayPodcast->forceDownload().isEmpty());
    // The start times of the chapters, joined by tildes.
    EXPECT_EQ(e.todayPodcast->chapterStartString(), QStringLiteral("0~120~240"));
    EXPECT_EQ(footer.text(), QStringLiteral("CORVANE Radio (c)"));
    EXPECT_FALSE(host.busy);
    EXPECT_FALSE(host.throbber);
    // The flag drops once a feed has been handled, so a later feed no longer counts as the first.
    EXPECT_FALSE(host.firstFeed);
    // The old chapter list goes first; the tab is marked since the today screen shows.
    EXPECT_EQ(host.steps, (QStringList{QStringLiteral("emptyChapterArray"), QStringLiteral("endRequest"),
                                       QStringLiteral("markTodayTab"), QStringLiteral("clearDownloadState")}));
    // Auto download is off: the play button and the offer to download.
    EXPECT_TRUE(today.playTodayButton()->visible());
    EXPECT_EQ(today.tdlabel()->text(), QStringLiteral("DOWNLOAD"));
    EXPECT_TRUE(today.tdownbut()->visible());
    EXPECT_TRUE(today.tdownloadbar()->visible());
    EXPECT_TRUE(host.autoDownloads.isEmpty());
}

TEST_F(TodayTest, AFeedOnAnotherScreenLeavesTheTabsAlone)
{
    // The records are still updated on another screen; only the marking of the tab depends on what
    // is shown.
    host.shownMode = ScreenMode::archive;
    feedToday();
    EXPECT_FALSE(host.steps.contains(QStringLiteral("markTodayTab")));
    EXPECT_EQ(episodes().todayGUID, kTodayGuid);
}

TEST_F(TodayTest, TodaysFileOnDiskShowsDownloaded)
{
    // The file is looked up by guid, so it must be listed before the feed arrives and the state is
    // chosen.
    host.downloadedFiles << kTodayGuid;
    feedToday();
    EXPECT_EQ(today.tdlabel()->text(), QStringLiteral("DOWNLOADED"));
    EXPECT_FALSE(today.tdownbut()->visible());
    EXPECT_FALSE(today.tdownloadbar()->visible());
    EXPECT_TRUE(today.playTodayButton()->visible());
}

// One call sets the label, the button and the bar together. Only "DOWNLOAD" shows the last two;
// the other states hide them.
TEST_F(TodayTest, TheDownloadControlOffersADownloadOnlyInItsDownloadState)
{
    const std::pair<const char*, bool> states[] = {{"DOWNLOAD", true}, {"DOWNLOADING", false}, {"DOWNLOADED", false}};
    for (const auto& [state, offered] : states) {
        SCOPED_TRACE(state);
        today.setTodayControl(QLatin1String(state));
        EXPECT_EQ(today.tdlabel()->text(), QLatin1String(state));
        EXPECT_EQ(today.tdownbut()->visible(), offered);
        EXPECT_EQ(today.tdownloadbar()->visible(), offered);
    }
}

// One row of the auto download table. The fake host answers the question about space with a plain
// flag, so the sizes in the row names are labels and no size is measured here.
struct AutoCase
{
    const char* name;
    bool room;
    bool connected;
    bool starts;
    const char* dialog; // expected message start, or nullptr
};

TEST_F(TodayTest, AutoDownloadDecisions)
{
    const AutoCase cases[] = {
        {"61 MB online", true, true, true, nullptr},
        {"exactly 60 MB", false, true, false, "Your auto download of today's podcast could not be downloaded because you are low on disk space."},
        {"offline", true, false, false, "Your auto download of today's podcast could not be downloaded because you have no active connection."},
    };
    for (const AutoCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh host brings firstFeed back and empties the recorded downloads and dialogs.
        // Without it the second and third rows would not count as first feeds.
        host = FakeEpisodesHost{};
        // The screen outlives the rows, so both buttons are hidden first; if they are visible
        // afterwards, this row's feed has shown them.
        today.playTodayButton()->hide();
        today.tdownbut()->hide();
        host.autoDownload = true;
        host.room = c.room;
        host.connected = c.connected;
        fonts.setUserbodyfont(20);
        feedToday();
        EXPECT_EQ(host.autoDownloads.size(), c.starts ? 1 : 0);
        if (c.starts) {
            EXPECT_EQ(host.autoDownloads.first().link, QStringLiteral("http://127.0.0.1:8390/audio/dbd-1.mp4"));
            EXPECT_EQ(host.autoDownloads.first().guid, kTodayGuid);
            EXPECT_EQ(footer.text(), QStringLiteral("Auto Download In Progress!"));
            EXPECT_EQ(footer.fontSize(), 14);
            EXPECT_TRUE(today.todaydownloadbar()->visible());
            // The download state stays clear: the tabs keep working.
            EXPECT_FALSE(host.downloading);
            EXPECT_FALSE(host.busy);
            EXPECT_TRUE(host.dialogs.isEmpty());
        } else {
            // A refused auto download is reported exactly once, and the reason in the message
            // tells low space from a missing connection.
            ASSERT_EQ(host.dialogs.size(), 1);
            EXPECT_EQ(host.dialogs.back().title, QStringLiteral("Auto Download Failed!"));
            EXPECT_TRUE(host.dialogs.back().message.startsWith(QLatin1String(c.dialog))) << qPrintable(host.dialogs.back().message);
        }
        // A running auto download shows its progress; one that did not start leaves PLAY and DOWNLOAD to press.
        EXPECT_EQ(today.playTodayButton()->visible(), !c.starts);
        EXPECT_EQ(today.tdownbut()->visible(), !c.starts);
        // Hidden again so that the bar shown by the first row does not carry over into the next.
        today.todaydownloadbar()->hide();
    }
}

// Two separate rules meet here: the start of a download is tied to the first feed, while the space
// warning is repeated with each feed.
TEST_F(TodayTest, OnlyTheFirstFeedStartsAnAutoDownloadButLowSpaceWarnsEveryTime)
{
    host.autoDownload = true;
    feedToday();
    ASSERT_EQ(host.autoDownloads.size(), 1);
    // Calls the handler directly with a decoded feed, so a second feed arrives without another
    // request.
    programme.todayHandler(XmlDecoder().decode(todayFeedXml()).root);
    EXPECT_EQ(host.autoDownloads.size(), 1);

    host.room = false;
    programme.todayHandler(XmlDecoder().decode(todayFeedXml()).root);
    programme.todayHandler(XmlDecoder().decode(todayFeedXml()).root);
    // Both feeds after the space ran out warn, although neither was the first: one dialog each.
    ASSERT_EQ(host.dialogs.size(), 2);
    EXPECT_EQ(host.dialogs[0].title, QStringLiteral("Auto Download Failed!"));
    EXPECT_EQ(host.dialogs[1].title, QStringLiteral("Auto Download Failed!"));
}

// A channel without an item is still a valid feed. It counts as the first one and shows no notice,
// but it leaves the records, the texts and the chapter list as they were.
TEST_F(TodayTest, AFeedWithoutItemOnlyClearsTheBusyState)
{
    host.busy = host.throbber = true;
    programme.requestToday();
    answerLast(feedXml(QStringLiteral("Daybreak Dispatch"), {}));
    EXPECT_FALSE(host.busy);
    EXPECT_FALSE(host.throbber);
    EXPECT_FALSE(host.firstFeed);
    EXPECT_FALSE(episodes().todayPodcast.has_value());
    EXPECT_TRUE(today.playlabel3()->text().isEmpty());
    EXPECT_FALSE(host.steps.contains(QStringLiteral("emptyChapterArray")));
    EXPECT_FALSE(today.playTodayButton()->visible());
}

TEST_F(TodayTest, AFailedOrForeignAnswerReleasesTheTabsAndSaysWhatFailed)
{
    // Any address other than the demo one will do: a network failure at the demo address has its
    // own text, checked in the next test.
    config.feedServerBase = QStringLiteral("https://feeds.example");
    struct Case
    {
        // Held as a function because the request it answers does not exist until requestToday has
        // run; http.last() is looked up at that moment.
        std::function<void()> outcome;
        const char* said;
    };
    const Case cases[] = {
        {[&] { http.fail(http.last().id, HttpFailure{HttpFailureKind::Network, 0}); }, "The feed server could not be reached."},
        {[&] { http.fail(http.last().id, HttpFailure{HttpFailureKind::HttpStatus, 503}); }, "The feed server answered with an error."},
        {[&] { http.fail(http.last().id, HttpFailure{HttpFailureKind::Timeout, 0}); }, "The feed server did not answer in time."},
        {[&] { http.answer(http.last().id, QByteArray("<feed><entry/></feed>")); }, "The feed server sent something that is not a programme feed."},
        {[&] { http.answer(http.last().id, QByteArray("<rss><nochannel/></rss>")); }, "The feed server sent something that is not a programme feed."},
        {[&] { http.answer(http.last().id, QByteArray("<rss><channel>")); }, "The feed server sent something that is not a programme feed."},
        {[&] { http.fail(http.last().id, HttpFailure{HttpFailureKind::UnsupportedUrl, 0}); }, "The feed server's address cannot be used."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        host.busy = host.throbber = true;
        programme.requestToday();
        // From the second row on, the notice of the row before is still up at this point, so this
        // shows that the request itself hides it.
        EXPECT_FALSE(today.todayNotice()->visible()) << "a new request hides the last failure";
        c.outcome();
        EXPECT_FALSE(host.busy);
        EXPECT_FALSE(host.throbber);
        EXPECT_TRUE(today.todayNotice()->visible());
        EXPECT_EQ(today.todayNotice()->heading(), QStringLiteral("Today's programme could not be loaded"));
        EXPECT_EQ(today.todayNotice()->text(), QLatin1String(c.said));
        // Unlike a feed without an item, a failure leaves the flag set, so the first good feed
        // afterwards can still start an auto download.
        EXPECT_TRUE(host.firstFeed) << "no feed was handled";
    }
}

// The fixture's default address is the demo one. There a network failure is answered with setup
// help, naming the settings file, its key and the command line option.
TEST_F(TodayTest, TheDemoAddressUnreachableSaysNoPublisherIsSetAndHowToSetOne)
{
    programme.requestToday();
    http.fail(http.last().id, HttpFailure{HttpFailureKind::Network, 0});
    const QString said = today.todayNotice()->text();
    EXPECT_TRUE(said.startsWith(QStringLiteral("No publisher is set up, and the demo publisher is not running"))) << qPrintable(said);
    for (const char* how : {"~/.config/corvane-radio/corvane-radio.ini", "feedServerBase=", "--feed-server"})
        EXPECT_TRUE(said.contains(QLatin1String(how))) << how;

    // A demo address that answers wrongly is a publisher's fault, not a missing one.
    programme.requestToday();
    http.fail(http.last().id, HttpFailure{HttpFailureKind::HttpStatus, 503});
    EXPECT_EQ(today.todayNotice()->text(), QStringLiteral("The feed server answered with an error."));
}

// The notice is for an empty screen only. The second half then tries a retry under each blocking
// flag alone before trying it with both clear.
TEST_F(TodayTest, AFailureKeepsTheProgrammeShownAndRetryWaitsForTheTabs)
{
    feedToday();
    programme.requestToday();
    http.fail(http.last().id, HttpFailure{HttpFailureKind::Network, 0});
    EXPECT_FALSE(today.todayNotice()->visible()) << "today's programme stays on the screen";
    EXPECT_EQ(today.playlabel3()->text(), QStringLiteral("Morning 'news' today"));

    // Counted after the failed request, so a retry that is held back leaves the number unchanged.
    const qsizetype requests = http.requests().size();
    host.downloading = true;
    programme.retryToday();
    host.downloading = false;
    host.busy = true;
    programme.retryToday();
    EXPECT_EQ(http.requests().size(), requests) << "no retry while a request or a download runs";
    host.busy = false;
    programme.retryToday();
    ASSERT_EQ(http.requests().size(), requests + 1);
    EXPECT_EQ(http.last().url.path(), QStringLiteral("/RSS/radio/podcast/today"));
    // An accepted retry sets the busy state again, just as a first request does.
    EXPECT_TRUE(host.busy);
    EXPECT_TRUE(host.throbber);
}

// Going back to the today screen reuses what the last feed left there.
TEST_F(TodayTest, LoadTodayShowsTheTodayScreenWithoutARequest)
{
    feedToday();
    host.steps.clear();
    const qsizetype requests = http.requests().size();
    programme.loadToday();
    EXPECT_EQ(http.requests().size(), requests);
    // The switch is asked for first, because its answer decides whether the other two steps happen
    // at all.
    EXPECT_EQ(host.steps, (QStringList{QStringLiteral("switchToToday"), QStringLiteral("showTodayScreen"),
                                       QStringLiteral("endRequest")}));
    EXPECT_FALSE(host.busy);

    // A tab that may not switch changes nothing.
    host.steps.clear();
    host.downloading = true;
    programme.loadToday();
    // With a download running the host refuses the switch, so the list ends after that one call.
    EXPECT_EQ(host.steps, QStringList{QStringLiteral("switchToToday")});
}

// Playing goes through a lookup by guid, even though today's feed has already been received; the
// last part of the address is the guid that the feed stored.
TEST_F(TodayTest, PlayTodayAlwaysLooksUpTodaysGuid)
{
    feedToday();
    programme.pressPlayToday();
    EXPECT_TRUE(today.buttonback()->visible());
    // Set on purpose, so that the false expected below can only come from playToday clearing it.
    host.busy = true;
    programme.playToday();
    EXPECT_EQ(http.last().url.toString(), QStringLiteral("http://127.0.0.1:8390/RSS/radio/podcast/guid/DBD-20261223"));
    EXPECT_EQ(episodes().playMode, PlayMode::play);
    EXPECT_FALSE(host.busy) << "the tabs stay usable while today's lookup runs";
}

} // namespace
