/*
 * Starts the application for each test, answers its request for the today feed, then loads one of
 * the three lists and feeds replies by hand to the fake HTTP client. The outcome is read from the
 * application's state, the controls and the requests sent. The replies have to follow the order of
 * the requests, since several steps answer or fail whichever request came last.
 */
#include "support/AppFixture.h"
#include "support/FeedXml.h"
#include "support/ScreenModeNames.h"

#include "platform/XmlDecoder.h"
#include "storage/BookmarkRow.h"
#include "storage/datamanager.h"

#include <QFile>

#include <functional>

// The catalogue lists inside the whole application: the shell's tab switch,
// the real database and files behind the marks, the lookup behind a row's
// buttons and the player's close.

namespace {

const QString kTodayPath = QStringLiteral("/RSS/radio/podcast/today");

// The anonymous namespace keeps this type apart from others of the same name elsewhere in the test
// program.
struct ListCase
{
    const char* name;
    void (CORVANE_Radio_a::*load)();
    const char* path;
    ScreenMode mode;
    ListControl* (CatalogueControls::*list)() const;
};

class CatalogueWiringTest : public AppFixture, public ::testing::WithParamInterface<ListCase>
{
protected:
    // The request that start() leaves open is answered here, so a test's first load does not meet
    // it still pending.
    void SetUp() override
    {
        start();
        answer(kTodayPath, todayFeedXml());
    }
    [[nodiscard]] ListControl* list() const { return (app->catalogue()->*GetParam().list)(); }
    // Goes through get() because a smart pointer has no ->* operator of its own.
    void load() { (app.get()->*GetParam().load)(); }
    [[nodiscard]] QString path() const { return QString::fromLatin1(GetParam().path); }
    [[nodiscard]] static QByteArray twoItems()
    {
        FeedItemSpec first;
        first.guid = QStringLiteral("E-1");
        FeedItemSpec second;
        second.guid = QStringLiteral("E-2");
        return feedXml(QStringLiteral("Fireside"), {first, second});
    }
    // A download of E-2: its bookmark, and its file unless told otherwise.
    void downloadSecond(bool withFile)
    {
        BookmarkRow row;
        row.guid = QStringLiteral("E-2");
        row.title = QStringLiteral("Talk");
        app->database().addBookmark(row);
        // Comes after the bookmark is added, so that E-2 is among the GUIDs read.
        app->database().getGUIDs();
        if (withFile) {
            QFile file(fakes.storage.directory() + QStringLiteral("/E-2.mp4"));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }
    [[nodiscard]] QStringList marks() const
    {
        QStringList out;
        for (const QVariant& row : list()->rows())
            out << row.toMap().value(QStringLiteral("isDownloaded")).toString();
        return out;
    }
};

TEST_P(CatalogueWiringTest, TheFirstVisitFetchesAndTheNextShowsWhatIsHeld)
{
    const ListCase& c = GetParam();
    app->catalogue()->bookmarkList()->show(); // what was showing stays until the answer
    load();
    ASSERT_EQ(requestsTo(path()).size(), 1);
    EXPECT_TRUE(app->state().isBusy);
    EXPECT_TRUE(app->shell()->throbber()->visible());
    EXPECT_TRUE(app->catalogue()->bookmarkList()->visible());
    // lastmode names the new list from the press on, while mode is checked once the answer has put
    // the list on the screen.
    EXPECT_EQ(app->state().lastmode, c.mode);

    answer(path(), twoItems());
    EXPECT_FALSE(app->state().isBusy);
    EXPECT_FALSE(app->shell()->throbber()->visible()) << "every row's picture is there";
    EXPECT_TRUE(list()->visible());
    EXPECT_EQ(app->state().mode, c.mode);
    ASSERT_EQ(list()->rows().size(), 2);

    // Leaves the list for another screen. The count below looks at the list's own path, so a
    // request for the today feed would not disturb it.
    app->loadToday();
    load();
    EXPECT_EQ(requestsTo(path()).size(), 1) << "a held list is not asked for again";
    EXPECT_TRUE(list()->visible());
    EXPECT_FALSE(app->state().isBusy);
    EXPECT_FALSE(app->shell()->throbber()->visible());
}

TEST_P(CatalogueWiringTest, MarksFollowTheDatabaseAndOnReuseTheFireSideListAlsoTheFile)
{
    const ListCase& c = GetParam();
    downloadSecond(false); // the database lists it, the file is gone
    load();
    answer(path(), twoItems());
    EXPECT_EQ(marks(), (QStringList{QStringLiteral("false"), QStringLiteral("true")}));
    app->loadToday();
    load();
    const bool fileTest = c.mode == ScreenMode::fireside;
    // The second visit finds E-2 in the database but no file for it. Fireside drops the mark for
    // that; the other two keep it.
    EXPECT_EQ(marks(), (QStringList{QStringLiteral("false"), fileTest ? QStringLiteral("false") : QStringLiteral("true")}));
}

TEST_P(CatalogueWiringTest, ABusyAppRefusesButClosesTheSettingsPanel)
{
    app->shiftSettings();
    // Makes the application busy with a real lookup, whose request stays open until the test fails
    // it below.
    app->requestPlay(XmlDecoder().decode(todayFeedXml()).root.child(u"channel").child(u"item")); // a lookup runs
    ASSERT_TRUE(app->state().isBusy);
    load();
    EXPECT_TRUE(requestsTo(path()).isEmpty());
    EXPECT_FALSE(app->shell()->settingsview()->visible()) << "the panel closes even so";
    // The refused load sent nothing, so the last request is still the lookup's; failing it frees
    // the application for the next load.
    ASSERT_TRUE(fakes.http.fail(fakes.http.last().id, HttpFailure{}));

    load();
    ASSERT_TRUE(fakes.http.fail(fakes.http.last().id, HttpFailure{}));
    EXPECT_FALSE(app->state().isBusy);
    EXPECT_FALSE(app->shell()->throbber()->visible());
}

TEST_P(CatalogueWiringTest, ARowsButtonsLookTheEpisodeUpAndAnUnplayableOneLeavesTheList)
{
    load();
    answer(path(), twoItems());
    app->playListItem(1);
    EXPECT_EQ(list()->selectedIndex(), 1) << "the row waits for its request";
    EXPECT_TRUE(fakes.http.last().url.path().endsWith(QStringLiteral("/guid/E-2")));
    FeedItemSpec noChapters;
    noChapters.guid = QStringLiteral("E-2");
    // One chapter makes the episode unplayable. The next test leaves the field at its default, and
    // there the same episode opens the player and keeps its row.
    noChapters.chapters = 1;
    ASSERT_TRUE(fakes.http.answer(fakes.http.last().id, todayFeedXml(noChapters)));
    ASSERT_EQ(list()->rows().size(), 1) << "an episode that cannot be played leaves the list";
    EXPECT_EQ(list()->selectedIndex(), -1);

    app->downloadListItem(0);
    EXPECT_TRUE(fakes.http.last().url.path().endsWith(QStringLiteral("/guid/E-1")));
    EXPECT_EQ(app->episodes().playMode, PlayMode::playanddown);
    app->playListItem(5); // no such row
    // The last request is still the one for E-1, which shows that an index past the end sends
    // nothing.
    EXPECT_TRUE(fakes.http.last().url.path().endsWith(QStringLiteral("/guid/E-1")));
}

TEST_P(CatalogueWiringTest, ARowStopsWaitingWhenItsLookupEndsWhateverTheEnd)
{
    load();
    answer(path(), twoItems());
    FeedItemSpec playable;
    playable.guid = QStringLiteral("E-2");
    // Each end takes the id of the lookup that its round has just started. The last one succeeds,
    // and it has to clear the waiting row just as the failures do.
    const std::pair<const char*, std::function<void(HttpClient::RequestId)>> ends[] = {
        {"failed", [&](auto id) { fakes.http.fail(id, HttpFailure{HttpFailureKind::Timeout}); }},
        {"not RSS", [&](auto id) { fakes.http.answer(id, QByteArray("<html><body/></html>")); }},
        {"no item", [&](auto id) { fakes.http.answer(id, feedXml(QStringLiteral("Fireside"), {})); }},
        {"opens the player", [&](auto id) { fakes.http.answer(id, todayFeedXml(playable)); }},
    };
    for (const auto& [name, end] : ends) {
        SCOPED_TRACE(name);
        app->playListItem(1);
        ASSERT_EQ(list()->selectedIndex(), 1);
        end(fakes.http.last().id);
        EXPECT_EQ(list()->selectedIndex(), -1) << "the row shows no busy indicator";
        EXPECT_FALSE(app->state().isBusy);
        // None of these ends removes the episode, so index 1 is still E-2 in the next round.
        EXPECT_EQ(list()->rows().size(), 2);
    }
}

TEST_P(CatalogueWiringTest, ClosingThePlayerShowsTheListAgain)
{
    const ListCase& c = GetParam();
    load();
    answer(path(), twoItems());
    // Called without a player having been opened: the call alone has to bring the list back from
    // what is held, so the request count stays at 1.
    app->loadData(false);
    EXPECT_TRUE(list()->visible());
    EXPECT_EQ(app->state().mode, c.mode);
    EXPECT_EQ(requestsTo(path()).size(), 1);
}

// In each case the loader, path and mode belong together: the test looks under that path for the
// request the loader sends, and expects that mode once it is answered.
INSTANTIATE_TEST_SUITE_P(
    Lists, CatalogueWiringTest,
    ::testing::Values(ListCase{"daily", &CORVANE_Radio_a::loadDaily, "/RSS/radio/podcast/daily", ScreenMode::daily,
                               &CatalogueControls::dailyList},
                      ListCase{"fireside", &CORVANE_Radio_a::loadFireside, "/RSS/radio/podcast/fireside", ScreenMode::fireside,
                               &CatalogueControls::firesideList},
                      ListCase{"archive", &CORVANE_Radio_a::loadArchive, "/RSS/radio/podcast/archive", ScreenMode::archive,
                               &CatalogueControls::archiveList}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
