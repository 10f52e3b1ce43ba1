/*
 * Drives the app's main window as a desktop user would, with keys, resizing and screen-reader
 * presses, and reads the outcome from the accessible tree and from the doubles for network, audio,
 * downloads and storage. A test usually answers today's feed and ends the splash before it touches
 * a control. Two kinds of time run here: `clock` moves the app's own timers by hand, while
 * QTest::qWaitFor lets real events and animations pass until something appears or goes. A stalled
 * stream, for instance, needs the clock advanced first and then a wait for its notice.
 */
#include "controls/PlayerPanelControls.h"
#include "player/PlayerNotices.h"
#include "ui/support/MainWindowTest.h"
#include "WindowPlacement.h"

#include <QAccessibleValueInterface>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQuickItem>

namespace {

// Focus lost altogether (a null item) counts as outside. So does focus on `scope` itself, since an
// item is not its own ancestor.
bool inside(const QQuickItem* scope, const QQuickItem* item)
{
    return scope && item && scope->isAncestorOf(item);
}

// -1 stands for an item without an accessible interface or a value, so it cannot be mistaken for a
// real maximum such as 600.
double accessibleMaximum(QQuickItem* item)
{
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(item);
    return a && a->valueInterface() ? a->valueInterface()->maximumValue().toDouble() : -1;
}

// A desktop user's window: keys, focus, the window's width and the notices of what failed.
class DesktopTest : public MainWindowTest
{
protected:
    // Polls until the item turns up, for qWaitFor's default of five seconds at most. A miss is
    // recorded but does not end the test, and null comes back, so a caller that goes on to use the
    // item has to check it first.
    QQuickItem* shown(const QString& name, QAccessible::Role role)
    {
        QQuickItem* item = nullptr;
        // The lambda assigns on purpose: the last lookup, the one that ended the wait, is what
        // gets returned.
        EXPECT_TRUE(QTest::qWaitFor([&] { return (item = accessibleItem(name, role)); })) << qPrintable(name);
        return item;
    }
    // Reports the result instead of recording a failure; the caller wraps it in EXPECT or ASSERT,
    // whichever its next step needs.
    bool gone(const QString& name, QAccessible::Role role)
    {
        return QTest::qWaitFor([&] { return !accessibleItem(name, role); });
    }
    // Today's episode streaming, opened, with `percent` of it loaded.
    FakeAudioSource& streamToday(int percent)
    {
        answerToday();
        endSplash();
        // playToday() sends a request of its own, so http.last() below is that one and not the
        // feed answered above.
        radio.playToday();
        EXPECT_TRUE(fakes.http.answer(fakes.http.last().id, todayFeedXml()));
        FakeAudioSource& source = fakes.audioSources.last();
        // One minute of sound, given before open() so that the source already has its length when
        // it opens.
        source.setDecodedLength(Frames::fromMs(60'000));
        source.open();
        source.progress(percent, 100);
        return source;
    }
};

// Whether a screen reader walking the accessible tree down from `node` meets an item named `name`.
bool inReadersTree(QAccessibleInterface* node, const QString& name)
{
    // Also ends the walk at a child that yields no interface. Going only through child() is what
    // sets this apart from accessibleItem(), which can find an item that this walk does not reach.
    if (!node)
        return false;
    if (node->text(QAccessible::Name) == name)
        return true;
    for (int i = 0; i < node->childCount(); ++i)
        if (inReadersTree(node->child(i), name))
            return true;
    return false;
}

// Wants the keyboard on CANCEL from the start, and Tab to wrap between the two buttons in both
// directions.
TEST_F(DesktopTest, ADialogFocusesItsSafeButtonAndTabGoesRoundInsideIt)
{
    answerToday();
    endSplash();
    QString chosen;
    dialogs.showYesNo(QStringLiteral("Delete This Podcast?"), QStringLiteral("\"Talk\""), QStringLiteral("DELETE"),
                      QStringLiteral("CANCEL"), [&](const QString& button) { chosen = button; });
    QQuickItem* box = shown(QStringLiteral("Delete This Podcast?"), QAccessible::Dialog);
    QQuickItem* cancel = shown(QStringLiteral("CANCEL"), QAccessible::Button);
    QQuickItem* remove = accessibleItem(QStringLiteral("DELETE"), QAccessible::Button);
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->activeFocusItem() == cancel; })) << "the button Escape would choose";

