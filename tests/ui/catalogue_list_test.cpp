/*
 * Drives the episode lists of the main window as a user of a screen reader or keyboard would, and
 * checks both the accessible items and the app's own state. A test presses a tab, which sends a
 * feed request to the fake HTTP client, then answers or fails the last request by its id and reads
 * the row names from the list control. Those names are the keys by which the row and its buttons
 * are then found on the screen. Items appear and go as the event loop runs, so such checks often
 * wait with qWaitFor.
 */
#include "storage/PositionTable.h"
#include "storage/datamanager.h"
#include "ui/support/MainWindowTest.h"

#include <QVariantMap>

#include <string_view>

namespace {

class CatalogueListUiTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        // The base comes first, since the two calls after it work on what it has set up. Each test
        // then starts from the same state and sends its own requests.
        MainWindowTest::SetUp();
        answerToday();
        endSplash();
    }
};

// Runs one round per tab: open the list, answer its feed with a single episode, press that row's
// play button and fail the lookup. The failure ends the round with no player open, which the next
// tab press relies on.
TEST_F(CatalogueListUiTest, EachTabShowsItsRowsAndARowsPlayButtonLooksItsEpisodeUp)
{
    struct Tab
    {
        const char* name;
        const char* path;
        ListControl* list;
    };
    // The list controls are fetched before a tab is pressed; their rows are read later, once the
    // feed has been answered.
    const Tab tabs[] = {{"Daily", "/RSS/radio/podcast/daily", radio.catalogue()->dailyList()},
                        {"Fireside", "/RSS/radio/podcast/fireside", radio.catalogue()->firesideList()},
                        {"Archive", "/RSS/radio/podcast/archive", radio.catalogue()->archiveList()}};
    for (const Tab& tab : tabs) {
        SCOPED_TRACE(tab.name);
        ASSERT_TRUE(ScreenReader::press(accessibleItem(QString::fromLatin1(tab.name))));
        // Confirms that the last request is this tab's before it is answered. Otherwise a tab that
        // sent nothing would have its answer matched to an older request.
        ASSERT_EQ(fakes.http.last().url.path(), QString::fromLatin1(tab.path));
        FeedItemSpec item;
        // The guid carries the tab's name, such as "Daily-1", so the lookup below can be tied to
        // this round and not to an earlier one.
        item.guid = QString::fromLatin1(tab.name) + QStringLiteral("-1");
        ASSERT_TRUE(fakes.http.answer(fakes.http.last().id, feedXml(QString::fromLatin1(tab.name), {item})));
        ASSERT_EQ(tab.list->rows().size(), 1);
        const QVariantMap row = tab.list->rows().first().toMap();
        // The control has its row at once, but the item on the screen may need a turn of the event
        // loop, hence the wait.
        EXPECT_TRUE(QTest::qWaitFor([&] { return accessibleItem(row.value(QStringLiteral("rowName")).toString(), QAccessible::ListItem); }))
            << qPrintable(row.value(QStringLiteral("rowName")).toString());
        QQuickItem* play = accessibleItem(row.value(QStringLiteral("playName")).toString(), QAccessible::Button);
        ASSERT_NE(play, nullptr);
        EXPECT_NE(accessibleItem(row.value(QStringLiteral("downloadName")).toString(), QAccessible::Button), nullptr);
        EXPECT_EQ(accessibleItem(QStringLiteral("Play today's episode"), QAccessible::Button), nullptr)
            << "the today screen under the list is still read and reached";
        // Pressing play does not open the episode directly: it asks the server for it by guid, and
        // the row stays selected (index 0) until that request ends.
        ASSERT_TRUE(ScreenReader::press(play));
        EXPECT_TRUE(fakes.http.last().url.path().endsWith(u"/guid/" + item.guid)) << "the lookup of the row's episode";
        EXPECT_EQ(tab.list->selectedIndex(), 0);
        ASSERT_TRUE(fakes.http.fail(fakes.http.last().id, HttpFailure{})); // nothing opens: the tabs work again
        EXPECT_EQ(tab.list->selectedIndex(), -1) << "the row no longer waits";
    }
}

