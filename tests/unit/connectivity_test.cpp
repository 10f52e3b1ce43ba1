/*
 * Drives Connectivity through losses, returns and switches of the network and checks which tab,
 * list, notices and host calls result. A test sets the host's fields first, then either changes
 * the fake reachability, which reaches onNetworkChanged() through the handler Room installs, or
 * calls setScreenMode() or loadData() directly. Connectivity answers by changing the real control
 * objects and by calling the host, which appends most commands to one list, so that both their
 * number and their order can be checked. The table-driven tests build a new Room for each case, so
 * nothing carries over from one row to the next.
 */
#include "app/Connectivity.h"
#include "catalogue/ScreenTable.h"
#include "controls/CatalogueControls.h"
#include "controls/ShellControls.h"
#include "controls/TodayControls.h"
#include "episodes/EpisodeState.h"
#include "platform/doubles/FakeReachability.h"
#include "support/ScreenModeNames.h"

#include <gtest/gtest.h>

#include <vector>

// Connectivity on the fake reachability and a fake host: the application as
// the room sees it is plain fields, and what the room asks of it is recorded.

namespace {

// Queries are answered from the public fields, which a test sets beforehand. Commands are mostly
// recorded by name and change nothing else, so for example closePanels() hides no view and
// closeLostStream() leaves panelShown as it was.
class FakeConnectivityHost final : public ConnectivityHost
{
public:
    struct Failure
    {
        QString title;
        QString message;
        QString button;
    };

    // The five entries pair a mode with its tab, its list and a load that is merely recorded. The
    // load lambdas capture this, so the host must stay at the address where it was built, and the
    // shell and catalogue must outlive it.
    FakeConnectivityHost(ShellControls& shell, CatalogueControls& catalogue)
    {
        screens.add({ScreenMode::bookmark, shell.but1(), catalogue.bookmarkList(), [this] { loaded(ScreenMode::bookmark); }});
        screens.add({ScreenMode::today, shell.but3(), nullptr, [this] { loaded(ScreenMode::today); }});
        screens.add({ScreenMode::daily, shell.but4(), catalogue.dailyList(), [this] { loaded(ScreenMode::daily); },
                     HeldList::daily});
        screens.add({ScreenMode::fireside, shell.but5(), catalogue.firesideList(),
                     [this] { loaded(ScreenMode::fireside); }, HeldList::fireside});
        screens.add({ScreenMode::archive, shell.but6(), catalogue.archiveList(), [this] { loaded(ScreenMode::archive); },
                     HeldList::archive});
    }

    [[nodiscard]] ScreenMode lastmode() const override { return lastMode; }
    // Overwrites the field without an entry in calls, so a test sees the final mode but not how
    // often it was set.
    void setMode(ScreenMode mode) override { shownMode = mode; }
    void setBusy(bool value) override { busy = value; }
    void selectTab(TabButton* tab) override { selectedTab = tab; }
    void closePanels() override { calls << QStringLiteral("closePanels"); }
    [[nodiscard]] const ScreenTable& screenTable() const override { return screens; }
    [[nodiscard]] const EpisodeState& episodeState() const override { return episodes; }
    void requestTodayFeed() override { calls << QStringLiteral("requestTodayFeed"); }
    void rescanDownloadedFiles() override { calls << QStringLiteral("rescanDownloadedFiles"); }
    void downloadsNetworkChanged() override { calls << QStringLiteral("downloadsNetworkChanged"); }
    void resumeDownload() override { calls << QStringLiteral("resumeDownload"); }
    // The database answers inside the read: the downloaded list is the screen.
    void readOfflineDownloads() override
    {
        calls << QStringLiteral("readOfflineDownloads");
        // Set before the call returns, so a test can expect the bookmark mode straight after
        // setReachable(false), with no event loop to run.
        shownMode = ScreenMode::bookmark;
    }
    void rereadDownloads() override { calls << QStringLiteral("rereadDownloads"); }
    void rereadGUIDs() override { calls << QStringLiteral("rereadGUIDs"); }
    // The recorded name is shorter than the method's own, and count() has to be given the recorded
    // one.
    void lookUpOrphanFilesOnline() override { calls << QStringLiteral("lookUpOrphanFiles"); }
    [[nodiscard]] bool playerShown() const override { return panelShown; }
    [[nodiscard]] bool playingDownloadedFile() const override { return local; }
    [[nodiscard]] bool streamBuffering() const override { return buffering; }
    void closeLostStream() override { calls << QStringLiteral("closeLostStream"); }
    [[nodiscard]] bool firstRun() const override { return first; }
    [[nodiscard]] bool userCheckComplete() const override { return checked; }
    void startFirstRunCheck() override { calls << QStringLiteral("startFirstRunCheck"); }
    [[nodiscard]] bool announcementsFetched() const override { return fetched; }
    void openBuiltinTicker() override { calls << QStringLiteral("openBuiltinTicker"); }
    void fetchAnnouncements() override { calls << QStringLiteral("fetchAnnouncements"); }
    void connectionChanged() override { ++connectionChanges; }
    // The callback is left unnamed and never run, so whatever should follow the closing of the
    // dialog is not exercised here.
    void showFailure(const QString& title, const QString& message, const QString& button, std::function<void()>) override
    {
        failures.push_back({title, message, button});
    }