    // Starting from CANCEL, three Tabs give DELETE, CANCEL, DELETE, which proves the wrap;
    // Shift+Tab then steps back to CANCEL. Ending there matters, because the Return below presses
    // whatever has the focus.
    const QList<std::pair<Qt::KeyboardModifiers, QQuickItem*>> walk{
        {Qt::NoModifier, remove}, {Qt::NoModifier, cancel}, {Qt::NoModifier, remove}, {Qt::ShiftModifier, cancel}};
    for (const auto& [modifiers, expected] : walk) {
        QTest::keyClick(window, Qt::Key_Tab, modifiers);
        EXPECT_EQ(window->activeFocusItem(), expected);
        EXPECT_TRUE(inside(box, window->activeFocusItem()));
    }
    QTest::keyClick(window, Qt::Key_Return);
    // The answer reaches the callback through the clock, so `chosen` is read after the pending
    // work has run.
    clock.runPending();
    EXPECT_EQ(chosen, QStringLiteral("CANCEL"));
}

// Sends a mix of Tab and Backtab to each panel and checks after every key that the focus is still
// within it.
TEST_F(DesktopTest, TabStaysInsideAnOpenPanel)
{
    struct Case
    {
        QString pane;
        std::function<void()> open;
    };
    // Each panel opens through a function, so that the player opens only after the settings have
    // closed again.
    const QList<Case> cases{{QStringLiteral("Settings"), [&] { radio.shiftSettings(); }},
                            {QStringLiteral("Player"), [&] { openToday(); }}};
    answerToday();
    endSplash();
    for (const Case& c : cases) {
        c.open();
        QQuickItem* panel = shown(c.pane, QAccessible::Pane);
        QSet<QQuickItem*> visited;
        for (int i = 0; i < 20; ++i) {
            // Two steps forward and one back: the 20 keys are 14 Tabs and 6 Backtabs, eight steps
            // forward on balance, so both directions are tried from different controls.
            QTest::keyClick(window, i % 3 == 2 ? Qt::Key_Backtab : Qt::Key_Tab);
            EXPECT_TRUE(inside(panel, window->activeFocusItem())) << qPrintable(c.pane) << " after " << i + 1 << " keys";
            visited << window->activeFocusItem();
        }
        // A keyboard stuck on one control would pass the check above, so at least two have to be
        // visited.
        EXPECT_GT(visited.size(), 1) << qPrintable(c.pane);
        QTest::keyClick(window, Qt::Key_Escape);
        // Fatal, because a panel still open would cover the screen the next one starts from.
        ASSERT_TRUE(gone(c.pane, QAccessible::Pane));
    }
}

TEST_F(DesktopTest, EnterAndSpacePressTheFocusedButton)
{
    answerToday();
    endSplash();
    QQuickItem* play = shown(QStringLiteral("Play today's episode"), QAccessible::Button);
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        // Counted anew for each key: one press has to send exactly one request, neither none nor
        // two.
        const int before = int(fakes.http.requests().size());
        // Focused again every round, so that no key depends on where the one before left the
        // keyboard.
        play->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(window, key);
        ASSERT_EQ(int(fakes.http.requests().size()), before + 1) << "key " << key;
        EXPECT_TRUE(fakes.http.last().url.path().contains(QStringLiteral("/guid/"))) << "the lookup of today's episode";
    }
}

TEST_F(DesktopTest, ACoveredScreenIsGoneForAScreenReader)
{
    answerToday();
    endSplash();
    QQuickItem* play = shown(QStringLiteral("Play today's episode"), QAccessible::Button);
    // shiftSettings() toggles: this call opens the panel and the one below closes it. Hiding is
    // waited for, because the screen stays visible while the panel slides in; showing again is
    // checked with no wait.
    radio.shiftSettings();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !play->isVisible(); })) << "once the panel is in place";
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(play)->state().invisible);
    radio.shiftSettings();
    EXPECT_TRUE(play->isVisible()) << "as soon as the panel starts to go";
}

TEST_F(DesktopTest, AWideWindowCentresAColumnOfTheAppsWidth)
{
    endSplash();
    QQuickItem* tabs = shown(QStringLiteral("Sections"), QAccessible::PageTabList);
    // The column follows the window up to 720 and then stops growing: at 1600 it starts at (1600 -
    // 720) / 2 = 440, at the two narrower widths at 0.
    for (const auto& [width, column] : {std::pair{405, 405}, std::pair{720, 720}, std::pair{1600, 720}}) {
        window->resize(width, 1000);
        // The resize arrives through window events, so the layout is measured after the content
        // has taken the new width.
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->contentItem()->width() == width; })) << width;
        EXPECT_EQ(tabs->width(), column) << width;
        EXPECT_EQ(tabs->mapToScene({0, 0}).x(), (width - column) / 2) << width;
    }
}