// Follows one list through failure and recovery: daily rows on the screen, a failed Fireside
// request with its notice, then a retry that brings the Fireside row.
TEST_F(CatalogueListUiTest, AListThatCannotBeHadSaysSoInPlaceOfTheLastAndRetryShowsItsRows)
{
    // Waits for an item and returns it, or records a failure and returns null when the wait runs
    // out. The assignment inside the condition is meant: it keeps the item that ended the wait.
    const auto shown = [&](const QString& name, QAccessible::Role role) {
        QQuickItem* item = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (item = accessibleItem(name, role)); })) << qPrintable(name);
        return item;
    };
    // Unlike shown, this one only reports whether the item went, so the caller has to check the
    // result.
    const auto gone = [&](const QString& name, QAccessible::Role role) {
        return QTest::qWaitFor([&] { return !accessibleItem(name, role); });
    };
    // Needs a list with at least one row, because it reads the first one.
    const auto rowName = [](ListControl* list) { return list->rows().first().toMap().value(QStringLiteral("rowName")).toString(); };
    // The daily list on the screen.
    ASSERT_TRUE(ScreenReader::press(accessibleItem(QStringLiteral("Daily"))));
    // This feed and the Fireside one below get titles of their own, so that a row left over from
    // one list is not mistaken for a row of the other.
    FeedItemSpec daily;
    daily.guid = QStringLiteral("Daily-1");
    daily.title = QStringLiteral("Headlines at dawn");
    ASSERT_TRUE(fakes.http.answer(fakes.http.last().id, feedXml(QStringLiteral("Daybreak Dispatch"), {daily})));
    ASSERT_NE(shown(rowName(radio.catalogue()->dailyList()), QAccessible::ListItem), nullptr);

    QQuickItem* fireside = accessibleItem(QStringLiteral("Fireside"));
    ASSERT_TRUE(ScreenReader::press(fireside));
    // A failure with an HTTP status, here 503, is reported as an error answer from the server,
    // which is the text expected in the notice's description.
    ASSERT_TRUE(fakes.http.fail(fakes.http.last().id, HttpFailure{HttpFailureKind::HttpStatus, 503}));
    QQuickItem* notice = shown(QStringLiteral("The Fireside list could not be loaded"), QAccessible::AlertMessage);
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(notice)->text(QAccessible::Description),
              QStringLiteral("The feed server answered with an error."));
    // The name is still read from the daily control, so its row must remain there; what has to go
    // is the item on the screen.
    EXPECT_TRUE(gone(rowName(radio.catalogue()->dailyList()), QAccessible::ListItem)) << "the daily rows are not shown";
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(fireside)->state().checked) << "the tab marked is the list shown";
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(accessibleItem(QStringLiteral("Daily")))->state().checked);

    // Retry must ask for the same path again, and the notice must go while that request is still
    // unanswered: the answer is given only after the wait below.
    ASSERT_TRUE(ScreenReader::press(shown(QStringLiteral("Retry loading the Fireside list"), QAccessible::Button)));
    ASSERT_EQ(fakes.http.last().url.path(), QStringLiteral("/RSS/radio/podcast/fireside"));
    EXPECT_TRUE(gone(QStringLiteral("The Fireside list could not be loaded"), QAccessible::AlertMessage));
    FeedItemSpec talk;
    talk.guid = QStringLiteral("Fireside-1");
    talk.title = QStringLiteral("A talk by the fire");
    ASSERT_TRUE(fakes.http.answer(fakes.http.last().id, feedXml(QStringLiteral("Fireside"), {talk})));
    EXPECT_NE(shown(rowName(radio.catalogue()->firesideList()), QAccessible::ListItem), nullptr);
}

