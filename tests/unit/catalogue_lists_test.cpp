/*
 * Drives the catalogue lists from outside: a test presses a tab, hands the recorded request an
 * answer or a failure, and reads the outcome from the controls, the held items and a fake host.
 * The host is the state they share: it grants or refuses the tab switch, carries the busy flag,
 * knows the stored downloads and notes what the rows ask for. A press has to come before its
 * answer, because answers go to the newest request for a path. The parameterized tests run the
 * same steps for the daily, Fireside and archive lists, which part ways in how they treat
 * downloads on a visit.
 */
#include "support/FeedXml.h"
#include "support/ScreenModeNames.h"

#include "app/Config.h"
#include "catalogue/CatalogueLists.h"
#include "catalogue/CatalogueListsHost.h"
#include "controls/CatalogueControls.h"
#include "controls/ShellControls.h"
#include "platform/doubles/FakeHttpClient.h"
#include "platform/doubles/FakeScreen.h"
#include "platform/XmlDecoder.h"

#include <QSet>

#include <functional>
#include <gtest/gtest.h>

namespace {

// The application as the lists see it: a tab switch that refuses while
// busy, the screen mode, the connection, the lookups asked for and the
// downloads stored.
class FakeListsHost final : public CatalogueListsHost
{
public:
    // A granted tab switch sets it and nothing in this fake clears it unasked, so finding it false
    // after an answer shows that the lists called setBusy(false).
    bool busy = false;
    // Decides what a failed list does: online it takes the screen empty with its notice, offline
    // it stays hidden behind the downloaded list.
    bool connected = true;
    ScreenMode shownMode = ScreenMode::today;
    // Written by the tab switch and by markListTab alike, so a test sets it back to null after a
    // press to see whether the answer marks the tab too.
    TabButton* marked = nullptr;
    // GUIDs in the order the rows asked for them. The fake runs no lookup, so a test reports the
    // end of one itself, through removeChosenRow.
    QStringList played;
    QStringList downloaded;
    // Counts the calls to readDownloadedGuids alone; storeDownload refreshes the same snapshot
    // without adding to it.
    int guidReads = 0;
    int todayLoads = 0;
    int downloadedLoads = 0;

    // A download stored re-reads the database's GUIDs; its file may be gone since.
    void storeDownload(const QString& guid, bool withFile)
    {
        m_database << guid;
        m_guidsRead = m_database;
        if (withFile)
            m_files << guid;
    }

    bool switchFeedTab(ScreenMode mode, TabButton* tab) override
    {
        // A refusal returns before the mode and the mark are touched, so a refused press leaves
        // the screen's state as it was.
        if (busy)
            return false;
        busy = true;
        shownMode = mode;
        marked = tab;
        return true;
    }
    void markListTab(TabButton* tab) override { marked = tab; }
    ScreenMode mode() const override { return shownMode; }
    void setMode(ScreenMode mode) override { shownMode = mode; }
    void setBusy(bool isBusy) override { busy = isBusy; }
    bool isConnected() const override { return connected; }
    void playEpisode(const XmlNode& item) override { played << item.child(u"guid").text(); }
    void downloadEpisode(const XmlNode& item) override { downloaded << item.child(u"guid").text(); }
    // Refreshes the snapshot that isStoredDownload answers from. hasDownloadedFile looks at
    // m_files directly and needs no such read.
    void readDownloadedGuids() override
    {
        ++guidReads;
        m_guidsRead = m_database;
    }
    bool isStoredDownload(const QString& guid) const override { return m_guidsRead.contains(guid); }
    bool hasDownloadedFile(const QString& guid) const override { return m_files.contains(guid); }
    void loadTodayScreen() override { ++todayLoads; }
    void loadDownloadedList() override { ++downloadedLoads; }
    QHash<QString, Heard> heardAll() const override { return heard; }

