#include "support/PlayerFixture.h"
#include "support/ScreenModeNames.h"

#include <QSignalSpy>

#include <functional>

namespace {

using NavigationTest = PlayerFixture;

TEST_F(NavigationTest, ABusyRequestStopsTheTabsButNotTheSettingsPanel)
{
    // The daily list is the screen being shown.
    app->shell()->but4()->activate();
    answer(QStringLiteral("/RSS/radio/podcast/daily"), feedXml(QStringLiteral("Daily"), {FeedItemSpec{}}));
    app->playListItem(0); // its lookup runs: the app is busy
    ASSERT_TRUE(app->state().isBusy);
    app->shiftSettings();
    EXPECT_TRUE(app->shell()->settingsview()->visible()) << "the settings tab works while busy";
    EXPECT_TRUE(app->shell()->but2()->selected());

    app->loadToday();
    EXPECT_FALSE(app->shell()->settingsview()->visible()) << "the panel closes even so";
    EXPECT_FALSE(app->shell()->but2()->selected()) << "and its tab is no longer marked";
    EXPECT_EQ(app->state().mode, ScreenMode::daily);
    EXPECT_TRUE(app->catalogue()->dailyList()->visible());

    ASSERT_TRUE(fakes.http.fail(fakes.http.last().id, HttpFailure{HttpFailureKind::Network})); // the lookup ends
    ASSERT_FALSE(app->state().isBusy);
    app->shiftSettings();
    app->shiftSettings();
    EXPECT_FALSE(app->shell()->settingsview()->visible()) << "a second press closes it";
    EXPECT_FALSE(app->shell()->but2()->selected());
}

TEST_F(NavigationTest, TheSettingsTabClosesAnOpenRefreshView)
{
    app->shiftSettings();
    // Both views are open now, and a single press has to close both, not just toggle the settings.
    app->shell()->refreshview()->show();
    app->shiftSettings();
    EXPECT_FALSE(app->shell()->refreshview()->visible());
    EXPECT_FALSE(app->shell()->settingsview()->visible());
}

TEST_F(NavigationTest, KeysOnTheScreensAndThePanels)
{
    // The expected return value of onKeyDown: true means the app has dealt with the key, false
    // lets it pass on to the system.
    struct Case
    {
        int key;
        bool consumed;
    };
    // Any screen: back leaves the app, the others are swallowed.
    for (const Case& c : {Case{CORVANE_Radio_a::Back, false}, Case{CORVANE_Radio_a::Enter, true}, Case{CORVANE_Radio_a::Menu, true},
                          Case{CORVANE_Radio_a::Search, true}, Case{CORVANE_Radio_a::Next, false}})
        EXPECT_EQ(app->onKeyDown(c.key), c.consumed) << c.key;

    // The login panel: next moves to the password, back is goBack.
    app->shell()->loginview()->show();
    // The app does not move the focus itself but asks for it by signal, so the spy counts the
    // requests.
    QSignalSpy focus(app.get(), &CORVANE_Radio_a::focusPasswordRequested);
    EXPECT_TRUE(app->onKeyDown(CORVANE_Radio_a::Next));
    EXPECT_EQ(focus.count(), 1);
    for (int key : {CORVANE_Radio_a::Menu, CORVANE_Radio_a::Search, CORVANE_Radio_a::Enter})
        EXPECT_TRUE(app->onKeyDown(key)) << key;
    app->account().state().uname = QStringLiteral("listener@corvane.example");
    app->account().state().pword = QStringLiteral("secret");
    // With a name and password present, "n" makes this a known member who has lapsed: back is
    // consumed, but it shows a warning and the panel stays.
    app->account().state().iscurrent = QStringLiteral("n");
    EXPECT_TRUE(app->onKeyDown(CORVANE_Radio_a::Back));
    EXPECT_TRUE(app->shell()->loginview()->visible()) << "a lapsed member may not leave the login";
    EXPECT_TRUE(app->shell()->warning2()->visible());
    // The warning lasts exactly 3000 ms: still there at 2999, gone one later.
    fakes.clock.advance(2999);
    EXPECT_TRUE(app->shell()->warning2()->visible());
    fakes.clock.advance(1);
    EXPECT_FALSE(app->shell()->warning2()->visible());

    // With a current membership the way out is open. A swipe to the right, passed as 1, closes the
    // panel, while -1 is a swipe to the left.
    app->account().state().iscurrent = QStringLiteral("y");
    app->onSwipe(-1);
    EXPECT_TRUE(app->shell()->loginview()->visible()) << "a left swipe does nothing there";
    app->onSwipe(1);
    EXPECT_FALSE(app->shell()->loginview()->visible());
}

TEST_F(NavigationTest, TheBackKeyClosesThePlayerUnlessADownloadRuns)
{
    openToday();
    ASSERT_TRUE(panelShown());
    EXPECT_FALSE(app->onKeyDown(CORVANE_Radio_a::Enter)) << "the player panel lets other keys through";

    app->downloadToday(); // a download started by hand blocks the close
    ASSERT_TRUE(app->downloads().isDownloading());
    EXPECT_TRUE(app->onKeyDown(CORVANE_Radio_a::Back)) << "still consumed";
    EXPECT_TRUE(panelShown());
    app->goBackPlayer();
    app->onSwipe(1);
    EXPECT_TRUE(panelShown());

    fakes.downloader.fail(fakes.downloader.last().id, DownloadFailure{DownloadFailureKind::HttpStatus, 404});
    fakes.clock.runPending();
    ASSERT_FALSE(app->downloads().isDownloading());
    EXPECT_TRUE(app->onKeyDown(CORVANE_Radio_a::Back));
    EXPECT_FALSE(panelShown());
    EXPECT_FALSE(app->player()->engine().ticking()) << "the sound is stopped";
    EXPECT_TRUE(app->shell()->but3()->selected());
    EXPECT_FALSE(app->playerPanel()->butt1()->enabled());
    EXPECT_EQ(app->playerPanel()->mdGrid2()->selectedIndex(), -1);
    EXPECT_TRUE(app->player()->controls()->stat()->text().isEmpty());
}

TEST_F(NavigationTest, ADesktopBackClosesWhatIsOnTopAndNeverTheApp)
{
    app->shiftSettings();
    EXPECT_TRUE(app->onDesktopBack());
    EXPECT_FALSE(app->shell()->settingsview()->visible()) << "the settings panel first";

    openToday();
    app->shiftChapterView();
    ASSERT_TRUE(app->playerPanel()->chapterview()->visible());
    EXPECT_TRUE(app->onDesktopBack());
    EXPECT_FALSE(app->playerPanel()->chapterview()->visible());
    EXPECT_TRUE(panelShown()) << "the chapter view closes alone";
    app->shiftSleepView();
    ASSERT_TRUE(app->playerPanel()->sleepview()->visible());
    EXPECT_TRUE(app->onDesktopBack());
    EXPECT_FALSE(app->playerPanel()->sleepview()->visible());
    EXPECT_TRUE(panelShown()) << "so does the sleep view";

    EXPECT_TRUE(app->onDesktopBack());
    EXPECT_FALSE(panelShown()) << "then the player itself";
    EXPECT_FALSE(app->onDesktopBack()) << "on a screen it is not taken, and the app stays";
    EXPECT_EQ(fakes.quitRequests, 0);
}

TEST_F(NavigationTest, ADesktopBackClosesThePanelOpenedLast)
{
    app->account().state().uname = QStringLiteral("listener@corvane.example");
    app->account().state().pword = QStringLiteral("secret");
    app->account().state().iscurrent = QStringLiteral("y"); // free to leave the login
    ShellControls& shell = *app->shell();
    struct Case
    {
        const char* opened;
        std::function<void()> openFirst;
        Control* first;
        std::function<void()> openSecond;
        Control* second;
    };
    const auto player = [&] { openToday(); };
    const auto settings = [&] { app->shiftSettings(); };
    const auto login = [&] { shell.loginview()->show(); };
    const Case cases[] = {
        {"settings over the player", player, shell.playerview(), settings, shell.settingsview()},
        {"the player over the settings", settings, shell.settingsview(), player, shell.playerview()},
        {"the login over the player", player, shell.playerview(), login, shell.loginview()},
        {"the settings over the login", login, shell.loginview(), settings, shell.settingsview()},
    };
    for (const Case& c : cases) {
        c.openFirst();
        c.openSecond();
        ASSERT_EQ(shell.panels()->top(), c.second) << c.opened;
        EXPECT_TRUE(app->onDesktopBack()) << c.opened;
        EXPECT_FALSE(c.second->visible()) << c.opened << ": the top one closes first";
        EXPECT_TRUE(c.first->visible()) << c.opened;
        EXPECT_EQ(shell.panels()->top(), c.first) << c.opened;
        EXPECT_TRUE(app->onDesktopBack()) << c.opened;
        EXPECT_FALSE(c.first->visible()) << c.opened;
        EXPECT_EQ(shell.panels()->top(), nullptr) << c.opened;
    }

    // A panel over the player's chapter view closes before the view.
    openToday();
    app->shiftChapterView();
    app->shiftSettings();
    EXPECT_TRUE(app->onDesktopBack());
    EXPECT_FALSE(shell.settingsview()->visible());
    EXPECT_TRUE(app->playerPanel()->chapterview()->visible());
    EXPECT_TRUE(app->onDesktopBack());
    EXPECT_FALSE(app->playerPanel()->chapterview()->visible());
    EXPECT_TRUE(panelShown());
}

TEST_F(NavigationTest, OfflineTheBackKeyShowsDownloadsButASwipeReturnsToTheLastTab)
{
    // loadData falls back to the downloaded list only once the panel is hidden.
    openToday();
    fakes.device.reachability().setReachable(false);
    app->onKeyDown(CORVANE_Radio_a::Back);
    EXPECT_EQ(app->state().mode, ScreenMode::bookmark);
    // Nothing is downloaded: the downloaded tab is disabled and the offline notice shows.
    EXPECT_FALSE(app->shell()->but1()->enabled());
    EXPECT_FALSE(app->shell()->but3()->selected());

    app->shell()->but3()->activate(); // the today tab
    openToday(); // still offline
    app->onSwipe(1);
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(app->state().mode, ScreenMode::today);
    EXPECT_TRUE(app->shell()->but3()->selected());
}

TEST_F(NavigationTest, ALeftSwipeStopsTheSoundAndKeepsThePanel)
{
    openToday();
    ASSERT_TRUE(app->player()->playing());
    app->onSwipe(-1);
    EXPECT_TRUE(panelShown());
    EXPECT_FALSE(app->player()->engine().ticking());
    EXPECT_EQ(app->playerPanel()->butt1label()->text(), QStringLiteral("Speed 1x"));
}

TEST_F(NavigationTest, TheLostConnectionCloseWarnsThatPlayingWasInterrupted)
{
    openToday(false);
    // The stream still buffers: the lost connection closes the panel.
    fakes.device.reachability().setReachable(false);
    EXPECT_FALSE(panelShown());
    EXPECT_EQ(dialogTitles().last(), QStringLiteral("Connection lost!"));
    EXPECT_EQ(fakes.device.vibrations().back(), 0.5);
}

TEST_F(NavigationTest, SwipesAndKeysDoNothingOnTheScreens)
{
    const ScreenMode before = app->state().mode;
    app->onSwipe(1);
    app->onSwipe(-1);
    app->onSwipe(0);
    EXPECT_EQ(app->state().mode, before);
    EXPECT_FALSE(panelShown());
}

} // namespace
