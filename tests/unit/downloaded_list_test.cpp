/*
 * Runs the list of downloaded episodes in a whole app built on fakes, from listing and playing to
 * deleting and the start with a damaged database. The list tests store a download as a file plus a
 * bookmark row, call loadBookMarks to fill the list and read it back through shownGuids. Deleting
 * takes two steps: requestDelete opens a question, and the answer given to the dialog fake carries
 * it out, so a test can change the app's state in between. The two BookmarkListRows tests need no
 * app and check the row values directly.
 */
#include "support/AppFixture.h"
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
// Has to be the guid of the episode in todayFeedXml: one test downloads today's episode through
// the app and then looks for this guid in the database.
const QString kToday = QStringLiteral("DBD-20261223");

// The row tests expect this date word for word, also inside the button names, so a change here has
// to be made there too. The maintitle decides which programme icon a row gets.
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

class DownloadedListTest : public AppFixture
{
protected:
    // A test that calls start() again has to repeat the answer as well, as the refused delete
    // below does.
    void SetUp() override
    {
        start();
        answer(kTodayPath, todayFeedXml());
    }
    // A downloaded episode: its file and its bookmark.
    void download(const BookmarkRow& row)
    {
        // A failed ASSERT leaves this helper and not the test that called it, so the bookmark is
        // not stored without its file but the test body goes on.
        QFile file(path(row.guid));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("audio");
        file.close();
        app->database().addBookmark(row);
    }
    [[nodiscard]] QString path(const QString& guid) const
    {
        // Must build the same name as the download manager, which keeps an episode in the storage
        // directory as its guid plus .mp4. Otherwise the app would not find the files that
        // download() writes.
        return fakes.storage.directory() + u'/' + guid + QStringLiteral(".mp4");
    }
    // Keeps the order of the rows, so comparing the result checks the sorting as well as the
    // content.
    [[nodiscard]] QStringList shownGuids() const
    {
        QStringList guids;
        for (const QVariant& row : app->catalogue()->bookmarkList()->rows())
            guids << row.toMap().value(QStringLiteral("guid")).toString();
        return guids;
    }
    // Plays the user: the delete question for the row, answered with `button`.
    void deleteRow(int index, const QString& button = QStringLiteral("DELETE"))
    {
        app->requestDelete(index);
        // requestDelete opens no question for an index outside the list, so a wrong index stops
        // here and not in a puzzling failure further on.
        ASSERT_NE(fakes.device.dialogs().current(), nullptr);
        ASSERT_TRUE(fakes.device.dialogs().answer(button));
    }
    // The state after the list has been left: but3 carries the mark, no list is showing and the
    // throbber has gone. EXPECT is used throughout so that one run reports every difference.
    void expectTodayScreen()
    {
        EXPECT_EQ(app->state().mode, QStringLiteral("today"));
        EXPECT_EQ(app->shell()->but3()->mode(), QStringLiteral("selected"));
        EXPECT_EQ(app->shell()->but1()->mode(), QStringLiteral("unselected"));
        for (ListControl* list : app->catalogue()->lists())
            EXPECT_FALSE(list->visible());
        EXPECT_FALSE(app->shell()->throbber()->visible());
    }
};

TEST_F(DownloadedListTest, TheListShowsTheBookmarksOldestFirst)
{
    download(bookmark(QStringLiteral("FIR-1"), QStringLiteral("First")));
    download(bookmark(QStringLiteral("FIR-2"), QStringLiteral("Second")));
    download(bookmark(QStringLiteral("FIR-1"), QStringLiteral("First, again"))); // stored anew: now the newest
    // Selects a row beforehand, so that the -1 expected below proves that loading clears the
    // selection.
    app->catalogue()->bookmarkList()->setSelectedIndex(1);
    app->loadBookMarks();
    // Three stores give two rows. The second FIR-1 takes the place of the first and moves behind
    // FIR-2.
    EXPECT_EQ(shownGuids(), (QStringList{QStringLiteral("FIR-2"), QStringLiteral("FIR-1")}));
    EXPECT_EQ(app->state().mode, QStringLiteral("bookmark"));
    EXPECT_TRUE(app->shell()->but1()->enabled());
    EXPECT_EQ(app->shell()->but1()->mode(), QStringLiteral("selected"));
    EXPECT_EQ(app->catalogue()->bookmarkList()->selectedIndex(), -1);
    // Exactly one list may be visible: for each control, being visible must agree with being the
    // bookmark list.
    for (ListControl* list : app->catalogue()->lists())
        EXPECT_EQ(list->visible(), list == app->catalogue()->bookmarkList());
    EXPECT_FALSE(app->state().isBusy);
}