    QHash<QString, Heard> heard;

private:
    // The GUIDs stored so far, with or without a file. They reach isStoredDownload by way of
    // m_guidsRead.
    QSet<QString> m_database;
    QSet<QString> m_guidsRead;
    QSet<QString> m_files;
};

// The lists on the doubles, with their controls and a fake host.
class ListsFixture : public ::testing::Test
{
protected:
    // These five are handed to the lists object below, so they stand before it: members are built
    // in the order they are declared and destroyed in reverse.
    FakeHttpClient http;
    FakeScreen screen;
    CatalogueControls controls;
    ShellControls shell;
    FakeListsHost host;
    // A publisher of its own: the demo address unreachable reads otherwise (the today tests).
    CatalogueLists lists{http, screen, configured(), controls, shell, host};
    // Runs while the fixture's members are still being initialised; being static, it cannot touch
    // one that is not built yet.
    static Config configured()
    {
        Config config;
        config.feedServerBase = QStringLiteral("https://feeds.example");
        return config;
    }

    [[nodiscard]] QList<FakeHttpClient::Request> requestsTo(const QString& path) const { return http.requestsTo(path); }
    // Answers the newest request for the path, so after a second fetch it is the second request
    // that gets the reply. A failed ASSERT leaves this helper but not the test that called it.
    void answer(const QString& path, const QByteArray& xml)
    {
        const auto requests = requestsTo(path);
        ASSERT_FALSE(requests.isEmpty()) << qPrintable(path);
        ASSERT_TRUE(http.answer(requests.last().id, xml)) << qPrintable(path);
    }
};

using IconCountTest = ListsFixture;
using ScreenTableTest = ListsFixture;

TEST_F(IconCountTest, TheThrobberHidesOnTheLastRowOfTheList)
{
    // A list of five rows, twice: the count starts afresh with each list.
    for (int list = 0; list < 2; ++list) {
        shell.throbber()->show();
        lists.resetRowCount(5);
        for (int row = 1; row <= 4; ++row) {
            lists.setOneReady();
            EXPECT_TRUE(shell.throbber()->visible()) << row;
        }
        // The fifth report of five: the throbber goes and both counters are back at 0, so the
        // second pass starts from the same state as the first.
        lists.setOneReady();
        EXPECT_FALSE(shell.throbber()->visible());
        EXPECT_EQ(lists.hold(), 0);
        EXPECT_EQ(lists.mastercount(), 0);
    }
    // Late reports count from 0 again and hide nothing.
    shell.throbber()->show();
    lists.setOneReady();
    EXPECT_TRUE(shell.throbber()->visible());
}

TEST_F(ScreenTableTest, EveryTabHasItsScreenAndTheOtherTwoScreensLoadThroughTheApp)
{
    const ScreenTable& screens = lists.screens();
    // Five entries, and the loop below finds one for each of five different modes, so no mode can
    // have a second entry.
    ASSERT_EQ(screens.entries().size(), 5);
    // One screen for each mode: the settings panel is none of them.
    for (const ScreenMode mode :
         {ScreenMode::bookmark, ScreenMode::today, ScreenMode::daily, ScreenMode::fireside, ScreenMode::archive}) {
        ASSERT_NE(screens.find(mode), nullptr) << mode;
        EXPECT_EQ(screens.find(mode)->mode, mode);
    }
    EXPECT_EQ(screens.find(ScreenMode::bookmark)->list, controls.bookmarkList());
    EXPECT_EQ(screens.find(ScreenMode::today)->list, nullptr);
    // The flag has to hold for exactly daily, fireside and archive; today has no list control and
    // the bookmarks are not a fetched feed.
    for (const ScreenEntry& entry : screens.entries())
        EXPECT_EQ(entry.isCatalogue(), entry.mode != ScreenMode::today && entry.mode != ScreenMode::bookmark)
            << entry.mode;
    // Both tabs hand over to the host, which merely counts the calls, so no request may come from
    // the lists themselves.
    shell.but1()->activate();
    shell.but3()->activate();
    EXPECT_EQ(host.downloadedLoads, 1);
    EXPECT_EQ(host.todayLoads, 1);
    EXPECT_TRUE(http.requests().isEmpty());
}

// What differs between the three lists. The pointers to members let one test body reach the right
// control and notice.
struct ListCase
{
    const char* name;
    HeldList list;
    const char* path;
    ScreenMode mode;
    // A getter and not a control, because the parameters are made before a fixture, and with it
    // its controls, exists.
    ListControl* (CatalogueControls::*control)() const;
    // Its marks use the downloads as they are now.
    bool freshMarks;
    NoticeControl* (CatalogueControls::*notice)() const;
    // The heading names the list that failed; the text under it depends on the kind of failure and
    // is the same for all three lists.
    const char* failedHeading;
};

class CatalogueListsTest : public ListsFixture, public ::testing::WithParamInterface<ListCase>
{
protected:
    [[nodiscard]] ListControl* list() const { return (controls.*GetParam().control)(); }
    // Dereferences the result of find() unchecked. That relies on an entry for each mode, which
    // ScreenTableTest asserts.
    [[nodiscard]] const ScreenEntry& screenShown() const { return *lists.screens().find(GetParam().mode); }
    [[nodiscard]] QString path() const { return QString::fromLatin1(GetParam().path); }
    [[nodiscard]] NoticeControl* notice() const { return (controls.*GetParam().notice)(); }
    // The list's tab is pressed.
    void press() const { screenShown().tab->activate(); }
    // E-1 becomes row 0 and E-2 row 1, and the tests count on those places. The channel is titled
    // Fireside whichever list asks, so that is the main title expected of the daily list and the
    // archive as well.
    [[nodiscard]] static QByteArray twoItems()
    {
        FeedItemSpec first;
        first.guid = QStringLiteral("E-1");
        FeedItemSpec second;
        second.guid = QStringLiteral("E-2");
        return feedXml(QStringLiteral("Fireside"), {first, second});
    }
    // Reads the marks as the rows show them, as the strings "true" and "false", in row order.
    [[nodiscard]] QStringList marks() const
    {
        QStringList out;
        for (const QVariant& row : list()->rows())
            out << row.toMap().value(QStringLiteral("isDownloaded")).toString();
        return out;
    }
    // Reads the items the lists hold and not the rows on show, so a test can check that both lose
    // the same episode.
    [[nodiscard]] QStringList heldGuids() const
    {
        QStringList guids;
        for (const CatalogueItem& entry : lists.items(GetParam().list))
            guids << entry.item.child(u"guid").text();
        return guids;
    }
};

TEST_P(CatalogueListsTest, TheFirstVisitFetchesAndTheNextShowsWhatIsHeld)
{
    const ListCase& c = GetParam();
    EXPECT_EQ(screenShown().list, list());
    EXPECT_EQ(screenShown().held, c.list);
    shell.throbber()->show(); // as the tab switch shows it
    controls.bookmarkList()->show(); // what was showing stays until the answer
    press();
    ASSERT_EQ(requestsTo(path()).size(), 1);
    EXPECT_TRUE(host.busy);
    EXPECT_TRUE(shell.throbber()->visible());
    EXPECT_TRUE(controls.bookmarkList()->visible());

    // The switch has marked the tab already. Clearing the mark lets the check below see the one
    // that the answer makes.
    host.marked = nullptr;
    answer(path(), twoItems());
    EXPECT_FALSE(host.busy);
    EXPECT_EQ(host.mode(), c.mode);
    EXPECT_EQ(host.marked, screenShown().tab);
    EXPECT_FALSE(shell.throbber()->visible()) << "every row's picture is there";
    EXPECT_TRUE(list()->visible());
    EXPECT_FALSE(controls.bookmarkList()->visible());
    EXPECT_EQ(heldGuids(), (QStringList{QStringLiteral("E-1"), QStringLiteral("E-2")}));
    ASSERT_EQ(list()->rows().size(), 2);
    const QVariantMap first = list()->rows().first().toMap();
    EXPECT_EQ(first.value(QStringLiteral("maintitle")).toString(), QStringLiteral("Fireside"));
    // Compares the first five characters alone, since the rest of the name comes from the item's
    // title and date.
    EXPECT_EQ(first.value(QStringLiteral("playName")).toString().left(5), QStringLiteral("Play "));

    // Another screen, then the tab again.
    controls.showOnly();
    // The fake switch does not show the throbber, so the test does; only then does finding it
    // hidden say something about a visit without a request.
    shell.throbber()->show();
    press();
    EXPECT_EQ(requestsTo(path()).size(), 1) << "a held list is not asked for again";
    EXPECT_TRUE(list()->visible());
    // The switch took the flag again on this press, and with no answer to come, the reuse of the
    // held list has to release it.
    EXPECT_FALSE(host.busy);
    EXPECT_FALSE(shell.throbber()->visible());
}

TEST_P(CatalogueListsTest, MarksFollowTheDatabaseAndOnReuseTheFireSideListAlsoTheFile)
{
    // With a GUID but no file, isStoredDownload says true and hasDownloadedFile says false, the
    // one state that tells the two questions apart.
    host.storeDownload(QStringLiteral("E-2"), false); // the database lists it, the file is gone
    press();
    answer(path(), twoItems());
    EXPECT_EQ(marks(), (QStringList{QStringLiteral("false"), QStringLiteral("true")}));
    controls.showOnly();
    press();
    // On reuse the Fireside list also asks for the file, so E-2 turns from "true" to "false"; the
    // daily list and the archive keep "true".
    EXPECT_EQ(marks(), (QStringList{QStringLiteral("false"), GetParam().freshMarks ? QStringLiteral("false") : QStringLiteral("true")}));
}

TEST_P(CatalogueListsTest, ABusyAppRefusesAndAFailedOrEmptyAnswerFetchesAgainNextTime)
{
    host.busy = true;
    press();
    EXPECT_TRUE(requestsTo(path()).isEmpty());
    // The Fireside list reads the GUIDs before it asks for the switch, so even a refused press
    // counts one read; the other two count none.
    EXPECT_EQ(host.guidReads, GetParam().freshMarks ? 1 : 0) << "the downloads are read afresh even so";
    host.busy = false;

    shell.throbber()->show();
    press();
    ASSERT_TRUE(http.fail(http.last().id, HttpFailure{}));
    EXPECT_FALSE(host.busy);
    EXPECT_FALSE(shell.throbber()->visible());

    shell.throbber()->show();
    press();
    answer(path(), feedXml(QStringLiteral("Fireside"), {}));
    EXPECT_FALSE(host.busy);
    EXPECT_FALSE(shell.throbber()->visible()) << "an empty list does not spin";
    EXPECT_TRUE(list()->visible());
    EXPECT_TRUE(list()->rows().isEmpty());
    press();
    // The press while busy sent nothing. The one that failed, the one answered with no items and
    // this last one make three, so neither outcome may count as a held list.
    EXPECT_EQ(requestsTo(path()).size(), 3) << "an empty list asks again";
}

TEST_P(CatalogueListsTest, AListThatCannotBeHadShowsItselfEmptyWithWhyAndRetryFetchesItAgain)
{
    const ListCase& c = GetParam();
    // The oversized bodies are built from these limits: maxBytes spaces plus the 11 characters of
    // the rss tags pass the byte cap, and maxElements empty elements plus their root are one
    // element too many.
    const XmlLimits limits;
    struct Failure
    {
        const char* name;
        // Takes the request's id as an argument, because the request does not exist until the loop
        // presses the tab.
        std::function<void(FakeHttpClient::RequestId)> outcome;
        const char* said;
    };
    // The first four cases each have a sentence of their own. The last four, which arrive but
    // cannot be read as a feed, share one.
    const Failure failures[] = {
        {"503", [&](auto id) { http.fail(id, {HttpFailureKind::HttpStatus, 503}); }, "The feed server answered with an error."},
        {"unreachable", [&](auto id) { http.fail(id, {HttpFailureKind::Network}); }, "The feed server could not be reached."},
        {"time-out", [&](auto id) { http.fail(id, {HttpFailureKind::Timeout}); }, "The feed server did not answer in time."},
        {"over the byte cap", [&](auto id) { http.answer(id, "<rss>" + QByteArray(limits.maxBytes, ' ') + "</rss>"); },
         "The feed server sent a feed too large to read."},
        {"over the element cap", [&](auto id) { http.answer(id, "<rss>" + QByteArray("<a/>").repeated(limits.maxElements) + "</rss>"); },
         "The feed server sent something that is not a programme feed."},
        {"not well-formed", [&](auto id) { http.answer(id, QByteArray("<rss><channel>")); },
         "The feed server sent something that is not a programme feed."},
        {"not RSS", [&](auto id) { http.answer(id, QByteArray("<feed><entry/></feed>")); },
         "The feed server sent something that is not a programme feed."},
        {"RSS without a channel", [&](auto id) { http.answer(id, QByteArray("<rss><nochannel/></rss>")); },
         "The feed server sent something that is not a programme feed."},
    };
    // All rounds run on one fixture, so from the second on the previous failure's notice is still
    // up at the press; that is what gives the check for a hidden notice its force.
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.name);
        // Another list is on the screen, as the tab switch leaves it until the answer.
        controls.showOnly(controls.bookmarkList());
        shell.throbber()->show();
        press();
        ASSERT_EQ(http.last().url.path(), path());
        EXPECT_FALSE(notice()->visible()) << "a new request hides the last failure";
        host.marked = nullptr;
        f.outcome(http.last().id);
        EXPECT_FALSE(host.busy);
        EXPECT_FALSE(shell.throbber()->visible());
        EXPECT_TRUE(list()->visible()) << "what is marked is what shows";
        EXPECT_FALSE(controls.bookmarkList()->visible());
        EXPECT_TRUE(list()->rows().isEmpty());
        EXPECT_EQ(host.mode(), c.mode);
        EXPECT_EQ(host.marked, screenShown().tab);
        EXPECT_TRUE(notice()->visible());
        EXPECT_EQ(notice()->heading(), QLatin1String(c.failedHeading));
        EXPECT_EQ(notice()->text(), QLatin1String(f.said));
    }

    // Fetches without a press of the tab, and takes the notice down at once and not when the
    // answer comes.
    lists.retryList();
    EXPECT_FALSE(notice()->visible());
    answer(path(), twoItems());
    EXPECT_EQ(heldGuids(), (QStringList{QStringLiteral("E-1"), QStringLiteral("E-2")}));
    EXPECT_EQ(list()->rows().size(), 2);
    // Eight failures with one press each, and the retry: nine requests.
    EXPECT_EQ(requestsTo(path()).size(), qsizetype(std::size(failures)) + 1) << "each tap and the retry asked again";
}

