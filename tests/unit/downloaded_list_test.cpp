/*
 * Checks the downloaded list from two sides: through a fixture whose host records the mode, tab
 * and plays it is given, and through the whole application, where the same steps reach the player
 * and start-up. Two plain tests in between feed bookmark rows straight into bookmarkListRows and
 * read back the maps a list row is drawn from. In both fixtures today's feed has been dealt with
 * before a test body begins. A test then stores a file and its bookmark, calls loadBookMarks() to
 * bring them into the list, and acts on a row by its index. Deleting takes two steps:
 * requestDelete opens a question, and the answer to it decides what happens to the file and the
 * bookmark.
 */
#include "support/AppFixture.h"
#include "support/DownloadsFixture.h"
#include "support/FeedXml.h"
#include "support/RefusingDatabase.h"

#include "catalogue/BookmarkListRows.h"
#include "platform/XmlDecoder.h"
#include "storage/datamanager.h"
#include "storage/downloadmanager.h"

#include <QFile>
#include <QVariantMap>

namespace {

const QString kTodayPath = QStringLiteral("/RSS/radio/podcast/today");
// Must equal the guid that offerToday() puts forward: the tests expect a finished today download
// to be stored under it, and today's control to change when it is deleted.
const QString kToday = QStringLiteral("DBD-20261223");

// Date, duration and the single chapter are the same for every row, so tests differ only in what
// they pass in. The link follows the guid: FIR-1 gives a link ending in /audio/FIR-1.mp4.
BookmarkRow bookmark(const QString& guid, const QString& title, const QString& maintitle = QStringLiteral("Fireside"))
{
    BookmarkRow row;
    row.guid = guid;
    row.title = title;
    row.maintitle = maintitle;
    row.pubDateFormatted = QStringLiteral("Friday, December 18, 2026");
    row.durationFormatted = QStringLiteral("02:30");
    row.link = QStringLiteral("http://127.0.0.1:8390/audio/") + guid + QStringLiteral(".mp4");
    row.chapterStartString = QStringLiteral("0~60");
    return row;
}

// A downloaded episode: its file and its bookmark.
void storeDownload(datamanager& db, const QString& directory, const BookmarkRow& row)
{
    // The name has to be the guid plus .mp4, because playing, deleting and the path() helpers all
    // find the file that way.
    QFile file(directory + u'/' + row.guid + QStringLiteral(".mp4"));
    // A fatal assertion leaves only this helper. If the file cannot be opened, no bookmark is
    // added, yet the calling test runs on and fails at its own checks.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("audio");
    // Closing writes the buffered bytes out before a bookmark points to the file.
    file.close();
    db.addBookmark(row);
}

// Keeps the order of the rows, so comparing the result checks the sorting as well as the content.
QStringList guidsOf(const ListControl& list)
{
    QStringList guids;
    for (const QVariant& row : list.rows())
        guids << row.toMap().value(QStringLiteral("guid")).toString();
    return guids;
}

// The downloaded list on its own: today's feed has been handled.
class DownloadedListTest : public DownloadsFixture
{
protected:
    void SetUp() override
    {
        DownloadsFixture::SetUp();
        offerToday();
    }
    void download(const BookmarkRow& row) { storeDownload(*db, storage.directory(), row); }
    [[nodiscard]] QStringList shownGuids() const { return guidsOf(*catalogue.bookmarkList()); }
    // Plays the user: the delete question for the row, answered with `button`.
    void deleteRow(int index, const QString& button = QStringLiteral("DELETE"))
    {
        downloads->requestDelete(index);
        // An index outside the list opens no question, so a wrong row number stops here rather
        // than at a missing dialog further on.
        ASSERT_NE(device.dialogs().current(), nullptr);
        ASSERT_TRUE(device.dialogs().answer(button));
    }
    // Shared by the two ways of landing here: deleting the last row, and answering the delete
    // question after the user has left the list.
    void expectTodayScreen()
    {
        EXPECT_EQ(host.shownMode, ScreenMode::today);
        EXPECT_EQ(host.selectedTab, shell.but3());
        for (ListControl* list : catalogue.lists())
            EXPECT_FALSE(list->visible());
        EXPECT_FALSE(shell.throbber()->visible());
    }
};

// The whole application: the list's wiring into playing and start-up.
class DownloadedListAppTest : public AppFixture
{
protected:
    void SetUp() override
    {
        // The feed request goes out during start(), so there is nothing to answer before it.
        start();
        answer(kTodayPath, todayFeedXml());
    }
    void download(const BookmarkRow& row) { storeDownload(app->database(), fakes.storage.directory(), row); }
    [[nodiscard]] QString path(const QString& guid) const
    {
        return fakes.storage.directory() + u'/' + guid + QStringLiteral(".mp4");
    }
};

// Storing FIR-1 a second time must replace its row and move it to the end, not add another. Three
// calls to download() therefore leave two rows, FIR-2 and then FIR-1.
TEST_F(DownloadedListTest, TheListShowsTheBookmarksOldestFirst)
{
    download(bookmark(QStringLiteral("FIR-1"), QStringLiteral("First")));
    download(bookmark(QStringLiteral("FIR-2"), QStringLiteral("Second")));
    download(bookmark(QStringLiteral("FIR-1"), QStringLiteral("First, again"))); // stored anew: now the newest
    // Leaves a selection behind on purpose. Without it, the -1 expected below could simply be the
    // initial value and would not show that loading clears the selection.
    catalogue.bookmarkList()->setSelectedIndex(1);
    downloads->loadBookMarks();
    EXPECT_EQ(shownGuids(), (QStringList{QStringLiteral("FIR-2"), QStringLiteral("FIR-1")}));
    EXPECT_EQ(host.shownMode, ScreenMode::bookmark);
    EXPECT_TRUE(shell.but1()->enabled());
    EXPECT_EQ(host.selectedTab, shell.but1());
    EXPECT_EQ(host.expectedRows, 2);
    EXPECT_EQ(catalogue.bookmarkList()->selectedIndex(), -1);
    for (ListControl* list : catalogue.lists())
        EXPECT_EQ(list->visible(), list == catalogue.bookmarkList());
    EXPECT_FALSE(host.busy);
}

// Runs twice over one database, first with nothing stored and then with FIR-1. The mode becomes
// bookmark both times, while the tab, the notice and the list's visibility depend on whether a row
// was found.
TEST_F(DownloadedListTest, TheOfflineListShowsTheNoticeAndAnEmptyOneDisablesTheTab)
{
    for (const bool stored : {false, true}) {
        SCOPED_TRACE(stored);
        if (stored)
            download(bookmark(QStringLiteral("FIR-1"), QStringLiteral("Talk")));
        // Each pass begins with busy set, no tab selected and no notice text, so whatever is seen
        // after the call was put there by this pass and not left over from the one before.
        host.busy = true;
        host.selectedTab = nullptr;
        shell.offlineDescription()->setText(QString());
        downloads->readServicemarks();
        EXPECT_EQ(host.shownMode, ScreenMode::bookmark);
        EXPECT_EQ(shell.but1()->enabled(), stored);
        EXPECT_EQ(host.selectedTab, stored ? static_cast<TabButton*>(shell.but1()) : nullptr);
        EXPECT_EQ(shell.offlineDescription()->text(), stored ? QStringLiteral("the offline notice") : QString());
        EXPECT_EQ(catalogue.bookmarkList()->visible(), stored);
        EXPECT_EQ(shownGuids(), stored ? QStringList{QStringLiteral("FIR-1")} : QStringList{});
        EXPECT_FALSE(host.busy);
        // A read that left its own listener behind would push the count above 1, and that listener
        // would be called again by later reads.
        EXPECT_EQ(db->listenerCount(QStringLiteral("bookmarksRead")), 1) << "only the tab's own listener stays";
    }
    // A read again changes nothing on screen.
    catalogue.bookmarkList()->hide();
    downloads->rereadBookmarks();
    // The list was hidden by hand just before. A reread goes to the database and must not bring
    // the list back while the user is looking at something else.
    EXPECT_FALSE(catalogue.bookmarkList()->visible());
    EXPECT_EQ(db->listenerCount(QStringLiteral("bookmarksRead")), 1);
}

// Runs of spaces are shortened pair by pair, not down to one. Two spaces become one; three are a
// pair and a single, which leaves two; four are two pairs, which also leave two. Hence "a   b" and
// "a    b" have the same result.
TEST(BookmarkListRows, TheRowShowsTheTitleDateAndProgrammeIcon)
{
    struct Case
    {
        QString title;
        QString maintitle;
        // The tidied title, which keeps its full length and its line breaks.
        QString myTitle;
        // The label's text, made shorter and put on one line where needed.
        QString shownTitle;
        QString icon; // file name, or empty
    };
    // This programme name gives dbdPic.svg. Fireside and the unrelated name Archive both give
    // firesidePic.svg, so the second icon also serves names that are not matched.
    const QString dbd = QStringLiteral("Daybreak Dispatch");
    // Long enough to be cut on the label: 67 characters and three dots, 70 in all, are expected
    // there, while myTitle keeps all 80.
    const QString longTitle = QString(80, u'x');
    const Case cases[] = {
        {QStringLiteral("Two  spaces"), dbd, QStringLiteral("Two spaces"), QStringLiteral("Two spaces"), QStringLiteral("dbdPic.svg")},
        {QStringLiteral("a   b"), QStringLiteral("Fireside"), QStringLiteral("a  b"), QStringLiteral("a  b"), QStringLiteral("firesidePic.svg")},
        {QStringLiteral("a    b"), QStringLiteral("Archive"), QStringLiteral("a  b"), QStringLiteral("a  b"), QStringLiteral("firesidePic.svg")},
        // Line breaks and tabs stay in myTitle; the label joins the lines.
        {QStringLiteral("one\nline\tand"), dbd, QStringLiteral("one\nline\tand"), QStringLiteral("oneline\tand"), QStringLiteral("dbdPic.svg")},
        {longTitle, dbd, longTitle, QString(67, u'x') + QStringLiteral("..."), QStringLiteral("dbdPic.svg")},
        {QString(), dbd, QString(), QString(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.title));
        BookmarkEntry entry;
        // The helper returns the base type, so its value is assigned through a reference to the
        // base part of the entry. The id is set afterwards, so this assignment cannot overwrite
        // it.
        static_cast<BookmarkRow&>(entry) = bookmark(QStringLiteral("G-1"), c.title, c.maintitle);
        entry.id = 7;
        const QVariantMap row = bookmarkListRows({entry}, {}, 1920).first().toMap();
        EXPECT_EQ(row.value(QStringLiteral("myTitle")).toString(), c.myTitle);
        EXPECT_EQ(row.value(QStringLiteral("shownTitle")).toString(), c.shownTitle);
        const QString icon = row.value(QStringLiteral("icon")).toString();
        // Compares only what follows the last slash, which leaves the icon's folder open. An empty
        // icon gives an empty section, so the untitled case needs no branch.
        EXPECT_EQ(icon.section(u'/', -1), c.icon);
        // A record without a title gives a blank row: the date is left out as well, although the
        // record holds one.
        EXPECT_EQ(row.value(QStringLiteral("mypubDateFormatted")).toString(),
                  c.title.isEmpty() ? QString() : QStringLiteral("Friday, December 18, 2026"));
        EXPECT_EQ(row.value(QStringLiteral("id")).toLongLong(), 7);
        EXPECT_EQ(row.value(QStringLiteral("title")).toString(), c.title) << "the stored record is passed on";
    }
}

// The titles hold a double space and a tab to show that the names are built from tidied text. Both
// come out as one space here, whereas the label of a row keeps its tabs.
TEST(BookmarkListRows, EachButtonHasItsOwnNameAndTheRowItsFontSizes)
{
    BookmarkEntry a, b;
    static_cast<BookmarkRow&>(a) = bookmark(QStringLiteral("G-1"), QStringLiteral("Same  title"));
    static_cast<BookmarkRow&>(b) = bookmark(QStringLiteral("G-2"), QStringLiteral("Other\ttitle"));
    b.pubDateFormatted = QStringLiteral("Friday, December 11, 2026");
    // Only G-2 has an entry in the map of what was heard, so the first row covers the case of a
    // guid that is not found there.
    const QVariantList rows = bookmarkListRows({a, b}, {{QStringLiteral("G-2"), Heard{true, 1.0, 0}}}, 1000);
    const QVariantMap first = rows[0].toMap();
    const QVariantMap second = rows[1].toMap();
    EXPECT_EQ(first.value(QStringLiteral("rowName")).toString(), QStringLiteral("Same title, Friday, December 18, 2026"));
    EXPECT_EQ(first.value(QStringLiteral("playName")).toString(), QStringLiteral("Play Same title, Friday, December 18, 2026"));
    EXPECT_EQ(first.value(QStringLiteral("deleteName")).toString(), QStringLiteral("Delete Same title, Friday, December 18, 2026"));
    EXPECT_EQ(second.value(QStringLiteral("playName")).toString(), QStringLiteral("Play Other title, Friday, December 11, 2026"));
    // What was heard is shown and read with the row.
    EXPECT_EQ(second.value(QStringLiteral("rowName")).toString(), QStringLiteral("Other title, Friday, December 11, 2026, Played"));
    EXPECT_EQ(second.value(QStringLiteral("heardText")).toString(), QStringLiteral("Played"));
    EXPECT_EQ(first.value(QStringLiteral("heardText")).toString(), QString());
    // The screen's height over 40, 51 and 74, rounded up.
    EXPECT_EQ(first.value(QStringLiteral("promptFont")).toInt(), 25);
    // For the height of 1000 used here, 1000 / 40 is 25 with nothing to round, 1000 / 51 is about
    // 19.6 and gives 20, and 1000 / 74 is about 13.5 and gives 14.
    EXPECT_EQ(first.value(QStringLiteral("bodyFont")).toInt(), 20);
    EXPECT_EQ(first.value(QStringLiteral("downloadFont")).toInt(), 14);
}


// Presses the second row, since an index that was ignored or fixed at 0 would still pass with the
// first.
TEST_F(DownloadedListTest, ThePlayButtonPlaysThatRowsDownload)
{
    download(bookmark(QStringLiteral("FIR-1"), QStringLiteral("First")));
    download(bookmark(QStringLiteral("FIR-2"), QStringLiteral("Second")));
    downloads->loadBookMarks();
    downloads->playBookmark(1);
    EXPECT_EQ(catalogue.bookmarkList()->selectedIndex(), 1);
    EXPECT_EQ(host.played, QStringList{QStringLiteral("FIR-2")});

    // With two rows the valid indexes are 0 and 1, so -1 and 2 are the nearest ones outside. Both
    // calls must do nothing: no further play is recorded and no question opens.
    for (const int outside : {-1, 2}) {
        downloads->playBookmark(outside);
        downloads->requestDelete(outside);
    }
    EXPECT_EQ(host.played, QStringList{QStringLiteral("FIR-2")});
    EXPECT_EQ(device.dialogs().openCount(), 0);
}

// Filtering moves a row without renumbering it. The one row shown has place 0 in the filtered
// model but place 1 in the full list, and playBookmark and requestDelete expect the latter.
// Passing 0 would act on FIR-1.
TEST_F(DownloadedListTest, AFilteredRowsButtonsActOnThatRowsDownload)
{
    download(bookmark(QStringLiteral("FIR-1"), QStringLiteral("First")));
    BookmarkRow second = bookmark(QStringLiteral("FIR-2"), QStringLiteral("Second"));
    second.description = QStringLiteral("Crème brûlée");
    download(second);
    downloads->loadBookMarks();
    ListControl& list = *catalogue.bookmarkList();
    // Matches "Crème brûlée" in the second row's description, so the filter looks beyond the title
    // and ignores both case and accents.
    list.setFilter(QStringLiteral("BRULEE"));
    const RowModel& shown = *list.model();
    ASSERT_EQ(shown.rowCount(), 1);
    // roleNames() maps numbers to names, so key() searches it backwards to find the number that
    // belongs to sourceIndex.
    const int place = shown.data(shown.index(0), shown.roleNames().key(QByteArrayLiteral("sourceIndex"))).toInt();
    downloads->playBookmark(place);
    EXPECT_EQ(host.played, QStringList{QStringLiteral("FIR-2")});
    EXPECT_EQ(list.selectedIndex(), place);
    downloads->requestDelete(place);
    ASSERT_NE(device.dialogs().current(), nullptr);
    EXPECT_EQ(device.dialogs().current()->message, QStringLiteral("\"Second\""));
}

TEST_F(DownloadedListAppTest, ThePlayButtonPlaysThatRowsDownloadWithoutALookup)
{
    download(bookmark(QStringLiteral("FIR-1"), QStringLiteral("First")));
    download(bookmark(QStringLiteral("FIR-2"), QStringLiteral("Second")));
    // The rows were added straight to the database after start-up, so the stored guids are read
    // again before the list is used.
    app->database().getGUIDs();
    app->loadBookMarks();
    // Counted once start-up and loading are over, so only a request caused by the play press can
    // change the number.
    const qsizetype requests = fakes.http.requests().size();
    app->playBookmark(1);
    EXPECT_EQ(app->catalogue()->bookmarkList()->selectedIndex(), 1);
    EXPECT_EQ(app->episodes().chosenPodcast.myguid(), QStringLiteral("FIR-2"));
    EXPECT_TRUE(app->player()->isLocal());
    EXPECT_EQ(fakes.http.requests().size(), requests) << "a download plays without a lookup";
}

// Both rounds run in one application. KEEP leaves the file and the bookmark in place, and the
// second round stores the same guid over them, so row 0 is FIR-1 each time.
TEST_F(DownloadedListAppTest, ADownloadThatWillNotPlayReleasesTheAppAndOffersItsDeletion)
{
    for (const char* answer : {"KEEP", "DELETE"}) {
        SCOPED_TRACE(answer);
        download(bookmark(QStringLiteral("FIR-1"), QStringLiteral("Talk")));
        app->database().getGUIDs();
        app->loadBookMarks();
        app->playBookmark(0);
        // The wait has to be on before the failure, or finding it off afterwards would prove
        // nothing.
        ASSERT_TRUE(app->state().isBusy);
        fakes.audioSources.last().fail(); // a portal's page, a cut file
        EXPECT_FALSE(app->state().isBusy) << "the tabs work again";
        EXPECT_FALSE(app->shell()->throbber()->visible());
        EXPECT_EQ(app->catalogue()->bookmarkList()->selectedIndex(), -1) << "the row stops waiting";
        ASSERT_NE(fakes.device.dialogs().current(), nullptr);
        EXPECT_EQ(fakes.device.dialogs().current()->title, QStringLiteral("Download Damaged!"));
        ASSERT_TRUE(fakes.device.dialogs().answer(QString::fromLatin1(answer)));
        // The loop variable is a character pointer, so it is wrapped in std::string to compare the
        // text and not two addresses.
        const bool kept = std::string(answer) == "KEEP";
        EXPECT_EQ(QFile::exists(path(QStringLiteral("FIR-1"))), kept);
        EXPECT_EQ(app->database().checkGUID(QStringLiteral("FIR-1")), kept);
    }
}

TEST_F(DownloadedListTest, TheDeleteQuestionNamesTheTitleAndCancelDeletesNothing)
{
    download(bookmark(QStringLiteral("FIR-1"), QStringLiteral("A \"quoted\" talk")));
    downloads->loadBookMarks();
    downloads->requestDelete(0);
    const DialogRequest* question = device.dialogs().current();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->kind, DialogKind::YesNo);
    EXPECT_EQ(question->title, QStringLiteral("Delete This Podcast?"));
    // The title goes between quotation marks unchanged, so its own quotes simply appear inside
    // them.
    EXPECT_EQ(question->message, QStringLiteral("\"A \"quoted\" talk\""));
    EXPECT_EQ(question->buttons, (QStringList{QStringLiteral("DELETE"), QStringLiteral("CANCEL")}));
    // The row stays selected while its question is open; cancelling has to take the selection back
    // to -1.
    EXPECT_EQ(catalogue.bookmarkList()->selectedIndex(), 0);