TEST(BookmarkListRows, TheRowShowsTheTitleDateAndProgrammeIcon)
{
    struct Case
    {
        QString title;
        QString maintitle;
        QString myTitle;
        // The text of the label. Unlike myTitle it drops line breaks and is cut: 80 characters
        // become 67 and three dots, 70 in all.
        QString shownTitle;
        // Fireside and Archive share one icon, while Daybreak Dispatch has its own. An empty title
        // leaves the icon and the date empty, although the bookmark has a maintitle and a date.
        QString icon; // file name, or empty
    };
    const QString dbd = QStringLiteral("Daybreak Dispatch");
    const QString longTitle = QString(80, u'x');
    // Pairs of spaces are replaced in a single pass that does not look at its own result. Two
    // spaces become one, three become two (a pair and one left over), and four also become two
    // (two pairs).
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
        // Assigns just the BookmarkRow part of the entry; the id is then set separately and must
        // come through unchanged.
        static_cast<BookmarkRow&>(entry) = bookmark(QStringLiteral("G-1"), c.title, c.maintitle);
        entry.id = 7;
        const QVariantMap row = bookmarkListRows({entry}, 1920).first().toMap();
        EXPECT_EQ(row.value(QStringLiteral("myTitle")).toString(), c.myTitle);
        EXPECT_EQ(row.value(QStringLiteral("shownTitle")).toString(), c.shownTitle);
        const QString icon = row.value(QStringLiteral("icon")).toString();
        // Compares the part after the last slash, so the folder of the icons does not matter here.
        // An empty path stays empty.
        EXPECT_EQ(icon.section(u'/', -1), c.icon);
        EXPECT_EQ(row.value(QStringLiteral("mypubDateFormatted")).toString(),
                  c.title.isEmpty() ? QString() : QStringLiteral("Friday, December 18, 2026"));
        EXPECT_EQ(row.value(QStringLiteral("id")).toLongLong(), 7);
        EXPECT_EQ(row.value(QStringLiteral("title")).toString(), c.title) << "the stored record is passed on";
    }
}

TEST(BookmarkListRows, EachButtonHasItsOwnNameAndTheRowItsFontSizes)
{
    BookmarkEntry a, b;
    static_cast<BookmarkRow&>(a) = bookmark(QStringLiteral("G-1"), QStringLiteral("Same  title"));
    static_cast<BookmarkRow&>(b) = bookmark(QStringLiteral("G-2"), QStringLiteral("Other\ttitle"));
    // A different date shows that each row's names use its own date and not that of the first row.
    b.pubDateFormatted = QStringLiteral("Friday, December 11, 2026");
    const QVariantList rows = bookmarkListRows({a, b}, 1000);
    const QVariantMap first = rows[0].toMap();
    const QVariantMap second = rows[1].toMap();
    EXPECT_EQ(first.value(QStringLiteral("rowName")).toString(), QStringLiteral("Same title, Friday, December 18, 2026"));
    EXPECT_EQ(first.value(QStringLiteral("playName")).toString(), QStringLiteral("Play Same title, Friday, December 18, 2026"));
    EXPECT_EQ(first.value(QStringLiteral("deleteName")).toString(), QStringLiteral("Delete Same title, Friday, December 18, 2026"));
    // The names turn the tab into a space, whereas myTitle and shownTitle keep tabs, as the table
    // in the test above shows.
    EXPECT_EQ(second.value(QStringLiteral("playName")).toString(), QStringLiteral("Play Other title, Friday, December 11, 2026"));
    // The screen's height over 40, 51 and 74, rounded up.
    EXPECT_EQ(first.value(QStringLiteral("promptFont")).toInt(), 25);
    // 1000 / 51 is 19.6 and gives 20, and 1000 / 74 is 13.5 and gives 14. The 25 above divides
    // evenly.
    EXPECT_EQ(first.value(QStringLiteral("bodyFont")).toInt(), 20);
    EXPECT_EQ(first.value(QStringLiteral("downloadFont")).toInt(), 14);
}