    // Compares whole names, so a misspelt one gives 0 and would satisfy an expectation of 0
    // without testing anything.
    [[nodiscard]] qsizetype count(const char* call) const { return calls.count(QLatin1String(call)); }
    [[nodiscard]] QStringList failureTitles() const
    {
        QStringList titles;
        for (const Failure& f : failures)
            titles << f.title;
        return titles;
    }

    // The defaults describe a settled start on the today screen with the first checks done, so
    // none of those checks shows up in calls unless a test asks for it. The busy flag starts true
    // so that its clearing can be seen.
    ScreenMode lastMode = ScreenMode::today;
    ScreenMode shownMode = ScreenMode::today;
    bool busy = true;
    TabButton* selectedTab = nullptr;
    EpisodeState episodes;
    bool panelShown = false;
    bool local = false;
    bool buffering = false;
    bool first = false;
    bool checked = true;
    bool fetched = true;
    int connectionChanges = 0;
    QStringList calls;
    // The screens loaded, each with the busy flag as its load found it.
    QList<ScreenMode> loads;
    // Filled together with loads, so the same index in both belongs to the same load.
    std::vector<bool> busyAtLoad;
    std::vector<Failure> failures;
    ScreenTable screens;

private:
    void loaded(ScreenMode mode)
    {
        loads << mode;
        busyAtLoad.push_back(busy);
    }
};

// The room with its controls and host; the reachability's changes reach it
// as start-up subscribes it.
struct Room
{
    // The members are all built before this body runs, so the handler may refer to connectivity.
    // It captures this, so a Room must not be moved or copied.
    Room() { reachability.setChangedHandler([this] { connectivity.onNetworkChanged(); }); }

    // The list in view; none while the today screen shows.
    [[nodiscard]] ListControl* shownList() const
    {
        ListControl* shown = nullptr;
        int visible = 0;
        for (ListControl* list : catalogue.lists())
            if (list->visible()) {
                shown = list;
                ++visible;
            }
        // Each call also checks the view: at most one list may be visible, and the today view must
        // show exactly when no list does. With two lists visible the later one is returned, but
        // the test has already failed.
        EXPECT_LE(visible, 1);
        EXPECT_EQ(catalogue.todayview()->visible(), shown == nullptr);
        return shown;
    }
    void forget()
    {
        // Leaves connectionChanges, loads and shownMode alone. A loss followed by forget() and a
        // return therefore still counts 2 connection changes, while the recorded calls start again
        // from none.
        host.calls.clear();
        host.failures.clear();
        host.selectedTab = nullptr;
    }

