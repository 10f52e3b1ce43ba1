#include "support/AppFixture.h"
#include "support/FeedXml.h"

#include "platform/XmlDecoder.h"
#include "storage/datamanager.h"
#include "storage/downloadmanager.h"

#include <QFile>

namespace {

const QString kTodayPath = QStringLiteral("/RSS/radio/podcast/today");

class TodayTest : public AppFixture
{
protected:
    CORVANE_Radio_a& startAndAnswer(const FeedItemSpec& item = {})
    {
        CORVANE_Radio_a& radio = start();
        answer(kTodayPath, todayFeedXml(item));
        return radio;
    }
    void putFile(const QString& name)
    {
        QFile file(fakes.storage.directory() + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("audio");
    }
};

TEST_F(TodayTest, TheFeedFillsTheTodayScreenAndBothRecords)
{
    CORVANE_Radio_a& radio = startAndAnswer();
    EXPECT_EQ(radio.today()->playlabel3()->text(), QStringLiteral("Morning 'news' today"));
    // The light rule only: entities other than the apostrophe stay.
    EXPECT_EQ(radio.today()->todayDescription()->text(), QStringLiteral("Headlines &amp; more &quot;quoted&quot;"));
    const EpisodeState& e = radio.episodes();
    EXPECT_EQ(e.todayGUID, QStringLiteral("DBD-20261223"));
    EXPECT_EQ(e.currentGUID, e.todayGUID);
    ASSERT_TRUE(e.todayPodcast.has_value());
    EXPECT_EQ(e.chosenPodcast.mymaintitle(), QStringLiteral("Daybreak Dispatch"));
    EXPECT_EQ(e.chosenPodcast.forceDownload(), QStringLiteral("false"));
    EXPECT_TRUE(e.todayPodcast->forceDownload().isEmpty());
    EXPECT_EQ(e.todayPodcast->chapterStartString(), QStringLiteral("0~120~240"));
    EXPECT_FALSE(radio.state().isBusy);
    EXPECT_FALSE(radio.shell()->throbber()->visible());
    EXPECT_FALSE(radio.state().firstLoad);
    EXPECT_EQ(radio.shell()->but3()->mode(), QStringLiteral("selected"));
    // Auto download is off: the play button and the offer to download.
    EXPECT_TRUE(radio.today()->playTodayButton()->visible());
    EXPECT_EQ(radio.today()->tdlabel()->text(), QStringLiteral("DOWNLOAD"));
    EXPECT_TRUE(radio.today()->tdownbut()->visible());
    EXPECT_TRUE(radio.today()->tdownloadbar()->visible());
    EXPECT_TRUE(fakes.downloader.starts().isEmpty());
}

TEST_F(TodayTest, TodaysFileOnDiskShowsDownloaded)
{
    putFile(QStringLiteral("DBD-20261223.mp4"));
    CORVANE_Radio_a& radio = startAndAnswer();
    EXPECT_EQ(radio.today()->tdlabel()->text(), QStringLiteral("DOWNLOADED"));
    EXPECT_FALSE(radio.today()->tdownbut()->visible());
    EXPECT_FALSE(radio.today()->tdownloadbar()->visible());
    EXPECT_TRUE(radio.today()->playTodayButton()->visible());
}

struct AutoCase
{
    const char* name;
    double freeMb;
    bool connected;
    bool starts;
    const char* dialog; // expected message start, or nullptr
};

TEST_F(TodayTest, AutoDownloadDecisions)
{
    const AutoCase cases[] = {
        {"61 MB online", 61, true, true, nullptr},
        {"exactly 60 MB", 60, true, false, "Your auto download of today's podcast could not be downloaded because you are low on disk space."},
        {"offline", 500, false, false, "Your auto download of today's podcast could not be downloaded because you have no active connection."},
    };
    for (const AutoCase& c : cases) {
        SCOPED_TRACE(c.name);
        fakes.storage.setFreeMegabytes(c.freeMb);
        fakes.device.reachability().setReachable(c.connected);
        const qsizetype starts = fakes.downloader.starts().size();
        const size_t dialogs = fakes.device.dialogs().posted().size();
        CORVANE_Radio_a& radio = start();
        radio.settings()->adToggle()->setOn(true);
        // Offline the start sends no today request; the feed can still arrive later.
        radio.todayHandler(XmlDecoder().decode(todayFeedXml()).root);
        EXPECT_EQ(fakes.downloader.starts().size() - starts, c.starts ? 1 : 0);
        const auto& posted = fakes.device.dialogs().posted();
        if (c.starts) {
            EXPECT_EQ(fakes.downloader.last().url.toString(), QStringLiteral("http://127.0.0.1:8390/audio/dbd-1.mp4"));
            EXPECT_TRUE(fakes.downloader.last().finalPath.endsWith(QStringLiteral("/DBD-20261223.mp4")));
            EXPECT_EQ(radio.shell()->footer()->text(), QStringLiteral("Auto Download In Progress!"));
            EXPECT_TRUE(radio.today()->todaydownloadbar()->visible());
            // The download state stays clear: the tabs keep working.
            EXPECT_FALSE(radio.downloads().isDownloading());
            EXPECT_FALSE(radio.state().isBusy);
        } else {
            ASSERT_GT(posted.size(), dialogs);
            EXPECT_EQ(posted.back().title, QStringLiteral("Auto Download Failed!"));
            EXPECT_TRUE(posted.back().message.startsWith(QLatin1String(c.dialog))) << qPrintable(posted.back().message);
        }
        // A running auto download shows its progress; one that did not start leaves PLAY and DOWNLOAD to press.
        EXPECT_EQ(radio.today()->playTodayButton()->visible(), !c.starts);
        EXPECT_EQ(radio.today()->tdownbut()->visible(), !c.starts);
    }
}

TEST_F(TodayTest, OnlyTheFirstFeedStartsAnAutoDownloadButLowSpaceWarnsEveryTime)
{
    CORVANE_Radio_a& radio = start();
    radio.settings()->adToggle()->setOn(true);
    answer(kTodayPath, todayFeedXml());
    ASSERT_EQ(fakes.downloader.starts().size(), 1);
    radio.todayHandler(XmlDecoder().decode(todayFeedXml()).root);
    EXPECT_EQ(fakes.downloader.starts().size(), 1);

    fakes.storage.setFreeMegabytes(10);
    radio.todayHandler(XmlDecoder().decode(todayFeedXml()).root);
    radio.todayHandler(XmlDecoder().decode(todayFeedXml()).root);
    EXPECT_EQ(dialogTitles(), (QStringList{QStringLiteral("Auto Download Failed!"), QStringLiteral("Auto Download Failed!")}));
}

TEST_F(TodayTest, AutoDownloadCompletesIntoABookmarkAndTheControlShowsDownloaded)
{
    CORVANE_Radio_a& radio = start();
    radio.settings()->adToggle()->setOn(true);
    answer(kTodayPath, todayFeedXml());
    const auto id = fakes.downloader.last().id;
    fakes.downloader.progress(id, 50, 100);
    fakes.clock.runPending();
    EXPECT_EQ(radio.today()->tdlabel()->text(), QStringLiteral("DOWNLOADING"));
    EXPECT_DOUBLE_EQ(radio.today()->todaydownloadbar()->fraction(), 0.5);
    fakes.downloader.complete(id, QByteArray("audio bytes"));
    fakes.clock.runPending();
    EXPECT_EQ(radio.today()->tdlabel()->text(), QStringLiteral("DOWNLOADED"));
    EXPECT_TRUE(radio.today()->playTodayButton()->visible());
    EXPECT_FALSE(radio.today()->todaydownloadbar()->visible());
    EXPECT_NE(radio.shell()->footer()->text(), QStringLiteral("Auto Download In Progress!"));
    EXPECT_TRUE(radio.database().checkMatch(QStringLiteral("DBD-20261223")));
    EXPECT_EQ(radio.downloads().active, std::nullopt);
}

TEST_F(TodayTest, AFeedWithoutItemOnlyClearsTheBusyState)
{
    CORVANE_Radio_a& radio = start();
    answer(kTodayPath, feedXml(QStringLiteral("Daybreak Dispatch"), {}));
    EXPECT_FALSE(radio.state().isBusy);
    EXPECT_FALSE(radio.shell()->throbber()->visible());
    EXPECT_FALSE(radio.state().firstLoad);
    EXPECT_FALSE(radio.episodes().todayPodcast.has_value());
    EXPECT_TRUE(radio.today()->playlabel3()->text().isEmpty());
}

TEST_F(TodayTest, AFailedOrForeignAnswerReleasesTheTabsAndKeepsTheScreen)
{
    FakeHttpClient& http = fakes.http;
    const std::vector<std::function<void()>> failures = {
        [&] { http.fail(http.last().id, HttpFailure{HttpFailureKind::Network, 0}); },
        [&] { http.answer(http.last().id, QByteArray("<feed><entry/></feed>")); },
        [&] { http.answer(http.last().id, QByteArray("<rss><nochannel/></rss>")); },
        [&] { http.answer(http.last().id, QByteArray("<rss><channel>")); },
    };
    for (size_t i = 0; i < failures.size(); ++i) {
        SCOPED_TRACE(i);
        CORVANE_Radio_a& radio = start();
        failures[i]();
        EXPECT_FALSE(radio.state().isBusy);
        EXPECT_FALSE(radio.shell()->throbber()->visible());
        EXPECT_EQ(radio.state().mode, QStringLiteral("today"));
    }
}

TEST_F(TodayTest, LoadTodayShowsTheTodayScreenWithoutARequest)
{
    CORVANE_Radio_a& radio = startAndAnswer();
    radio.catalogue()->archiveList()->show();
    radio.shiftSettings();
    const qsizetype requests = fakes.http.requests().size();
    radio.loadToday();
    EXPECT_EQ(fakes.http.requests().size(), requests);
    EXPECT_FALSE(radio.shell()->settingsview()->visible());
    for (ListControl* list : radio.catalogue()->lists())
        EXPECT_FALSE(list->visible());
    EXPECT_EQ(radio.shell()->but3()->mode(), QStringLiteral("selected"));
    EXPECT_EQ(radio.shell()->but2()->mode(), QStringLiteral("unselected"));
    EXPECT_FALSE(radio.state().isBusy);
}

TEST_F(TodayTest, PlayTodayAlwaysLooksUpTodaysGuid)
{
    CORVANE_Radio_a& radio = startAndAnswer();
    radio.pressPlayToday();
    EXPECT_TRUE(radio.today()->buttonback()->visible());
    radio.playToday();
    EXPECT_EQ(fakes.http.last().url.toString(), QStringLiteral("http://127.0.0.1:8390/RSS/radio/podcast/guid/DBD-20261223"));
    EXPECT_EQ(radio.episodes().playMode, QStringLiteral("play"));
    EXPECT_FALSE(radio.state().isBusy) << "the tabs stay usable while today's lookup runs";
}

} // namespace