TEST_P(CatalogueListsTest, OfflineAFailedListLeavesTheDownloadedListOnTheScreenAndWaitsWithItsNotice)
{
    press();
    // The connection went: the shell shows the downloaded list.
    host.connected = false;
    // The fake host does not react to a lost connection, so this line and the next do the shell's
    // part. The failure that follows must leave both the shown list and the mark alone.
    controls.showOnly(controls.bookmarkList());
    host.marked = shell.but1();
    ASSERT_TRUE(http.fail(http.last().id, {HttpFailureKind::Network}));
    EXPECT_FALSE(host.busy);
    EXPECT_FALSE(shell.throbber()->visible());
    EXPECT_TRUE(controls.bookmarkList()->visible());
    EXPECT_FALSE(list()->visible());
    EXPECT_EQ(host.marked, shell.but1());
    EXPECT_TRUE(notice()->visible()) << "for when the list shows again";
}

TEST_P(CatalogueListsTest, ARowsButtonsLookTheEpisodeUpAndAnUnplayableOneLeavesTheList)
{
    press();
    answer(path(), twoItems());
    lists.playListItem(1);
    EXPECT_EQ(list()->selectedIndex(), 1) << "the row waits for its request";
    EXPECT_EQ(host.played, QStringList{QStringLiteral("E-2")});
    // Takes no index: it acts on the row that playListItem left selected, which is why the
    // selection has to last until the lookup ends. The row and the held item go together.
    lists.removeChosenRow(); // its lookup found nothing to play
    ASSERT_EQ(list()->rows().size(), 1) << "an episode that cannot be played leaves the list";
    EXPECT_EQ(list()->selectedIndex(), -1);
    EXPECT_EQ(heldGuids(), QStringList{QStringLiteral("E-1")});

    // With E-2 gone, index 0 is E-1, and this call leaves that row selected.
    lists.downloadListItem(0);
    EXPECT_EQ(host.downloaded, QStringList{QStringLiteral("E-1")});
    lists.playListItem(5); // no such row
    host.setMode(ScreenMode::today);
    lists.playListItem(0); // the list is not shown
    // Still just the play of E-2: an index past the end and a play while another screen is shown
    // are both dropped without reaching the host.
    EXPECT_EQ(host.played.size(), 1);

    // Without its last row the list is empty again: its tab fetches it anew.
    host.setMode(GetParam().mode);
    // Row 0 is still selected from the download above, as the two dropped plays did not move the
    // selection, so this takes out E-1.
    lists.removeChosenRow();
    EXPECT_TRUE(heldGuids().isEmpty());
    press();
    EXPECT_EQ(requestsTo(path()).size(), 2);
}