// Checks that assistive technology sees the whole list though the view makes items for just part
// of it, and that the keyboard moves between rows with the arrows and within a row with Tab.
TEST_F(CatalogueListUiTest, AListCountsAllItsRowsAndTabFromARowGoesToThatRowsButtons)
{
    ASSERT_TRUE(ScreenReader::press(accessibleItem(QStringLiteral("Daily"))));
    // Fourteen is enough only while the view leaves some rows unmade; the check on made below
    // stops the test if a taller window or smaller rows ever change that.
    QList<FeedItemSpec> items(14);
    for (int i = 0; i < items.size(); ++i) {
        items[i].guid = QStringLiteral("Daily-%1").arg(i + 1);
        items[i].title = QStringLiteral("Episode %1").arg(i + 1);
    }
    ASSERT_TRUE(fakes.http.answer(fakes.http.last().id, feedXml(QStringLiteral("Daybreak Dispatch"), items)));
    const QVariantList rows = radio.catalogue()->dailyList()->rows();
    ASSERT_EQ(rows.size(), 14);
    const auto field = [&](int row, const char* name) { return rows.at(row).toMap().value(QString::fromLatin1(name)).toString(); };

    QQuickItem* view = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (view = accessibleItem(QStringLiteral("Daily episodes"), QAccessible::List)); }));
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view);
    // Counts the rows that have an item now; each comparison adds 1 or 0.
    int made = 0;
    for (const auto& row : rows)
        made += accessibleItem(row.toMap().value(QStringLiteral("rowName")).toString(), QAccessible::ListItem) != nullptr;
    ASSERT_LT(made, 14) << "the fixture needs rows the view has not made";
    EXPECT_EQ(list->childCount(), 14) << "every row of the model, made or not";
    // Children count from zero, so 13 is the last of 14 rows. Name, index and parent must agree
    // with each other, or a reader could not walk from the list to the row and back.
    QAccessibleInterface* last = list->child(13);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->role(), QAccessible::ListItem);
    EXPECT_EQ(last->text(QAccessible::Name), field(13, "rowName"));
    EXPECT_EQ(list->indexOfChild(last), 13);
    EXPECT_EQ(last->parent(), list);

    // Focus given to the view lands on row 0, so two presses of Down lead to row 2, the third one.
    view->forceActiveFocus(Qt::TabFocusReason);
    EXPECT_EQ(window->activeFocusItem(), accessibleItem(field(0, "rowName"), QAccessible::ListItem)) << "entered on its first row";
    QTest::keyClick(window, Qt::Key_Down);
    QTest::keyClick(window, Qt::Key_Down);
    QQuickItem* third = accessibleItem(field(2, "rowName"), QAccessible::ListItem);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(window->activeFocusItem(), third) << "the arrowed-to row has the keyboard";
    QAccessibleInterface* thirdRow = QAccessible::queryAccessibleInterface(third);
    EXPECT_EQ(thirdRow->parent(), list);
    EXPECT_EQ(list->indexOfChild(thirdRow), 2) << "row 3 of 14";

    // From the row, Tab visits its play button, then its download button, and then leaves the
    // list, so a long list does not cost two stops per row.
    QTest::keyClick(window, Qt::Key_Tab);
    EXPECT_EQ(window->activeFocusItem(), accessibleItem(field(2, "playName"), QAccessible::Button));
    QTest::keyClick(window, Qt::Key_Tab);
    EXPECT_EQ(window->activeFocusItem(), accessibleItem(field(2, "downloadName"), QAccessible::Button));
    QTest::keyClick(window, Qt::Key_Tab);
    EXPECT_FALSE(view->isAncestorOf(window->activeFocusItem())) << "then out of the list, past the other rows";
}

