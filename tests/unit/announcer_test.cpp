/*
 * Checks the words given to the announcer, whose last text and running count are what the tests
 * read. The parameterized suite drives the whole app through the fakes to one outcome at a time
 * and compares the text and the growth of the count. A separate test fails a row's download and
 * checks the row, the dialog and the throbber. The last test needs no app: it joins an Announcer
 * to a NoticeControl and follows the count step by step.
 */
#include "support/PlayerFixture.h"

#include "controls/Announcer.h"
#include "controls/NoticeControl.h"

#include <functional>

namespace {

using namespace Qt::StringLiterals;

// Declared ahead because Outcome takes an AnnouncerTest& while AnnouncerTest itself derives from
// WithParamInterface<Outcome>.
class AnnouncerTest;

struct Outcome
{
    const char* name;
    // Runs on the live fixture, so the members it calls have to be public.
    std::function<void(AnnouncerTest&)> happen;
    QString said;
};

// The whole app with today's feed handled: each outcome, however it comes
// about, leaves its words as the last announcement, and says them once more.
class AnnouncerTest : public PlayerFixture, public ::testing::WithParamInterface<Outcome>
{
public:
    [[nodiscard]] const Announcer& announcer() const { return *app->shell()->announcer(); }

    void play() { openToday(); }
    void playPause() { app->player()->playPause(); }
    void downloadToday()
    {
        openToday();
        app->downloadThis();
    }
    // An ASSERT in a helper leaves only the helper; the test goes on, and its own checks then run
    // on the unfinished outcome.
    void finishDownload() { ASSERT_TRUE(fakes.downloader.complete(fakes.downloader.last().id, "today audio"_ba)); }
    void failDownload() { ASSERT_TRUE(fakes.downloader.fail(fakes.downloader.last().id, {DownloadFailureKind::HttpStatus, 404})); }
    void pressDaily() { app->shell()->but4()->activate(); }
    void answerDaily(bool ok)
    {
        // Answers the latest request for the daily list, so pressDaily() has to come first.
        // Success delivers a feed with one item, which gives the list its row 0; failure is a 503
        // status.
        const auto requests = requestsTo(u"/RSS/radio/podcast/daily"_s);
        ASSERT_FALSE(requests.isEmpty());
        if (ok)
            ASSERT_TRUE(fakes.http.answer(requests.last().id, feedXml(u"Daybreak Dispatch"_s, {FeedItemSpec{}})));
        else
            ASSERT_TRUE(fakes.http.fail(requests.last().id, {HttpFailureKind::HttpStatus, 503}));
    }
    // A row's DOWNLOAD whose lookup cannot reach the server.
    void downloadRowUnreached()
    {
        pressDaily();
        answerDaily(true);
        // Row 0 exists because the feed was answered just before. The lookup is then the last HTTP
        // request, which is the one made to fail.
        app->downloadListItem(0);
        ASSERT_TRUE(fakes.http.fail(fakes.http.last().id, {HttpFailureKind::Network}));
    }
    void cancelSpeed()
    {
        // Switching speed control on raises a dialog; CANCEL is the answer that takes the switch
        // back.
        app->setSpeedControl(true);
        ASSERT_TRUE(fakes.device.dialogs().answer(u"CANCEL"_s));
    }
};

TEST_P(AnnouncerTest, AnOutcomeLeavesItsWordsWithTheAnnouncer)
{
    // The start may already have announced something, so the count is compared with its value
    // here. The text alone would not show that the words were said again.
    const int before = announcer().count();
    GetParam().happen(*this);
    EXPECT_EQ(announcer().text(), GetParam().said);
    EXPECT_GT(announcer().count(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, AnnouncerTest,
    ::testing::Values(
        Outcome{"DownloadFinished", [](AnnouncerTest& t) { t.downloadToday(); t.finishDownload(); },
                u"Download finished: Morning 'news' today"_s},
        Outcome{"DownloadFailed", [](AnnouncerTest& t) { t.downloadToday(); t.failDownload(); },
                u"Download failed: Morning 'news' today"_s},
        Outcome{"RowDownloadUnreached", [](AnnouncerTest& t) { t.downloadRowUnreached(); }, u"Download failed"_s},
        Outcome{"ListNotLoaded", [](AnnouncerTest& t) { t.pressDaily(); t.answerDaily(false); },
                u"The daily list could not be loaded. The feed server answered with an error."_s},
        Outcome{"TabChanged", [](AnnouncerTest& t) { t.pressDaily(); t.answerDaily(true); }, u"Daily tab"_s},
        Outcome{"Playing", [](AnnouncerTest& t) { t.play(); }, u"Playing"_s},
        Outcome{"Paused", [](AnnouncerTest& t) {
                    t.play();
                    t.playPause();
                }, u"Paused"_s},
        Outcome{"Resumed",
                [](AnnouncerTest& t) {
                    // Passes through Playing and Paused and ends at Playing again, so the final
                    // text has to come from the second playPause().
                    t.play();
                    t.playPause();
                    t.playPause();
                },
                u"Playing"_s},
        Outcome{"SpeedSwitchCancelled", [](AnnouncerTest& t) { t.cancelSpeed(); },
                u"Speed switch turned back off"_s}),
    [](const auto& info) { return std::string(info.param.name); });

class RowDownloadTest : public PlayerFixture
{
};

TEST_F(RowDownloadTest, ARowsDownloadThatCannotReachTheServerFailsWithItsNotice)
{
    app->shell()->but4()->activate();
    // One feed item, so that row 0 can be downloaded below.
    ASSERT_TRUE(fakes.http.answer(fakes.http.last().id, feedXml(u"Daybreak Dispatch"_s, {FeedItemSpec{}})));
    // Both failures run in the same app, so the second pass also shows that the row can be tried
    // again after the first failure.
    for (const HttpFailureKind kind : {HttpFailureKind::Network, HttpFailureKind::Timeout}) {
        SCOPED_TRACE(int(kind));
        // Dialogs pile up in posted() across the passes, so each pass counts from here and expects
        // exactly one more.
        const size_t before = fakes.device.dialogs().posted().size();
        app->downloadListItem(0);
        ASSERT_EQ(app->catalogue()->dailyList()->selectedIndex(), 0) << "the row waits";
        ASSERT_TRUE(fakes.http.fail(fakes.http.last().id, {kind}));
        EXPECT_EQ(app->catalogue()->dailyList()->selectedIndex(), -1) << "the row no longer waits";
        ASSERT_EQ(fakes.device.dialogs().posted().size(), before + 1);
        EXPECT_EQ(fakes.device.dialogs().posted().back().title, u"Download Failed!"_s);
        EXPECT_TRUE(fakes.device.dialogs().posted().back().message.startsWith(u"The server could not be reached"_s));
        EXPECT_FALSE(app->shell()->throbber()->visible());
        // Closes the notice before the next pass posts its own.
        ASSERT_TRUE(fakes.device.dialogs().answer(u"OK"_s));
    }
}

TEST(AnnouncerNotices, ANoticeIsSaidWhenItAppearsOrChangesAndNotWhenAPollTellsItAgain)
{
    Announcer announcer;
    NoticeControl notice;
    announcer.follow(&notice);
    // The steps build on one another and count is the running total, so their order matters.
    const struct
    {
        const char* step;
        std::function<void()> act;
        int count;
    } steps[] = {
        {"appears", [&] { notice.tell(u"No sound"_s, u"a"_s); }, 1},
        {"told again", [&] { notice.tell(u"No sound"_s, u"b"_s); }, 1},
        {"other heading", [&] { notice.tell(u"Connection stalled"_s, u"c"_s); }, 2},
        {"hidden", [&] { notice.hide(); }, 2},
        {"appears again", [&] { notice.tell(u"Connection stalled"_s, u"c"_s); }, 3},
    };
    // The second tell() changes only the reason, from a to b, so the count stays 1. The new
    // heading makes it 2 and hiding adds nothing. The same heading and reason after hiding then
    // make it 3, because the notice appears anew.
    for (const auto& s : steps) {
        s.act();
        EXPECT_EQ(announcer.count(), s.count) << s.step;
    }
    EXPECT_EQ(announcer.text(), u"Connection stalled. c"_s) << "the reason is said with the heading";
}

} // namespace