TEST_P(CatalogueListsTest, AFilteredRowsButtonsActOnThatRowsEpisode)
{
    FeedItemSpec dawn;
    dawn.guid = QStringLiteral("E-1");
    dawn.title = QStringLiteral("Dawn chorus");
    FeedItemSpec dusk;
    dusk.guid = QStringLiteral("E-2");
    dusk.title = QStringLiteral("At dusk");
    dusk.description = QStringLiteral("Owls at the Café");
    press();
    answer(path(), feedXml(QStringLiteral("Fireside"), {dawn, dusk}));
    // Finds "Owls at the Café" although the words are in another order, in lower case and without
    // the accent; Dawn chorus drops out.
    list()->setFilter(QStringLiteral("cafe owls"));
    RowModel* shown = list()->model();
    ASSERT_EQ(shown->rowCount(), 1);
    EXPECT_EQ(list()->countText(), QStringLiteral("1 of 2 episodes"));
    // The filtered row is number 0 in the model but has place 1 in the whole list. The buttons
    // need the latter: passing 0 would play E-1.
    const int place = shown->data(shown->index(0), shown->roleNames().key(QByteArrayLiteral("sourceIndex"))).toInt();
    lists.playListItem(place);
    EXPECT_EQ(host.played, QStringList{QStringLiteral("E-2")});
    lists.downloadListItem(place);
    EXPECT_EQ(host.downloaded, QStringList{QStringLiteral("E-2")});
    // The selection is counted in places of the whole list too, not in filtered rows.
    EXPECT_EQ(list()->selectedIndex(), place);
}