// Covers the filter from typing to clearing: which rows it keeps, that a kept row still plays its
// own episode, and what Escape does with and without text in the filter.
TEST_F(CatalogueListUiTest, CtrlFFocusesTheFilterTypingKeepsTheRowsWithTheWordsAndEscapeEmptiesItFirst)
{
    ASSERT_TRUE(ScreenReader::press(accessibleItem(QStringLiteral("Archive"))));
    QList<FeedItemSpec> items(3);
    const char* titles[] = {"Dawn chorus", "At dusk", "Night owls"};
    for (int i = 0; i < 3; ++i) {
        items[i].guid = QStringLiteral("Archive-%1").arg(i + 1);
        items[i].title = QString::fromLatin1(titles[i]);
        items[i].description = QStringLiteral("A walk");
    }
    // Just this row holds both words. "Night owls" has one of them and "Dawn chorus" neither, so
    // the filter has to require all the words. Typing "cafe OWLS" for "Owls at the Café" also
    // needs it to disregard case, accents and word order.
    items[1].description = QStringLiteral("Owls at the Café");
    ASSERT_TRUE(fakes.http.answer(fakes.http.last().id, feedXml(QStringLiteral("Archive"), items)));
    ListControl* list = radio.catalogue()->archiveList();
    const QVariantList rows = list->rows();
    const auto rowOf = [&](int row, const char* name) { return rows.at(row).toMap().value(QString::fromLatin1(name)).toString(); };
    // Looks once without waiting, so it can serve inside a qWaitFor condition for rows that come
    // as well as for rows that go.
    const auto shown = [&](int row) { return accessibleItem(rowOf(row, "rowName"), QAccessible::ListItem) != nullptr; };
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown(0) && shown(1) && shown(2); }));
    // Whether a key press was taken by the window.
    const auto taken = [&](Qt::Key key) {
        // The events are made by hand because the test needs the accepted flag afterwards.
        // sendEvent delivers at once and leaves the event with its sender, so one on the stack
        // will do.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &release);
        return press.isAccepted();
    };
    // Records what the window does with Escape while the filter is empty. The last Escape is
    // compared with this and not with a fixed answer.
    const bool escapeBefore = taken(Qt::Key_Escape);

    QQuickItem* field = accessibleItem(QStringLiteral("Filter episodes"), QAccessible::EditableText);
    ASSERT_NE(field, nullptr);
    QTest::keyClick(window, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(window->activeFocusItem(), field) << "Ctrl+F puts the keyboard in the list's filter";
    // A string_view leaves out the literal's closing null, which a loop over the array itself
    // would send as a key too.
    for (const char key : std::string_view("cafe OWLS"))
        QTest::keyClick(window, key);
    EXPECT_EQ(list->filter(), QStringLiteral("cafe OWLS"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown(0) && !shown(2); })) << "rows without both words go";
    EXPECT_TRUE(shown(1));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(field)->text(QAccessible::Description), QStringLiteral("1 of 3 episodes"));

    // The row is now first in the view but second in the feed. The lookup must name "Archive-2",
    // which shows that the button follows its episode and not its place on the screen.
    QQuickItem* play = accessibleItem(rowOf(1, "playName"), QAccessible::Button);
    ASSERT_NE(play, nullptr);
    ASSERT_TRUE(ScreenReader::press(play));
    EXPECT_TRUE(fakes.http.last().url.path().endsWith(u"/guid/" + items[1].guid)) << "the kept row's own episode";
    ASSERT_TRUE(fakes.http.fail(fakes.http.last().id, HttpFailure{}));

    // Puts the keyboard back in the filter after the press on play, so that Escape is tried from
    // there.
    field->forceActiveFocus();
    EXPECT_TRUE(taken(Qt::Key_Escape)) << "the first Escape empties the filter";
    EXPECT_TRUE(list->filter().isEmpty());
    EXPECT_EQ(window->activeFocusItem(), field);
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown(0) && shown(1) && shown(2); }));
    // With the filter already empty, Escape must be handled as it was before anything was typed.
    EXPECT_EQ(taken(Qt::Key_Escape), escapeBefore) << "the next Escape goes to the window as before";
    EXPECT_TRUE(list->visible());
}