    ASSERT_TRUE(device.dialogs().answer(QStringLiteral("CANCEL")));
    EXPECT_EQ(catalogue.bookmarkList()->selectedIndex(), -1);
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("FIR-1"))));
    EXPECT_TRUE(db->checkGUID(QStringLiteral("FIR-1")));
    EXPECT_EQ(shownGuids(), QStringList{QStringLiteral("FIR-1")});
}

// The rows start as today's at 0, FIR-1 at 1 and FIR-2 at 2. Deleting row 1 first leaves today's
// at 0, so the second delete hits it. The label may change only then, from DOWNLOADED to DOWNLOAD.
TEST_F(DownloadedListTest, DeletingRemovesFileAndBookmarkAndTheTodayControlFollowsOnlyForToday)
{
    download(bookmark(kToday, QStringLiteral("Today"), QStringLiteral("Daybreak Dispatch")));
    download(bookmark(QStringLiteral("FIR-1"), QStringLiteral("Talk")));
    download(bookmark(QStringLiteral("FIR-2"), QStringLiteral("Other talk")));
    offerToday(); // today's control by its file
    ASSERT_EQ(today.tdlabel()->text(), QStringLiteral("DOWNLOADED"));
    downloads->loadBookMarks();

    deleteRow(1);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("FIR-1"))));
    EXPECT_FALSE(db->checkGUID(QStringLiteral("FIR-1")));
    EXPECT_FALSE(db->checkMatch(QStringLiteral("FIR-1"))) << "the GUIDs were read again";
    EXPECT_EQ(shownGuids(), (QStringList{kToday, QStringLiteral("FIR-2")}));
    EXPECT_EQ(host.shownMode, ScreenMode::bookmark);
    EXPECT_FALSE(shell.throbber()->visible());
    EXPECT_EQ(today.tdlabel()->text(), QStringLiteral("DOWNLOADED"));

    deleteRow(0);
    EXPECT_FALSE(QFile::exists(path(kToday)));
    EXPECT_EQ(shownGuids(), QStringList{QStringLiteral("FIR-2")});
    EXPECT_EQ(today.tdlabel()->text(), QStringLiteral("DOWNLOAD"));
    EXPECT_TRUE(today.tdownbut()->visible());
}