TEST_P(CatalogueListsTest, ADownloadedRowOffersNoDownloadAndItsDownloadDoesNothing)
{
    host.storeDownload(QStringLiteral("E-2"), true);
    press();
    answer(path(), twoItems());
    ASSERT_EQ(marks(), (QStringList{QStringLiteral("false"), QStringLiteral("true")}));
    const QVariantList rows = list()->rows();
    EXPECT_TRUE(rows.at(0).toMap().value(QStringLiteral("canDownload")).toBool());
    EXPECT_FALSE(rows.at(1).toMap().value(QStringLiteral("canDownload")).toBool());
    // Dropped before a row is selected or the host is asked. Row 0, tried next, shows that the
    // refusal belongs to the downloaded row and not to the list.
    lists.downloadListItem(1);
    EXPECT_TRUE(host.downloaded.isEmpty()) << "the transfer would delete the file it has";
    EXPECT_EQ(list()->selectedIndex(), -1) << "no request runs for the row";
    lists.downloadListItem(0);
    EXPECT_EQ(host.downloaded, QStringList{QStringLiteral("E-1")});
}

// Fireside alone has freshMarks set. The names become the ends of the test names, so they must be
// unique and hold nothing but letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Lists, CatalogueListsTest,
    ::testing::Values(ListCase{"daily", HeldList::daily, "/RSS/radio/podcast/daily", ScreenMode::daily,
                               &CatalogueControls::dailyList, false, &CatalogueControls::dailyNotice,
                               "The daily list could not be loaded"},
                      ListCase{"fireside", HeldList::fireside, "/RSS/radio/podcast/fireside", ScreenMode::fireside,
                               &CatalogueControls::firesideList, true, &CatalogueControls::firesideNotice,
                               "The Fireside list could not be loaded"},
                      ListCase{"archive", HeldList::archive, "/RSS/radio/podcast/archive", ScreenMode::archive,
                               &CatalogueControls::archiveList, false, &CatalogueControls::archiveNotice,
                               "The archive could not be loaded"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