// Filters the downloaded list, changes to Daily and filters again, to show that Ctrl+F reaches the
// list on the screen and that each list keeps its own words.
TEST_F(CatalogueListUiTest, CtrlFTypesIntoTheFilterOfTheListShownOnly)
{
    for (const char* title : {"Harbour lights", "Mountain air"}) {
        BookmarkRow stored;
        // Four letters are enough to give the two bookmarks different guids, "Harb" and "Moun".
        stored.guid = QString::fromLatin1(title).left(4);
        stored.title = QString::fromLatin1(title);
        stored.maintitle = QStringLiteral("Fireside");
        radio.database().addBookmark(stored);
    }
    // Loads the list after both rows are stored, so that it finds them.
    radio.loadBookMarks();
    ListControl* downloaded = radio.catalogue()->bookmarkList();
    ASSERT_TRUE(QTest::qWaitFor([&] { return accessibleItem(QStringLiteral("Downloaded podcasts"), QAccessible::List); }));
    const auto typeFilter = [&](const char* typed) {
        QTest::keyClick(window, Qt::Key_F, Qt::ControlModifier);
        for (const char key : std::string_view(typed))
            QTest::keyClick(window, key);
    };
    typeFilter("harb");
    EXPECT_EQ(downloaded->filter(), QStringLiteral("harb"));
    // The model holds the rows that pass the filter, here "Harbour lights" alone, while the count
    // text sets them against the total of two.
    EXPECT_EQ(downloaded->model()->rowCount(), 1);
    EXPECT_EQ(downloaded->countText(), QStringLiteral("1 of 2 episodes"));

    ASSERT_TRUE(ScreenReader::press(accessibleItem(QStringLiteral("Daily"))));
    FeedItemSpec item;
    item.guid = QStringLiteral("Daily-1");
    ASSERT_TRUE(fakes.http.answer(fakes.http.last().id, feedXml(QStringLiteral("Daybreak Dispatch"), {item})));
    ASSERT_TRUE(QTest::qWaitFor([&] { return accessibleItem(QStringLiteral("Daily episodes"), QAccessible::List); }));
    // Neither the default title nor the default description of the feed item has an x, so the list
    // becomes empty and shows its message.
    typeFilter("x");
    EXPECT_EQ(radio.catalogue()->dailyList()->filter(), QStringLiteral("x"));
    EXPECT_EQ(downloaded->filter(), QStringLiteral("harb")) << "the hidden list's filter stays as it was";
    EXPECT_TRUE(QTest::qWaitFor([&] { return accessibleItem(QStringLiteral("No episode holds these words."), QAccessible::StaticText); }));
}

// Puts two episodes in the Fireside feed, one of them already stored as a bookmark, and compares
// their buttons, pictures and Tab stops.
TEST_F(CatalogueListUiTest, ADownloadedRowOffersPlayOnlyAndEachRowShowsItsOwnProgramme)
{
    BookmarkRow stored;
    stored.guid = QStringLiteral("DBD-20261201");
    stored.title = QStringLiteral("Stored");
    radio.database().addBookmark(stored);
    ASSERT_TRUE(ScreenReader::press(accessibleItem(QStringLiteral("Fireside"))));
    FeedItemSpec downloaded;
    // The guid is all that ties the feed row to the bookmark: the titles differ on purpose, so a
    // match by title would miss it.
    downloaded.guid = stored.guid;
    downloaded.title = QStringLiteral("Kept for later");
    FeedItemSpec other;
    other.guid = QStringLiteral("FIR-20261127");
    other.title = QStringLiteral("A talk by the fire");
    ASSERT_TRUE(fakes.http.answer(fakes.http.last().id, feedXml(QStringLiteral("Fireside"), {downloaded, other})));
    const QVariantList rows = radio.catalogue()->firesideList()->rows();
    ASSERT_EQ(rows.size(), 2);
    const auto field = [&](int row, const char* name) { return rows.at(row).toMap().value(QString::fromLatin1(name)).toString(); };
    ASSERT_EQ(field(0, "downloadedMark"), QStringLiteral("DOWNLOADED"));

    QQuickItem* first = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (first = accessibleItem(field(0, "rowName"), QAccessible::ListItem)); }));
    EXPECT_NE(accessibleItem(field(0, "playName"), QAccessible::Button), nullptr);
    EXPECT_EQ(accessibleItem(field(0, "downloadName"), QAccessible::Button), nullptr) << "nothing to download";
    EXPECT_NE(accessibleItem(field(1, "downloadName"), QAccessible::Button), nullptr);
    // Gives an empty string when the row or its image is missing, so the checks below fail with a
    // message and do not follow a null pointer.
    const auto picture = [&](int row) {
        QQuickItem* item = accessibleItem(field(row, "rowName"), QAccessible::ListItem);
        QQuickItem* image = item ? item->findChild<QQuickItem*>(QStringLiteral("listimage")) : nullptr;
        return image ? image->property("source").toUrl().toString() : QString();
    };
    // Both rows come from the Fireside feed, so the picture cannot depend on the tab: the row with
    // the DBD guid shows dbdPic.svg, the one with the FIR guid firesidePic.svg.
    EXPECT_TRUE(picture(0).endsWith(QStringLiteral("dbdPic.svg"))) << qPrintable(picture(0));
    EXPECT_TRUE(picture(1).endsWith(QStringLiteral("firesidePic.svg"))) << qPrintable(picture(1));

    // The Tab path of the downloaded row holds its play button only.
    QQuickItem* view = accessibleItem(QStringLiteral("Fireside episodes"), QAccessible::List);
    ASSERT_NE(view, nullptr);
    view->forceActiveFocus(Qt::TabFocusReason);
    ASSERT_EQ(window->activeFocusItem(), first);
    QTest::keyClick(window, Qt::Key_Tab);
    EXPECT_EQ(window->activeFocusItem(), accessibleItem(field(0, "playName"), QAccessible::Button));
    QTest::keyClick(window, Qt::Key_Tab);
    EXPECT_FALSE(view->isAncestorOf(window->activeFocusItem())) << "out of the list";
}