TEST_F(DownloadedListTest, DeletingTheLastBookmarkDisablesTheTabUntilTheNextDownload)
{
    download(bookmark(QStringLiteral("FIR-1"), QStringLiteral("Talk")));
    downloads->loadBookMarks();
    shell.but1()->setSelected(true); // as the app marks the tab the list asked for
    deleteRow(0);
    expectTodayScreen();
    EXPECT_FALSE(shell.but1()->selected());
    EXPECT_FALSE(shell.but1()->enabled());
    EXPECT_FALSE(host.busy);

    // The next download can be reached at once.
    downloads->downloadThis();
    // Finishing the transfer must be enough to store the bookmark and enable the tab; the test
    // makes no other call in between.
    ASSERT_TRUE(downloader.complete(downloader.last().id, QByteArray("audio")));
    EXPECT_TRUE(db->checkGUID(kToday));
    EXPECT_TRUE(shell.but1()->enabled());
    downloads->loadBookMarks();
    EXPECT_EQ(host.shownMode, ScreenMode::bookmark);
}

// The question outlives the screen it was asked on. The answer still deletes the row, but as the
// mode is no longer bookmark, the today screen follows and not the list, even though FIR-2 is
// still stored.
TEST_F(DownloadedListTest, AnAnswerAfterLeavingTheListShowsTheTodayScreen)
{
    download(bookmark(QStringLiteral("FIR-1"), QStringLiteral("Talk")));
    download(bookmark(QStringLiteral("FIR-2"), QStringLiteral("Other")));
    downloads->loadBookMarks();
    downloads->requestDelete(0);
    host.shownMode = ScreenMode::archive; // the user has gone on to the archive
    // Shown by hand, so that the last check proves it was hidden again.
    shell.refreshview()->show();
    ASSERT_TRUE(device.dialogs().answer(QStringLiteral("DELETE")));
    EXPECT_FALSE(db->checkGUID(QStringLiteral("FIR-1")));
    expectTodayScreen();
    EXPECT_FALSE(shell.refreshview()->visible());
}