TEST_F(DownloadedListTest, ThePlayButtonPlaysThatRowsDownload)
{
    download(bookmark(QStringLiteral("FIR-1"), QStringLiteral("First")));
    download(bookmark(QStringLiteral("FIR-2"), QStringLiteral("Second")));
    // download() writes straight to the database, past the app's own download path, so the GUIDs
    // are read here before the list is used.
    app->database().getGUIDs();
    app->loadBookMarks();
    // Starting the app has already made requests, so the test compares counts before and after and
    // does not expect zero.
    const qsizetype requests = fakes.http.requests().size();
    app->playBookmark(1);
    EXPECT_EQ(app->catalogue()->bookmarkList()->selectedIndex(), 1);
    EXPECT_EQ(app->episodes().chosenPodcast.myguid(), QStringLiteral("FIR-2"));
    EXPECT_TRUE(app->player()->isLocal());
    EXPECT_EQ(fakes.http.requests().size(), requests) << "a download plays without a lookup";

    const QString before = app->episodes().chosenPodcast.myguid();
    // The nearest indexes outside the two rows, 0 and 1. Neither call may change the chosen
    // episode or open a question.
    for (const int outside : {-1, 2}) {
        app->playBookmark(outside);
        app->requestDelete(outside);
    }
    EXPECT_EQ(app->episodes().chosenPodcast.myguid(), before);
    EXPECT_EQ(fakes.device.dialogs().openCount(), 0);
}

TEST_F(DownloadedListTest, TheDeleteQuestionNamesTheTitleAndCancelDeletesNothing)
{
    download(bookmark(QStringLiteral("FIR-1"), QStringLiteral("A \"quoted\" talk")));
    app->loadBookMarks();
    app->requestDelete(0);
    // The fields are read before the answer, because current() gives this dialog only as long as
    // it is open.
    const DialogRequest* question = fakes.device.dialogs().current();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->kind, DialogKind::YesNo);
    EXPECT_EQ(question->title, QStringLiteral("Delete This Podcast?"));
    // The title is put between quotes as it is; quotes inside it are neither escaped nor removed.
    EXPECT_EQ(question->message, QStringLiteral("\"A \"quoted\" talk\""));
    EXPECT_EQ(question->buttons, (QStringList{QStringLiteral("DELETE"), QStringLiteral("CANCEL")}));
    // The row stays selected while its question is open, and the answer clears the selection, also
    // when it is CANCEL.
    EXPECT_EQ(app->catalogue()->bookmarkList()->selectedIndex(), 0);

    ASSERT_TRUE(fakes.device.dialogs().answer(QStringLiteral("CANCEL")));
    EXPECT_EQ(app->catalogue()->bookmarkList()->selectedIndex(), -1);
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("FIR-1"))));
    EXPECT_TRUE(app->database().checkGUID(QStringLiteral("FIR-1")));
    EXPECT_EQ(shownGuids(), QStringList{QStringLiteral("FIR-1")});
}

TEST_F(DownloadedListTest, DeletingRemovesFileAndBookmarkAndTheTodayControlFollowsOnlyForToday)
{
    download(bookmark(kToday, QStringLiteral("Today"), QStringLiteral("Daybreak Dispatch")));
    download(bookmark(QStringLiteral("FIR-1"), QStringLiteral("Talk")));
    download(bookmark(QStringLiteral("FIR-2"), QStringLiteral("Other talk")));
    app->todayHandler(XmlDecoder().decode(todayFeedXml()).root); // today's control by its file
    // The precondition for the rest: only a control that says DOWNLOADED now can show by its later
    // change that deleting today's episode resets it.
    ASSERT_EQ(app->today()->tdlabel()->text(), QStringLiteral("DOWNLOADED"));
    app->loadBookMarks();

    // The rows are today, FIR-1 and FIR-2, oldest first, so index 1 is FIR-1. Once it has gone,
    // today's episode is still at index 0 for the second delete.
    deleteRow(1);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("FIR-1"))));
    EXPECT_FALSE(app->database().checkGUID(QStringLiteral("FIR-1")));
    // Checked as well as checkGUID, since a list of GUIDs read before the delete would still
    // contain FIR-1.
    EXPECT_FALSE(app->database().checkMatch(QStringLiteral("FIR-1"))) << "the GUIDs were read again";
    EXPECT_EQ(shownGuids(), (QStringList{kToday, QStringLiteral("FIR-2")}));
    EXPECT_EQ(app->state().mode, QStringLiteral("bookmark"));
    EXPECT_FALSE(app->shell()->throbber()->visible());
    EXPECT_EQ(app->today()->tdlabel()->text(), QStringLiteral("DOWNLOADED"));

    deleteRow(0);
    EXPECT_FALSE(QFile::exists(path(kToday)));
    EXPECT_EQ(shownGuids(), QStringList{QStringLiteral("FIR-2")});
    // With its file gone, today's episode can be downloaded again, so the label goes back and the
    // button is shown.
    EXPECT_EQ(app->today()->tdlabel()->text(), QStringLiteral("DOWNLOAD"));
    EXPECT_TRUE(app->today()->tdownbut()->visible());
}