// Stores listening positions for two episodes, then checks the same facts in the spoken row name
// and in the text and bar on the screen.
TEST_F(CatalogueListUiTest, ARowShowsAndReadsWhetherItWasPlayedAndHowMuchIsLeft)
{
    // Writes through the app's own database connection, and before the tab is pressed, so that the
    // positions are there when the rows are built.
    PositionTable positions(radio.database().connection());
    positions.markPlayed(QStringLiteral("DBD-20261201"), 600'000);
    // 780,000 ms less the 90,000 already heard leaves 690,000 ms, or 11.5 minutes, which the row
    // gives as 12.
    positions.keep(QStringLiteral("FIR-20261127"), 90'000, 780'000);
    ASSERT_TRUE(ScreenReader::press(accessibleItem(QStringLiteral("Fireside"))));
    FeedItemSpec played;
    played.guid = QStringLiteral("DBD-20261201");
    played.title = QStringLiteral("Heard before");
    FeedItemSpec partly;
    partly.guid = QStringLiteral("FIR-20261127");
    partly.title = QStringLiteral("A talk by the fire");
    ASSERT_TRUE(fakes.http.answer(fakes.http.last().id, feedXml(QStringLiteral("Fireside"), {played, partly})));
    const QVariantList rows = radio.catalogue()->firesideList()->rows();
    ASSERT_EQ(rows.size(), 2);
    const auto rowName = [&](int row) { return rows.at(row).toMap().value(QStringLiteral("rowName")).toString(); };
    ASSERT_TRUE(rowName(0).endsWith(QStringLiteral(", Played"))) << qPrintable(rowName(0));
    ASSERT_TRUE(rowName(1).endsWith(QStringLiteral(", 12 minutes left"))) << qPrintable(rowName(1));

    QQuickItem* heardRow = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (heardRow = accessibleItem(rowName(1), QAccessible::ListItem)); }));
    QQuickItem* playedRow = accessibleItem(rowName(0), QAccessible::ListItem);
    ASSERT_NE(playedRow, nullptr);
    const auto child = [](QQuickItem* row, const char* name) { return row->findChild<QQuickItem*>(QString::fromLatin1(name)); };
    // The screen has the short form "12 min left", while the row name above spells out "12 minutes
    // left" for reading aloud.
    EXPECT_EQ(child(heardRow, "heardText")->property("text").toString(), QStringLiteral("12 min left"));
    EXPECT_TRUE(child(heardRow, "heardText")->isVisible());
    EXPECT_TRUE(child(heardRow, "heardBar")->isVisible());
    EXPECT_EQ(child(playedRow, "heardText")->property("text").toString(), QStringLiteral("Played"));
    EXPECT_FALSE(child(playedRow, "heardBar")->isVisible()) << "a played mark, no bar";
}