TEST_F(DownloadedListTest, ADeleteTheDatabaseRefusesKeepsTheRowAndEndsTheWait)
{
    // Stays off while the download is stored and loaded. The lambda captures it by reference, so
    // turning it on later makes just the delete by guid fail.
    bool refuse = false;
    start(RefusingDatabase::opener([&refuse](const QString& statement) {
        return refuse && statement.startsWith(QStringLiteral("DELETE FROM radiobookmarks WHERE guid"));
    }));
    download(bookmark(QStringLiteral("FIR-1"), QStringLiteral("Talk")));
    downloads->loadBookMarks();
    refuse = true;
    deleteRow(0);
    EXPECT_TRUE(db->checkGUID(QStringLiteral("FIR-1")));
    // The wait for the deletion has to end although the event never came. A listener left here
    // would answer to some later delete.
    EXPECT_EQ(db->listenerCount(QStringLiteral("podcastdeleted")), 0);
    EXPECT_FALSE(shell.throbber()->visible());
    EXPECT_EQ(catalogue.bookmarkList()->selectedIndex(), -1);
    EXPECT_EQ(shownGuids(), QStringList{QStringLiteral("FIR-1")});
}

TEST_F(DownloadedListAppTest, AReplacedDamagedDatabaseIsToldOnceAtStart)
{
    // Ends the running application first, so that it lets go of its database file before that file
    // is removed and replaced.
    app.reset();
    const QString db = fakes.storage.directory() + QStringLiteral("/CorvaneRadio.db");
    QFile::remove(db);
    {
        // The inner scope closes the file, so its bytes are on disk before start() opens it as a
        // database.
        QFile garbage(db);
        ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
        garbage.write(QByteArray(4096, 'z'));
    }
    const size_t vibrations = fakes.device.vibrations().size();
    start();
    ASSERT_EQ(app->database().openStatus(), DatabaseOpenStatus::ReplacedCorrupt);
    EXPECT_EQ(dialogTitles().count(QStringLiteral("Downloads List Reset!")), 1);
    EXPECT_GT(fakes.device.vibrations().size(), vibrations);

    start(); // the next run opens the new file: nothing to tell
    EXPECT_EQ(app->database().openStatus(), DatabaseOpenStatus::Opened);
    EXPECT_EQ(dialogTitles().count(QStringLiteral("Downloads List Reset!")), 1);
}

} // namespace