    // The order of the members matters: the host takes references to the controls, and
    // connectivity to the reachability, the controls and the host, so those must be built before
    // it and destroyed after it.
    FakeReachability reachability;
    ShellControls shell;
    TodayControls today;
    CatalogueControls catalogue;
    FakeConnectivityHost host{shell, catalogue};
    Connectivity connectivity{reachability, {shell, today, catalogue}, host};
};

// Functions stand in for control pointers because the table is static while the controls belong to
// a Room built anew for each row.
struct FeedTab
{
    ScreenMode mode;
    TabButton* (*tab)(const ShellControls&);
    ListControl* (*list)(const CatalogueControls&);
};

// The tabs that a return can lead back to; the bookmark list is absent because it is the offline
// fallback. The explicit return types are needed: without one, the lambda returning nullptr would
// have type std::nullptr_t and would not convert to the function pointer in FeedTab.
const FeedTab kFeedTabs[] = {
    {ScreenMode::today, [](const ShellControls& s) -> TabButton* { return s.but3(); },
     [](const CatalogueControls&) -> ListControl* { return nullptr; }},
    {ScreenMode::daily, [](const ShellControls& s) -> TabButton* { return s.but4(); },
     [](const CatalogueControls& c) -> ListControl* { return c.dailyList(); }},
    {ScreenMode::fireside, [](const ShellControls& s) -> TabButton* { return s.but5(); },
     [](const CatalogueControls& c) -> ListControl* { return c.firesideList(); }},
    {ScreenMode::archive, [](const ShellControls& s) -> TabButton* { return s.but6(); },
     [](const CatalogueControls& c) -> ListControl* { return c.archiveList(); }},
};

// Setting the state it already has must not announce anything: online again leaves the counter at
// 0, offline twice brings it to 1, and online once more to 2.
TEST(ConnectivityTest, TheConnectionStateChangesWithTheOfflineNoticeAndIsAnnouncedOncePerChange)
{
    Room r;
    EXPECT_TRUE(r.connectivity.isConnected());
    EXPECT_EQ(r.connectivity.screenMode(), QStringLiteral("online"));
    r.connectivity.setScreenMode(true);
    EXPECT_FALSE(r.shell.offlineview()->visible());
    EXPECT_EQ(r.host.connectionChanges, 0) << "online from the start";

    r.connectivity.setScreenMode(false);
    EXPECT_FALSE(r.connectivity.isConnected());
    EXPECT_EQ(r.connectivity.screenMode(), QStringLiteral("offline"));
    EXPECT_TRUE(r.shell.offlineview()->visible());
    r.connectivity.setScreenMode(false);
    EXPECT_EQ(r.host.connectionChanges, 1);

    r.connectivity.setScreenMode(true);
    EXPECT_TRUE(r.connectivity.isConnected());
    EXPECT_EQ(r.connectivity.screenMode(), QStringLiteral("online"));
    EXPECT_FALSE(r.shell.offlineview()->visible());
    EXPECT_EQ(r.host.connectionChanges, 2);
}

TEST(ConnectivityTest, ALostConnectionWarnsAndFallsBackToTheDownloadedList)
{
    Room r;
    r.host.lastMode = ScreenMode::daily;
    r.catalogue.showOnly(r.catalogue.dailyList());
    // Shown beforehand so that a change is visible: the refresh view and the throbber would
    // otherwise pass the later checks even if nothing hid them.
    r.shell.settingsview()->show();
    r.shell.refreshview()->show();
    r.shell.throbber()->show();

    r.reachability.setReachable(false);
    // Stops the test here if nothing was recorded, since front() on an empty list is undefined.
    ASSERT_FALSE(r.host.calls.isEmpty());
    EXPECT_EQ(r.host.calls.front(), QStringLiteral("downloadsNetworkChanged")) << "a waiting download learns it first";
    EXPECT_EQ(r.host.count("closePanels"), 1);
    ASSERT_EQ(r.host.failures.size(), 1u);
    EXPECT_EQ(r.host.failures[0].title, QStringLiteral("No Connection Found!"));
    EXPECT_EQ(r.host.failures[0].message, offlineDescriptionText());
    EXPECT_EQ(r.host.failures[0].button, QStringLiteral("OK"));
    EXPECT_FALSE(r.connectivity.isConnected());
    EXPECT_EQ(r.connectivity.screenMode(), QStringLiteral("offline"));
    EXPECT_TRUE(r.shell.offlineview()->visible());
    EXPECT_EQ(r.host.connectionChanges, 1);

    EXPECT_EQ(r.host.selectedTab, r.shell.but1());
    EXPECT_EQ(r.shownList(), r.catalogue.bookmarkList());
    EXPECT_EQ(r.host.count("readOfflineDownloads"), 1);
    EXPECT_EQ(r.host.shownMode, ScreenMode::bookmark);
    EXPECT_FALSE(r.shell.throbber()->visible());
    EXPECT_FALSE(r.shell.refreshview()->visible());
    EXPECT_EQ(r.host.count("resumeDownload"), 0);
    EXPECT_EQ(r.host.count("rereadGUIDs"), 0) << "with the panel hidden there is nothing to return from";
    EXPECT_EQ(r.host.lastMode, ScreenMode::daily) << "the feed tab to return to stays";
}

TEST(ConnectivityTest, TheReturnShowsTheLastFeedTabWithWhatItHoldsAndResumesTheDownload)
{
    for (const FeedTab& c : kFeedTabs) {
        SCOPED_TRACE(c.mode);
        Room r;
        r.host.lastMode = c.mode;
        r.reachability.setReachable(false);
        // Drops what the loss recorded, so the counts of 1 below belong to the return alone.
        r.forget();
        // Both start opposite to the state expected for a feed list or the today screen, so an
        // untouched control cannot pass unnoticed in every row.
        r.shell.refreshview()->show();
        r.shell.throbber()->hide();

        r.reachability.setReachable(true);
        EXPECT_EQ(r.host.calls.front(), QStringLiteral("downloadsNetworkChanged"));
        EXPECT_EQ(r.host.count("closePanels"), 1);
        EXPECT_TRUE(r.host.failures.empty());
        EXPECT_TRUE(r.connectivity.isConnected());
        EXPECT_EQ(r.connectivity.screenMode(), QStringLiteral("online"));
        EXPECT_FALSE(r.shell.offlineview()->visible());
        EXPECT_EQ(r.host.connectionChanges, 2);

        EXPECT_EQ(r.host.shownMode, c.mode);
        EXPECT_EQ(r.host.selectedTab, c.tab(r.shell));
        EXPECT_EQ(r.shownList(), c.list(r.catalogue));
        EXPECT_FALSE(r.shell.refreshview()->visible());
        EXPECT_TRUE(r.host.loads.isEmpty()) << "no feed is asked for again";
        const bool today = r.host.lastMode == ScreenMode::today;
        // The default EpisodeState holds no todayPodcast, so the today row expects one request and
        // a visible throbber while the answer is awaited. The other three rows expect neither,
        // although today's record is missing there too.
        EXPECT_EQ(r.host.count("requestTodayFeed"), today ? 1 : 0) << "only a missing today's programme is asked for";
        EXPECT_EQ(r.shell.throbber()->visible(), today);
        EXPECT_EQ(r.host.count("rereadDownloads"), 1);
        EXPECT_EQ(r.host.count("lookUpOrphanFiles"), 1) << "files that lost their bookmarks offline are looked up";
        EXPECT_EQ(r.host.count("readOfflineDownloads"), 0);
        EXPECT_EQ(r.host.calls.back(), QStringLiteral("resumeDownload")) << "once, after the screen is back";
        EXPECT_EQ(r.host.count("resumeDownload"), 1);
    }
}

TEST(ConnectivityTest, ANetworkSwitchRunsTheReturnAgainAndTodaysProgrammeHeldIsNotAskedFor)
{
    Room r;
    // An empty record is enough, because what counts is that one is held and not what it contains.
    r.host.episodes.todayPodcast = PodcastRecord();
    r.shell.settingsview()->show();
    // The same Room serves both rounds on purpose, so the counts add up: 1 after the first change
    // and 2 after the second. The bookmark list is put back in view each time, so the move to the
    // today screen has to happen again.
    for (int change = 1; change <= 2; ++change) {
        SCOPED_TRACE(change);
        r.catalogue.showOnly(r.catalogue.bookmarkList());
        // Runs the handler while the network stays reachable, as when one network replaces
        // another.
        r.reachability.raiseChange();
        EXPECT_EQ(r.host.connectionChanges, 0) << "the state did not change";
        EXPECT_EQ(r.host.count("closePanels"), change);
        EXPECT_EQ(r.host.count("resumeDownload"), change);
        EXPECT_EQ(r.host.selectedTab, r.shell.but3());
        EXPECT_EQ(r.shownList(), nullptr);
        EXPECT_EQ(r.host.count("requestTodayFeed"), 0);
        EXPECT_TRUE(r.host.failures.empty());
    }
}

TEST(ConnectivityTest, TheReturnStartsTheFirstChecksThatHaveNotRun)
{
    // Three inputs, then the expected number of calls. Read across the rows: the first-run check
    // needs firstRun and not checked, the built-in ticker needs firstRun and not fetched, and the
    // fetch needs just not fetched. For example {true, true, false} gives 0, 1 and 1.
    struct Case
    {
        bool firstRun;
        bool checked;
        bool fetched;
        qsizetype checks;
        qsizetype builtinTickers;
        qsizetype fetches;
    };
    const Case cases[] = {
        {true, false, false, 1, 1, 1},
        {true, true, false, 0, 1, 1},
        {true, false, true, 1, 0, 0},
        {false, false, false, 0, 0, 1},
        {false, false, true, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "firstRun " << c.firstRun << ", checked " << c.checked << ", fetched "
                                        << c.fetched);
        Room r;
        r.host.first = c.firstRun;
        r.host.checked = c.checked;
        r.host.fetched = c.fetched;
        r.reachability.setReachable(false);
        EXPECT_EQ(r.host.count("startFirstRunCheck") + r.host.count("openBuiltinTicker") + r.host.count("fetchAnnouncements"),
                  0)
            << "nothing of it while offline";
        r.reachability.setReachable(true);
        EXPECT_EQ(r.host.count("startFirstRunCheck"), c.checks);
        EXPECT_EQ(r.host.count("openBuiltinTicker"), c.builtinTickers);
        EXPECT_EQ(r.host.count("fetchAnnouncements"), c.fetches);
        EXPECT_EQ(r.host.calls.back(), QStringLiteral("resumeDownload"));
    }
}

TEST(ConnectivityTest, ALostConnectionUnderThePanelClosesOnlyAStreamStillBuffering)
{
    // A downloaded file is left alone whether or not it is buffering. A stream is closed while it
    // buffers, and once it has arrived it plays on while the screens behind it return, which shows
    // as one rereadGUIDs and a hidden back button.
    struct Case
    {
        const char* name;
        bool local;
        bool buffering;
        qsizetype closes;
        qsizetype returns; // loadData(false) behind the panel
    };
    const Case cases[] = {
        {"a downloaded file", true, false, 0, 0},
        {"a downloaded file, still loading", true, true, 0, 0},
        {"a stream still buffering", false, true, 1, 0},
        {"a stream that has arrived", false, false, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Room r;
        // The fake never clears this flag, so the panel counts as shown throughout. That keeps the
        // return in the last row from reading the downloaded list a second time.
        r.host.panelShown = true;
        r.host.local = c.local;
        r.host.buffering = c.buffering;
        r.today.buttonback()->show();

        r.reachability.setReachable(false);
        EXPECT_TRUE(r.host.failures.empty()) << "the player's own close tells the user";
        EXPECT_EQ(r.connectivity.screenMode(), QStringLiteral("offline"));
        EXPECT_EQ(r.host.count("closeLostStream"), c.closes);
        EXPECT_EQ(r.host.count("rereadGUIDs"), c.returns);
        EXPECT_EQ(r.today.buttonback()->visible(), c.returns == 0);
        // The screens behind the panel are the downloaded list, once.
        EXPECT_EQ(r.host.count("readOfflineDownloads"), 1);
        EXPECT_EQ(r.host.selectedTab, r.shell.but1());
        EXPECT_EQ(r.shownList(), r.catalogue.bookmarkList());
    }
}

TEST(ConnectivityTest, TheReturnFromThePlayerShowsTheScreenOfTheLastFeedTab)
{
    for (const FeedTab& c : kFeedTabs) {
        SCOPED_TRACE(c.mode);
        Room r;
        r.host.lastMode = c.mode;
        // Differs from all four feed modes, so the today row can show that loadData() leaves the
        // mode as it was.
        r.host.shownMode = ScreenMode::bookmark;
        r.today.buttonback()->show();
        r.shell.refreshview()->show();
        r.shell.throbber()->hide();
        // Any index but -1 would do; it makes the clearing of the selection visible.
        for (ListControl* list : r.catalogue.lists())
            list->setSelectedIndex(2);

        r.connectivity.loadData(false);
        EXPECT_FALSE(r.today.buttonback()->visible());
        for (ListControl* list : r.catalogue.lists())
            EXPECT_EQ(list->selectedIndex(), -1);
        EXPECT_FALSE(r.host.busy);
        EXPECT_EQ(r.host.count("rescanDownloadedFiles"), 1);
        EXPECT_EQ(r.host.calls.back(), QStringLiteral("rereadGUIDs"));
        EXPECT_TRUE(r.host.failures.empty());
        EXPECT_EQ(r.host.count("readOfflineDownloads"), 0) << "online: no fallback";
        // The today screen is restored directly, with its tab selected and the downloads reread,
        // and does not go through its entry in the screen table. The lists go through theirs;
        // selectedTab is not checked for them because the fake's load does not switch tabs.
        if (r.host.lastMode == ScreenMode::today) {
            EXPECT_TRUE(r.host.loads.isEmpty());
            EXPECT_EQ(r.host.selectedTab, r.shell.but3());
            EXPECT_EQ(r.shownList(), nullptr);
            EXPECT_FALSE(r.shell.refreshview()->visible());
            EXPECT_FALSE(r.shell.throbber()->visible());
            EXPECT_EQ(r.host.count("rereadDownloads"), 1);
            EXPECT_EQ(r.host.shownMode, ScreenMode::bookmark) << "the mode does not change";
        } else {
            // The list's own load switches the tab; the busy flag is cleared before it.
            EXPECT_EQ(r.host.loads, QList<ScreenMode>{c.mode});
            EXPECT_EQ(r.host.busyAtLoad, std::vector<bool>{false});
            EXPECT_TRUE(r.shell.throbber()->visible()) << "until the list's feed is there";
        }
    }
}

TEST(ConnectivityTest, TheReturnFromThePlayerOfflineEndsOnTheDownloadedListOrConnectionLost)
{
    // Three inputs and two outcomes that exclude each other. The fallback needs all of offline,
    // nothing interrupted and a hidden panel; an interrupted stream offline gives the dialog
    // instead. Online, wasPlaying makes no difference.
    struct Case
    {
        const char* name;
        bool connected;
        bool wasPlaying;
        bool panelShown;
        bool fallsBack;
        bool connectionLost;
    };
    const Case cases[] = {
        {"online", true, false, false, false, false},
        {"online, a stream interrupted", true, true, false, false, false},
        {"offline", false, false, false, true, false},
        {"offline, the panel still shown", false, false, true, false, false},
        {"offline, a stream interrupted", false, true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Room r;
        r.host.lastMode = ScreenMode::daily;
        // Sets the state alone, without the handling of a lost connection, so a read of the
        // downloaded list counted below comes from loadData().
        r.connectivity.setScreenMode(c.connected);
        r.host.panelShown = c.panelShown;

        r.connectivity.loadData(c.wasPlaying);
        EXPECT_EQ(r.host.count("readOfflineDownloads"), c.fallsBack ? 1 : 0);
        if (c.fallsBack) {
            EXPECT_EQ(r.host.selectedTab, r.shell.but1());
            EXPECT_EQ(r.shownList(), r.catalogue.bookmarkList());
            // The daily load online leaves the throbber showing, so the fallback has to hide it
            // after that load.
            EXPECT_FALSE(r.shell.throbber()->visible());
            EXPECT_FALSE(r.shell.refreshview()->visible());
        }
        if (c.connectionLost) {
            ASSERT_EQ(r.host.failures.size(), 1u);
            EXPECT_EQ(r.host.failures[0].title, QStringLiteral("Connection lost!"));
            EXPECT_EQ(r.host.failures[0].message,
                      QStringLiteral("Playing was interrupted because your connection was lost while the podcast was "
                                     "streaming. Once your internet connection returns normal functionality will resume."));
            EXPECT_EQ(r.host.failures[0].button, QStringLiteral("OK"));
        } else {
            EXPECT_TRUE(r.host.failures.empty());
        }
        EXPECT_EQ(r.host.loads, QList<ScreenMode>{ScreenMode::daily}) << "the last feed tab loads first in every case";
    }
}

} // namespace