TEST_F(DesktopTest, TodaysFeedFailingSaysSoAndRetries)
{
    ASSERT_TRUE(fakes.http.fail(todayRequestId(), HttpFailure{HttpFailureKind::Network}));
    endSplash();
    QQuickItem* notice = shown(QStringLiteral("Today's programme could not be loaded"), QAccessible::AlertMessage);
    ASSERT_NE(notice, nullptr);
    // The fixture keeps the built-in demo address: to the user, no publisher is set.
    EXPECT_TRUE(QAccessible::queryAccessibleInterface(notice)->text(QAccessible::Description)
                    .startsWith(QStringLiteral("No publisher is set up, and the demo publisher is not running on this machine.")));
    ASSERT_TRUE(ScreenReader::press(shown(QStringLiteral("Retry loading today's programme"), QAccessible::Button)));
    // Read between the press and the answer, while the retry is still under way.
    EXPECT_TRUE(radio.shell()->throbber()->visible());
    answerToday();
    EXPECT_TRUE(gone(QStringLiteral("Today's programme could not be loaded"), QAccessible::AlertMessage));
    EXPECT_NE(shown(QStringLiteral("Play today's episode"), QAccessible::Button), nullptr);
}

// Lets the same stream stall three times: new bytes end the first stall, a retry the second and
// closing the player the third.
TEST_F(DesktopTest, AStreamWithoutNewBytesSaysItStalledUntilMoreArrive)
{
    FakeAudioSource& source = streamToday(17);
    const QString stalled = QStringLiteral("Connection stalled");
    // Told between kStallMs and one poll later.
    clock.advance(PlayerNotices::kStallMs - PlayerNotices::kPollMs);
    EXPECT_FALSE(radio.playerPanel()->stallNotice()->visible()) << "a short pause is no stall";
    // Brings the silence to kStallMs + kPollMs, the latest moment at which the notice is due.
    clock.advance(2 * PlayerNotices::kPollMs);
    ASSERT_NE(shown(stalled, QAccessible::AlertMessage), nullptr);
    // One percent more than the 17 loaded so far is enough to count as new bytes.
    source.progress(18, 100);
    clock.advance(PlayerNotices::kPollMs);
    EXPECT_TRUE(gone(stalled, QAccessible::AlertMessage)) << "bytes arriving again";

    clock.advance(PlayerNotices::kStallMs + PlayerNotices::kPollMs);
    ASSERT_TRUE(ScreenReader::press(shown(QStringLiteral("Retry the stream"), QAccessible::Button)));
    EXPECT_EQ(fakes.audioSources.addresses().size(), 2) << "the stream is opened afresh";
    EXPECT_TRUE(gone(stalled, QAccessible::AlertMessage));

    // last() is now the source made by the retry; `source` still refers to the first. It opens but
    // gets no bytes, so it stalls in turn.
    fakes.audioSources.last().open();
    clock.advance(PlayerNotices::kStallMs + PlayerNotices::kPollMs);
    ASSERT_TRUE(ScreenReader::press(shown(QStringLiteral("Close the stalled player"), QAccessible::Button)));
    EXPECT_FALSE(radio.shell()->playerview()->visible());
}

TEST_F(DesktopTest, AFailedDownloadSaysSo)
{
    struct Case
    {
        DownloadFailure failure;
        int toldAfterMs; // a connection failure on a network that stays up waits for the network to settle
        QString says;
    };
    const QList<Case> cases{{{DownloadFailureKind::Network}, 5000, QStringLiteral("could not be reached")},
                            {{DownloadFailureKind::HttpStatus, 404}, 0, QStringLiteral("did not send the episode's audio")},
                            {{DownloadFailureKind::Unplayable}, 0, QStringLiteral("holds no sound this app can play")}};
    // Played once for the three cases; each round then starts a download of its own from the same
    // player.
    playToday();
    for (const Case& c : cases) {
        ASSERT_TRUE(ScreenReader::press(shown(QStringLiteral("Download this episode"), QAccessible::Button)));
        ASSERT_TRUE(fakes.downloader.fail(fakes.downloader.last().id, c.failure));
        clock.advance(c.toldAfterMs);
        const DialogRequest* told = fakes.device.dialogs().current();
        ASSERT_NE(told, nullptr) << c.toldAfterMs;
        EXPECT_EQ(told->title, QStringLiteral("Download Failed!"));
        EXPECT_TRUE(told->message.contains(c.says)) << qPrintable(told->message);
        // Answered before the next round, so that current() then gives that round's dialog and not
        // this one.
        EXPECT_TRUE(fakes.device.dialogs().answer(QStringLiteral("OK")));
        EXPECT_TRUE(radio.playerPanel()->downbut()->visible()) << "the user may try again";
    }
}