TEST_F(DownloadedListTest, DeletingTheLastBookmarkDisablesTheTabUntilTheNextDownload)
{
    download(bookmark(QStringLiteral("FIR-1"), QStringLiteral("Talk")));
    app->loadBookMarks();
    deleteRow(0);
    expectTodayScreen();
    EXPECT_FALSE(app->shell()->but1()->enabled());
    EXPECT_FALSE(app->state().isBusy);

    // The next download can be reached at once.
    app->downloadThis();
    // Finishes the transfer that downloadThis has just started. The completed download has to
    // store the bookmark and enable the tab again without a restart.
    ASSERT_TRUE(fakes.downloader.complete(fakes.downloader.last().id, QByteArray("audio")));
    EXPECT_TRUE(app->database().checkGUID(kToday));
    EXPECT_TRUE(app->shell()->but1()->enabled());
    app->loadBookMarks();
    EXPECT_EQ(app->state().mode, QStringLiteral("bookmark"));
}

TEST_F(DownloadedListTest, AnAnswerAfterLeavingTheListShowsTheTodayScreen)
{
    download(bookmark(QStringLiteral("FIR-1"), QStringLiteral("Talk")));
    // A second bookmark keeps the list from becoming empty, so the today screen expected below
    // comes from the changed mode and not from deleting the last row.
    download(bookmark(QStringLiteral("FIR-2"), QStringLiteral("Other")));
    app->loadBookMarks();
    app->requestDelete(0);
    // Sets the mode by hand while the question is open, as if the user had moved to another
    // screen. The refreshview is shown so that its hiding can be seen.
    app->state().mode = QStringLiteral("archive");
    app->shell()->refreshview()->show();
    ASSERT_TRUE(fakes.device.dialogs().answer(QStringLiteral("DELETE")));
    EXPECT_FALSE(app->database().checkGUID(QStringLiteral("FIR-1")));
    expectTodayScreen();
    EXPECT_FALSE(app->shell()->refreshview()->visible());
}

TEST_F(DownloadedListTest, ADeleteTheDatabaseRefusesKeepsTheRowAndEndsTheWait)
{
    bool refuse = false;
    // Refuses just the delete by guid, and not before refuse is set, so the start and the stored
    // bookmark work as usual.
    fakes.platform.openDatabase = RefusingDatabase::opener([&refuse](const QString& statement) {
        return refuse && statement.startsWith(QStringLiteral("DELETE FROM radiobookmarks WHERE guid"));
    });
    // SetUp has already started an app with the ordinary opener. This second start makes the app
    // open its database through the refusing one.
    start();
    answer(kTodayPath, todayFeedXml());
    download(bookmark(QStringLiteral("FIR-1"), QStringLiteral("Talk")));
    app->loadBookMarks();
    refuse = true;
    deleteRow(0);
    EXPECT_TRUE(app->database().checkGUID(QStringLiteral("FIR-1")));
    // The delete did not succeed, yet its listener must be taken off. One left behind would run
    // handleDelete at a later podcastdeleted event.
    EXPECT_FALSE(app->database().hasEventListener(QStringLiteral("podcastdeleted"), app.get(), &CORVANE_Radio_a::handleDelete));
    EXPECT_FALSE(app->shell()->throbber()->visible());
    EXPECT_EQ(app->catalogue()->bookmarkList()->selectedIndex(), -1);
    EXPECT_EQ(shownGuids(), QStringList{QStringLiteral("FIR-1")});
}

TEST_F(DownloadedListTest, AReplacedDamagedDatabaseIsToldOnceAtStart)
{
    // Ends the running app before its database file is replaced underneath it; the storage fake
    // and its directory remain for the next start.
    app.reset();
    const QString db = fakes.storage.directory() + QStringLiteral("/CorvaneRadio.db");
    QFile::remove(db);
    {
        QFile garbage(db);
        ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
        garbage.write(QByteArray(4096, 'z'));
    }
    // The device fake outlives the app and keeps its record, so an increase is checked and not a
    // total.
    const size_t vibrations = fakes.device.vibrations().size();
    start();
    ASSERT_EQ(app->database().openStatus(), DatabaseOpenStatus::ReplacedCorrupt);
    EXPECT_EQ(dialogTitles().count(QStringLiteral("Downloads List Reset!")), 1);
    EXPECT_GT(fakes.device.vibrations().size(), vibrations);

    start(); // the next run opens the new file: nothing to tell
    EXPECT_EQ(app->database().openStatus(), DatabaseOpenStatus::Opened);
    // The count spans both runs, so it would be 2 if the second start had told the user again.
    EXPECT_EQ(dialogTitles().count(QStringLiteral("Downloads List Reset!")), 1);
}

} // namespace