// The tabs mark the screen under the player, whichever list the episode came
// from, and the player keeps the episode it shows until it is closed.
TEST_F(CatalogueListUiTest, TheTabsMarkTheScreenUnderThePlayerAndClosingItShowsThatScreen)
{
    // Collects the name of each selected tab, so a comparison with a one-name list fails both when
    // no tab is marked and when two are.
    const auto marked = [&] {
        QStringList names;
        for (const TabButton* tab : radio.shell()->tabs())
            if (tab->selected())
                names << tab->myprompt();
        return names;
    };
    // Loads the newest audio source to its end and checks that the player shows the given episode.
    // Call it once the episode's lookup is answered, since it takes the last source made. A failed
    // check leaves just this lambda, not the test.
    const auto playFrom = [&](const QString& guid) {
        FakeAudioSource& source = fakes.audioSources.last();
        source.setDecodedLength(Frames::fromMs(600'000));
        source.open();
        source.progress(100, 100);
        source.complete();
        ASSERT_TRUE(radio.shell()->playerview()->visible());
        ASSERT_EQ(radio.episodes().chosenPodcast.myguid(), guid);
    };

    ASSERT_TRUE(ScreenReader::press(accessibleItem(QStringLiteral("Archive"))));
    FeedItemSpec archived;
    archived.guid = QStringLiteral("FIR-20261101");
    archived.title = QStringLiteral("An old talk");
    ASSERT_TRUE(fakes.http.answer(fakes.http.last().id, feedXml(QStringLiteral("Archive"), {archived})));
    const QString play = radio.catalogue()->archiveList()->rows().first().toMap().value(QStringLiteral("playName")).toString();
    QQuickItem* row = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (row = accessibleItem(play, QAccessible::Button)); }));
    ASSERT_TRUE(ScreenReader::press(row));
    // This second answer is for the lookup, and its channel is Fireside. The mark must stay on
    // Archive all the same, the list from which the episode was opened.
    ASSERT_TRUE(fakes.http.answer(fakes.http.last().id, feedXml(QStringLiteral("Fireside"), {archived})));
    playFrom(archived.guid);
    EXPECT_EQ(marked(), QStringList{QStringLiteral("Archive")});

    // Changing tabs under an open player moves the mark but must neither close the player nor
    // replace its episode.
    ASSERT_TRUE(ScreenReader::press(accessibleItem(QStringLiteral("Today"))));
    EXPECT_EQ(marked(), QStringList{QStringLiteral("Today")}) << "the screen under the player";
    EXPECT_TRUE(radio.shell()->playerview()->visible());
    EXPECT_EQ(radio.episodes().chosenPodcast.myguid(), archived.guid) << "the episode stays the one played";
    // Closing is waited for, and the screen that then appears must be Today, chosen meanwhile, and
    // not the archive where playing began.
    radio.goBackPlayer();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !radio.shell()->playerview()->visible(); }));
    EXPECT_EQ(radio.state().mode, ScreenMode::today);
    EXPECT_TRUE(radio.catalogue()->todayview()->visible());
    EXPECT_FALSE(radio.catalogue()->archiveList()->visible());
    EXPECT_EQ(marked(), QStringList{QStringLiteral("Today")});

    // Today's episode, then the archive's tab while it plays.
    openToday();
    // The same in the other direction. No feed is answered after this press, so the checks below
    // look at the mode, the list's visibility and the mark, not at its rows.
    ASSERT_TRUE(ScreenReader::press(accessibleItem(QStringLiteral("Archive"))));
    EXPECT_EQ(marked(), QStringList{QStringLiteral("Archive")});
    EXPECT_TRUE(radio.shell()->playerview()->visible());
    radio.goBackPlayer();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !radio.shell()->playerview()->visible(); }));
    EXPECT_EQ(radio.state().mode, ScreenMode::archive);
    EXPECT_TRUE(radio.catalogue()->archiveList()->visible());
    EXPECT_EQ(marked(), QStringList{QStringLiteral("Archive")});
}

} // namespace