TEST_F(DesktopTest, AnOutputThatCannotBeHeardIsTold)
{
    // Set before playing, so the first poll already finds an output that cannot be heard. One more
    // poll after the change back is enough to take the notice away.
    fakes.audioOutput.setAudible(false);
    playToday();
    clock.advance(PlayerNotices::kPollMs);
    EXPECT_NE(shown(QStringLiteral("No sound"), QAccessible::AlertMessage), nullptr);
    fakes.audioOutput.setAudible(true);
    clock.advance(PlayerNotices::kPollMs);
    EXPECT_TRUE(gone(QStringLiteral("No sound"), QAccessible::AlertMessage));
}

TEST_F(DesktopTest, TheSliderReadsItsTrueRangeAndPlaceAndThePlayedBarIsLeftToTheEye)
{
    playToday(); // ten minutes, loaded, before the first tick
    QQuickItem* slider = shown(QStringLiteral("Position"), QAccessible::Slider);
    // The range is in seconds: ten minutes are 600.
    EXPECT_EQ(accessibleMaximum(slider), 600);
    clock.advance(60'000);
    QAccessibleValueInterface* value = QAccessible::queryAccessibleInterface(slider)->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_NEAR(value->currentValue().toDouble(), 60, 1) << "asked, it reads where the sound is";
    EXPECT_NE(accessibleItem(QStringLiteral("Played"), QAccessible::ProgressBar), nullptr) << "the bar shows";
    QAccessibleInterface* top = QAccessible::queryAccessibleInterface(window);
    // Proves that the walk reaches the player's controls; without it, missing "Played" below could
    // simply mean that nothing was found.
    ASSERT_TRUE(inReadersTree(top, QStringLiteral("Position")));
    EXPECT_FALSE(inReadersTree(top, QStringLiteral("Played")))
        << "the slider reads the place already";
}

TEST_F(DesktopTest, TheLoadBarReadsItsShareInPercentWhenAsked)
{
    streamToday(17);
    QQuickItem* loaded = shown(QStringLiteral("Loaded"), QAccessible::ProgressBar);
    ASSERT_NE(loaded, nullptr);
    QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(loaded);
    ASSERT_NE(bar->valueInterface(), nullptr);
    EXPECT_EQ(bar->valueInterface()->maximumValue().toDouble(), 100);
    // 17 of 100 parts loaded, as streamToday() reported them; the text below gives the same share
    // with its percent sign.
    EXPECT_EQ(bar->valueInterface()->currentValue().toDouble(), 17);
    EXPECT_EQ(bar->text(QAccessible::Value), QStringLiteral("17%"));
}

TEST_F(DesktopTest, TheWindowKeepsItsPlacementInTheStorageFolder)
{
    window->setGeometry(40, 30, 500, 800);
    const QString name = QString::fromLatin1(WindowPlacement::kFileName);
    // The file is written some time after the last move or resize, so up to three settling times
    // are allowed for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fakes.storage.exists(name); }, 3 * WindowPlacement::kSettleMs));
    QFile file(*fakes.storage.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject saved = QJsonDocument::fromJson(file.readAll()).object();
    // Compared with the window's actual geometry and not with the numbers asked for, so the test
    // also holds where the platform adjusts the request.
    EXPECT_EQ(QRect(saved[u"x"].toInt(), saved[u"y"].toInt(), saved[u"width"].toInt(), saved[u"height"].toInt()),
              window->geometry());
}

// The next run opens the window where the last one left it.
class PlacedWindowTest : public DesktopTest
{
public:
    // The placement has to be in storage before the base SetUp() brings up the window, which is
    // when it is used.
    void SetUp() override
    {
        const QByteArray placement = R"({"x":24,"y":16,"width":520,"height":780})";
        ASSERT_EQ(fakes.storage.write(QString::fromLatin1(WindowPlacement::kFileName), placement), StorageStatus::Ok);
        DesktopTest::SetUp();
    }
};

TEST_F(PlacedWindowTest, OpensWhereTheLastRunLeftIt)
{
    EXPECT_EQ(window->size(), QSize(520, 780));
    EXPECT_EQ(window->position(), QPoint(24, 16));
}

} // namespace
