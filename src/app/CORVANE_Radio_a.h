#pragma once

#include "account/LoginControls.h"
#include "account/MemberAccount.h"
#include "app/Config.h"
#include "app/Connectivity.h"
#include "app/ShellState.h"
#include "catalogue/CatalogueLists.h"
#include "catalogue/CatalogueListsHost.h"
#include "catalogue/ScreenTable.h"
#include "catalogue/Tickerish_Text.h"
#include "controls/CatalogueControls.h"
#include "controls/FontSizes.h"
#include "controls/PlayerPanelControls.h"
#include "controls/SettingsControls.h"
#include "controls/ShellControls.h"
#include "controls/TodayControls.h"
#include "episodes/EpisodeLookup.h"
#include "episodes/TodayProgramme.h"
#include "player/ListeningPositions.h"
#include "player/PlayerChapters.h"
#include "player/PlayerScreen.h"
#include "player/PlayerSpeed.h"
#include "player/SleepTimer.h"
#include "player/SoundPlayer.h"
#include "storage/AppSettings.h"
#include "storage/Downloads.h"

#include <QObject>

#include <memory>

struct Platform;
class Timer;
class XmlNode;
class datamanager;
class downloadmanager;
struct BookmarkRow;

// The application object: the window's logic and its view model. It holds
// the application's own state; each subsystem is a class of its own folder
// that sees the application through a small host interface, and the
// operations named on the application forward to it.
class CORVANE_Radio_a : public QObject, public PlayerScreenHost, public MemberAccountHost, public AppSettingsHost,
                        public SleepTimerHost, public TodayProgrammeHost, public EpisodeLookupHost, public DownloadsHost,
                        public CatalogueListsHost, public ConnectivityHost
{
    Q_OBJECT
    Q_PROPERTY(ShellControls* shell READ shell CONSTANT)
    Q_PROPERTY(TodayControls* today READ today CONSTANT)
    Q_PROPERTY(CatalogueControls* catalogue READ catalogue CONSTANT)
    Q_PROPERTY(SettingsControls* settings READ settings CONSTANT)
    Q_PROPERTY(PlayerPanelControls* playerPanel READ playerPanel CONSTANT)
    Q_PROPERTY(FontSizes* fonts READ fonts CONSTANT)
    Q_PROPERTY(LoginControls* login READ login CONSTANT)
    Q_PROPERTY(SoundPlayer* player READ player CONSTANT)
    Q_PROPERTY(Tickerish_Text* ticker2 READ tickerStrip CONSTANT)
    Q_PROPERTY(QString screenMode READ screenMode NOTIFY screenModeChanged)

public:
    // The device keys the app reacts to; the desktop view maps its keys onto them.
    enum HardwareKey { Back = 1, Enter, Menu, Search, Next, Other };
    Q_ENUM(HardwareKey)

    CORVANE_Radio_a(Platform& platform, Config config, QObject* parent = nullptr);
    ~CORVANE_Radio_a() override;

    [[nodiscard]] ShellControls* shell() const { return m_shell; }
    [[nodiscard]] TodayControls* today() const { return m_today; }
    [[nodiscard]] CatalogueControls* catalogue() const { return m_catalogue; }
    [[nodiscard]] SettingsControls* settings() const { return m_settings; }
    [[nodiscard]] PlayerPanelControls* playerPanel() const { return m_playerPanel; }
    [[nodiscard]] FontSizes* fonts() const { return m_fonts; }
    [[nodiscard]] LoginControls* login() const { return m_login; }
    [[nodiscard]] SoundPlayer* player() const { return m_player; }
    [[nodiscard]] QString screenMode() const { return m_connectivity.screenMode(); }
    [[nodiscard]] const Config& config() const { return m_config; }
    // The services the app runs on, for the window's own loaders.
    [[nodiscard]] Platform& platform() const { return m_platform; }
    // The shell's own fields, for reading; they change only through the operations.
    [[nodiscard]] const ShellState& state() const { return m_state; }
    [[nodiscard]] const EpisodeState& episodes() const { return m_lookup.state(); }
    [[nodiscard]] const DownloadState& downloads() const { return m_downloads.state(); }
    [[nodiscard]] datamanager& database() const { return *m_datamanager; }
    [[nodiscard]] downloadmanager& downloadManager() const { return *m_downloadmanager; }
    // The subsystems.
    [[nodiscard]] MemberAccount& account() { return m_account; }
    [[nodiscard]] const CatalogueLists& lists() const { return m_lists; }
    [[nodiscard]] const ScreenTable& screens() const { return m_lists.screens(); }
    [[nodiscard]] Tickerish_Text& ticker2() { return m_ticker2; }
    [[nodiscard]] Tickerish_Text* tickerStrip() { return &m_ticker2; }
    [[nodiscard]] PlayerChapters& chapters() { return m_chapters; }
    [[nodiscard]] PlayerSpeed& speed() { return m_speed; }
    [[nodiscard]] SleepTimer& sleep() { return m_sleep; }
    [[nodiscard]] PlayerScreen& playerScreen() { return *m_playerScreen; }
    [[nodiscard]] const ListeningPositions& listening() const { return *m_listening; }

    // Start-up (app/startup.cpp). init runs once the window's contents are complete.
    void init();
    void init2();
    void setFonts();
    // The window's size changed: the fonts and the rows' fonts follow its height.
    void followScreenSize();
    // A position was written or an episode marked played: the lists and the today screen say so.
    void showHeard();
    [[nodiscard]] int getDriveSpace() const;
    // Downloads need more than 60 MB free.
    [[nodiscard]] bool hasRoomForDownload() const;
    void onInternalAppNotification();
    void onClickNotification();
    void onMinimized();
    void onMaximized();

    // Navigation (app/navigation.cpp).
    Q_INVOKABLE void shiftSettings();
    Q_INVOKABLE void clearPanels();
    void markTab(TabButton* selected);
    // Steps 1 to 5 of every tab's load; false when the tab may not switch now.
    [[nodiscard]] bool switchTab(ScreenMode mode, TabButton* tab, bool feedTab);
    // A device key (HardwareKey); true when the app consumed it.
    Q_INVOKABLE bool onKeyDown(int key);
    // A desktop's back (Escape, the mouse's back button), which never leaves
    // the app: it closes the settings panel, or the chapter or sleep view over
    // the player, when that is on top, and is the device's back key otherwise.
    Q_INVOKABLE bool onDesktopBack();
    // The user quits (Ctrl+Q on a desktop).
    Q_INVOKABLE void quit() override;
    // F1 or "?" on a desktop: the keys the window takes, in a dialog.
    Q_INVOKABLE void showKeys();
    // A horizontal swipe: 1 to the right, -1 to the left, 0 vertical.
    Q_INVOKABLE void onSwipe(int offset);
    Q_INVOKABLE void goBackPlayer() { m_playerScreen->goBackPlayer(); }
    // The player panel's hide transition starts or ends.
    Q_INVOKABLE void hidePlayer() { m_playerScreen->hidePlayer(); }
    void closePlayerAfterLostConnection() { m_playerScreen->closePlayerAfterLostConnection(); }

    // The support report (app/supportReport.cpp): a double tap on the logo.
    Q_INVOKABLE void showServiceString();
    void sendDetails();

    // The catalogue lists (catalogue/CatalogueLists.cpp).
    void loadDaily() { m_lists.load(HeldList::daily); }
    void loadFireside() { m_lists.load(HeldList::fireside); }
    void loadArchive() { m_lists.load(HeldList::archive); }
    void weekdayHandler(const XmlNode& answer) { m_lists.listHandler(HeldList::daily, answer); }
    void firesideHandler(const XmlNode& answer) { m_lists.listHandler(HeldList::fireside, answer); }
    void archiveHandler(const XmlNode& answer) { m_lists.listHandler(HeldList::archive, answer); }
    // The retry of a list whose feed could not be had.
    Q_INVOKABLE void retryList() { m_lists.retryList(); }
    // The buttons of a catalogue row; index is the row's place in the list shown.
    Q_INVOKABLE void playListItem(int index) { m_lists.playListItem(index); }
    Q_INVOKABLE void downloadListItem(int index) { m_lists.downloadListItem(index); }
    // The lookup of the row chosen last in the list shown found nothing to play: the row leaves the list.
    void removeChosenRow() { m_lists.removeChosenRow(); }
    // A row's lookup has ended, whatever its end: the row no longer waits.
    void clearChosenRow() { m_lists.clearChosenRow(); }
    // A catalogue row's picture is there; a list load expects this many rows to report theirs.
    void setOneReady() { m_lists.setOneReady(); }
    void resetRowCount(int rows) { m_lists.resetRowCount(rows); }

    // Connectivity (app/Connectivity.h).
    void loadData(bool wasPlaying) { m_connectivity.loadData(wasPlaying); }
    void onNetworkChanged() { m_connectivity.onNetworkChanged(); }

    // The news ticker (catalogue/).
    void gettickers() { m_ticker2.gettickers(); }
    void handleTickers(const XmlNode& answer) { m_ticker2.handleTickers(answer); }

    // The member account (account/).
    void checkFirstRun() { m_account.checkFirstRun(); }
    void checkMember() { m_account.checkMember(); }
    void handleMemberCheck(const XmlNode& reply) { m_account.handleMemberCheck(reply); }
    void handleAutoCheck(const XmlNode& reply) { m_account.handleAutoCheck(reply); }
    void onMemberFault(const HttpFailure& failure) { m_account.onMemberFault(failure); }
    void updateUser(const QString& uname, const QString& pword, const QString& subscribed, const QString& iscurrent)
    {
        m_account.updateUser(uname, pword, subscribed, iscurrent);
    }
    void runInputModal() { m_account.runInputModal(); }
    void onWarningTimer() { m_account.onWarningTimer(); }
    Q_INVOKABLE void logUserIn() { m_account.logUserIn(); }
    void handleLogin(const XmlNode& reply) { m_account.handleLogin(reply); }
    Q_INVOKABLE void logUserOut() { m_account.logUserOut(); }
    Q_INVOKABLE void goBack() { m_account.goBack(); }
    // The account button.
    Q_INVOKABLE void openLogin() { m_account.openLogin(); }
    // The login panel's slide: in starts, in ends, out starts.
    Q_INVOKABLE void loginShowStarted() { m_account.loginShowStarted(); }
    Q_INVOKABLE void loginShown() { m_account.loginShown(); }
    Q_INVOKABLE void loginHideStarted() { m_account.loginHideStarted(); }
    // The user edits the login panel's password field.
    Q_INVOKABLE void setLoginPassword(const QString& text) { m_login->password()->edit(text); }

    // The player screen (player/PlayerScreen).
    void onLoadReady() { m_playerScreen->onLoadReady(); }
    void onLoadComplete() { m_playerScreen->onLoadComplete(); }
    // The sound of the opened episode cannot be loaded at all.
    void onLoadError() { m_playerScreen->onLoadError(); }
    void onTimeRead() { m_playerScreen->onTimeRead(); }
    void catchPlayComplete() { m_playerScreen->catchPlayComplete(); }
    void doPlayComplete() { m_playerScreen->doPlayComplete(); }
    void requestPlayerDelete(const QString& guid) { m_playerScreen->requestPlayerDelete(guid); }
    void handlePlayerDelete() { m_playerScreen->handlePlayerDelete(); }
    void loadListeners() { m_playerScreen->loadListeners(); }
    void stopMusic() override { m_playerScreen->stopMusic(); }
    void resetPlayer() { m_playerScreen->resetPlayer(); }
    void resetPlayerSoft() override { m_playerScreen->resetPlayerSoft(); }
    [[nodiscard]] static QString convertToHHMMSS(double seconds) { return PlayerScreen::convertToHHMMSS(seconds); }
    // The speed button: the next speed the device allows, heard once the frames handed out have played.
    Q_INVOKABLE void shiftSpeed() { m_playerScreen->shiftSpeed(); }
    Q_INVOKABLE void shiftChapterView() { m_chapters.shiftChapterView(); }
    void setPlayerListChange(const QString& start) { m_chapters.setPlayerListChange(*m_player, start); }
    // The jump button of a chapter row; index is the row's place in mdGrid2.
    Q_INVOKABLE void playChapter(int index) { m_chapters.jumpToRow(*m_player, index); }
    Q_INVOKABLE void shiftSleepView() { m_sleep.shiftSleepView(); }
    // The stall notice's retry.
    Q_INVOKABLE void retryStream() { m_playerScreen->retryStream(); }
    // The resume notice's button.
    Q_INVOKABLE void startOver() { m_listening->startOver(); }

    // The sleep timer (player/SleepTimer.cpp).
    // An option button of the sleep view, by its place in the view.
    Q_INVOKABLE void chooseSleepOption(int index) { m_sleep.chooseOption(index); }
    void setSleepChange() { m_sleep.setSleepChange(); }
    void onSleepTimer() { m_sleep.onSleepTimer(); }
    [[nodiscard]] const Countdowntimer* sleepCounter() const { return m_sleep.sleepCounter(); }

    // Today's programme and the lookup (episodes/TodayProgramme.cpp, episodes/EpisodeLookup.cpp).
    void todayHandler(const XmlNode& answer) { m_todayProgramme.todayHandler(answer); }
    Q_INVOKABLE void loadToday() { m_todayProgramme.loadToday(); }
    Q_INVOKABLE void playToday() { m_todayProgramme.playToday(); }
    Q_INVOKABLE void pressPlayToday() { m_todayProgramme.pressPlayToday(); }
    // The today screen's retry after its feed failed.
    Q_INVOKABLE void retryToday() { m_todayProgramme.retryToday(); }
    void requestPlay(const XmlNode& item) { m_lookup.requestPlay(item); }
    void requestDownload(const XmlNode& item) { m_lookup.requestDownload(item); }
    void requestLocalPlay(const BookmarkRow& row) { m_lookup.requestLocalPlay(row); }
    void loadGUID() { m_lookup.loadGUID(); }
    // A downloaded episode's record by its GUID, for its bookmark; nothing opens.
    void fetchRecord(const QString& guid, EpisodeLookup::RecordHandler done) { m_lookup.fetchRecord(guid, std::move(done)); }
    void guidHandler(const XmlNode& answer) { m_lookup.guidHandler(answer); }
    // Opens chosenPodcast in the player (app/playerInit.cpp).
    void playerInit();

    // Downloads and the downloaded list (storage/Downloads.h).
    Q_INVOKABLE void downloadThis() { m_downloads.downloadThis(); }
    void doOnProgress() { m_downloads.doOnProgress(); }
    void doFileComplete() { m_downloads.doFileComplete(); }
    void bookMarkAdded() { m_downloads.bookMarkAdded(); }
    Q_INVOKABLE void downloadToday() { m_downloads.downloadToday(); }
    // The auto download's listeners, those of downloadToday.
    void listenToTodayDownload() { m_downloads.listenToTodayDownload(); }
    void doOnTodayProgress() { m_downloads.doOnTodayProgress(); }
    void doTodayFileComplete() { m_downloads.doTodayFileComplete(); }
    void todayBookMarkAdded() { m_downloads.todayBookMarkAdded(); }
    void doFileError() { m_downloads.doFileError(); }
    Q_INVOKABLE void loadBookMarks() { m_downloads.loadBookMarks(); }
    void bmarksRead() { m_downloads.bmarksRead(); }
    void servicemarksRead() { m_downloads.servicemarksRead(); }
    // Reads the bookmarks for the offline list: servicemarksRead answers.
    void readServicemarks() { m_downloads.readServicemarks(); }
    void onMyReRead() { m_downloads.onMyReRead(); }
    // After every read of the bookmarks: the downloaded tab works whenever one is stored.
    void enableDownloadedTab() { m_downloads.enableDownloadedTab(); }
    // The buttons of a downloaded row; index is the row's place in bookmarkList.
    Q_INVOKABLE void playBookmark(int index) { m_downloads.playBookmark(index); }
    Q_INVOKABLE void requestDelete(int index) { m_downloads.requestDelete(index); }
    void handleDelete() { m_downloads.handleDelete(); }
    // At start-up: tells the user when a damaged database was set aside for a new one.
    void reportReplacedDatabase() { m_downloads.reportReplacedDatabase(); }
    // At start-up: an episode file without a bookmark gets a stand-in row, so it is listed.
    void listOrphanFiles() { m_downloads.listOrphanFiles(); }
    // Online: the stand-ins are looked up by their GUIDs for their own rows.
    void lookUpOrphanFiles() { m_downloads.lookUpOrphanFiles(); }

    // The settings (storage/AppSettings.cpp): the value as stored, and the panel's inputs.
    [[nodiscard]] const SettingsValue& settingsValue() const { return m_appSettings.value(); }
    void loadSettings() { m_appSettings.loadSettings(); }
    void updateSettings() { m_appSettings.updateSettings(); }
    void updateSettingsUrgent(bool on) { m_appSettings.updateSettingsUrgent(on); }
    Q_INVOKABLE void setAutoDownload(bool on) { m_appSettings.setAutoDownload(on); }
    Q_INVOKABLE void setDeletePlayed(bool on) { m_appSettings.setDeletePlayed(on); }
    // Switching speed on while "no" is stored asks first.
    Q_INVOKABLE void setSpeedControl(bool on) { updateSettingsUrgent(on); }
    Q_INVOKABLE void showDownloadHelp() { m_appSettings.showDownloadHelp(); }
    Q_INVOKABLE void showDeleteHelp() { m_appSettings.showDeleteHelp(); }
    Q_INVOKABLE void showSpeedHelp() { m_appSettings.showSpeedHelp(); }
    Q_INVOKABLE void showRefreshView() { m_appSettings.showRefreshView(); }
    Q_INVOKABLE void chooseDaily() { m_appSettings.chooseRefreshRate(RefreshRate::daily); }
    Q_INVOKABLE void chooseWeekly() { m_appSettings.chooseRefreshRate(RefreshRate::weekly); }

    // What the player screen uses of the application (app/playerScreenHost.cpp).
    [[nodiscard]] bool speedEnabled() const override;
    [[nodiscard]] SpeedRating speedRating() const override;
    [[nodiscard]] const PodcastRecord& chosenPodcast() const override { return episodes().chosenPodcast; }
    void returnToScreens(bool wasPlaying) override;
    void playCompleteAfterDownload() override;
    void readBookmarks() override;
    [[nodiscard]] bool deletesPlayed() const override;
    [[nodiscard]] bool deletePlayedDownload(const QString& guid) override;
    void refreshTodayDownload() override;
    void endDamagedPlay() override;
    void deleteDamagedDownload(const QString& guid) override;

    // What the member account uses of the application (app/accountHost.cpp).
    [[nodiscard]] Control& loginview() override;
    [[nodiscard]] Control& warning2() override;
    [[nodiscard]] bool isConnected() const override { return m_connectivity.isConnected(); }
    // The catalogue lists' too.
    void setBusy(bool busy) override { m_state.isBusy = busy; }
    void setTodayMode() override;
    void showDownloadsAtOfflineStart() override;
    void focusPassword() override { Q_EMIT focusPasswordRequested(); }
    void focusToday() override { Q_EMIT focusTodayRequested(); }
    void showFailure(const QString& title, const QString& message, const QString& button,
                     std::function<void()> onDismissed) override;

    // What the settings use of the application (app/settingsHost.cpp).
    [[nodiscard]] Control& refreshview() override;
    [[nodiscard]] BarControl& speedlabel() override;
    [[nodiscard]] Announcer& announcer() override { return *m_shell->announcer(); }
    void setSimpleplayer(bool simple) override;

    // What the sleep timer uses of the application.
    void endCutShortEpisode() override { m_playerScreen->endCutShortEpisode(); }
    [[nodiscard]] bool downloadRunning() const override { return downloads().isDownloading(); }

    // What the downloads use of the application (app/downloadsHost.cpp); mode(),
    // clearFirstLoad() and roomForDownload() serve today's programme too.
    void setMode(ScreenMode mode) override;
    [[nodiscard]] QString footerLine() const override;
    [[nodiscard]] QString offlineText() const override;
    [[nodiscard]] const EpisodeState& episodeState() const override;
    [[nodiscard]] bool switchDownloadedTab() override;
    void selectTab(TabButton* tab) override;
    void expectRows(int rows) override;
    void playDownloaded(const BookmarkRow& row) override;
    void lookUpStoredEpisode(const QString& guid, std::function<void(std::optional<PodcastRecord>)> done) override;
    void endWaitingEpisode() override;
    void downloadReleased() override;
    // Both the lists' and the downloads' source of what was heard.
    [[nodiscard]] QHash<QString, Heard> heardAll() const override;

    // What today's programme and the lookup use of the application (app/episodesHost.cpp).
    [[nodiscard]] bool beginRequest() override;
    void endRequest() override;
    [[nodiscard]] bool firstLoad() const override;
    void clearFirstLoad() override;
    [[nodiscard]] ScreenMode mode() const override;
    void markTodayTab() override;
    [[nodiscard]] bool switchToToday() override;
    void showTodayScreen() override;
    void emptyChapterArray() override;
    [[nodiscard]] QString copyrightText() const override;
    [[nodiscard]] bool autoDownloadOn() const override;
    [[nodiscard]] bool roomForDownload() const override;
    [[nodiscard]] bool hasDownloadedFile(const QString& guid) const override;
    void startAutoDownload(const QString& link, const QString& guid) override;
    void clearDownloadState() override;
    [[nodiscard]] Heard heard(const QString& guid) const override;
    void setPlayerLocal(bool local) override;
    void openPlayer() override;
    void returnToToday() override;
    void reloadDownloadedList() override;
    void dropChosenEntry() override;
    void lookupEnded() override;
    void downloadNotFetched(HttpFailureKind kind) override { m_downloads.failUnfetched(kind); }
    void rereadDownloads() override;
    void hideThrobber() override;
    void rereadGUIDs() override;

    // What the catalogue lists use of the application (app/catalogueHost.cpp); mode(),
    // setMode(), isConnected() and hasDownloadedFile() are the ones the other rooms use.
    [[nodiscard]] bool switchFeedTab(ScreenMode mode, TabButton* tab) override;
    void markListTab(TabButton* tab) override;
    void playEpisode(const XmlNode& item) override;
    void downloadEpisode(const XmlNode& item) override;
    void readDownloadedGuids() override;
    [[nodiscard]] bool isStoredDownload(const QString& guid) const override;
    void loadTodayScreen() override;
    void loadDownloadedList() override;

    // What connectivity uses of the application (app/connectivityHost.cpp); setMode(),
    // setBusy(), selectTab(), episodeState(), rereadDownloads(), rereadGUIDs() and
    // showFailure() are the ones the other rooms use.
    [[nodiscard]] ScreenMode lastmode() const override;
    void closePanels() override;
    [[nodiscard]] const ScreenTable& screenTable() const override;
    void requestTodayFeed() override;
    void rescanDownloadedFiles() override;
    void downloadsNetworkChanged() override;
    void resumeDownload() override;
    void readOfflineDownloads() override;
    void lookUpOrphanFilesOnline() override;
    [[nodiscard]] bool playerShown() const override;
    [[nodiscard]] bool playingDownloadedFile() const override;
    [[nodiscard]] bool streamBuffering() const override;
    void closeLostStream() override;
    [[nodiscard]] bool firstRun() const override;
    [[nodiscard]] bool userCheckComplete() const override;
    void startFirstRunCheck() override;
    [[nodiscard]] bool announcementsFetched() const override;
    void openBuiltinTicker() override;
    void fetchAnnouncements() override;
    void connectionChanged() override;

Q_SIGNALS:
    void screenModeChanged();
    // The login panel's password field is to take the focus.
    void focusPasswordRequested();
    // The keyboard is to start on the today screen.
    void focusTodayRequested();

private:
    void setScreenMode(bool connected) { m_connectivity.setScreenMode(connected); }
    void setSpeedRating();
    void requestToday() { m_todayProgramme.requestToday(); }
    // Dismissing it does nothing further.
    void showFailure(const QString& title, const QString& message, const QString& button = QStringLiteral("OK"))
    {
        showFailure(title, message, button, {});
    }
    // A request has ended: the tabs work again and the busy indicator goes.
    void endBusy();
    [[nodiscard]] QString copyrightLine() const;
    // Every font size from the screen's height.
    void sizeFonts();
    [[nodiscard]] struct SupportFacts supportFacts() const;
    void offerDetailsByHand(const struct SupportFacts& facts);
    // The database has deleted a played download's bookmark.
    void onPlayedDownloadDeleted();

    // Downloads (storage/Downloads.h).
    void setTodayControlByFile() { m_downloads.setTodayControlByFile(); }
    void releaseDownload() { m_downloads.releaseDownload(); }
    // The episode has ended while a download runs: its end waits for the download.
    void deferPlayEnd() { m_downloads.deferPlayEnd(); }
    void deleteBookmark(const QString& guid) { m_downloads.deleteBookmark(guid); }
    // Reads the bookmarks again without any change on screen.
    void rereadBookmarks() { m_downloads.rereadBookmarks(); }

    Platform& m_platform;
    Config m_config;
    ShellControls* m_shell = new ShellControls(this);
    TodayControls* m_today = new TodayControls(this);
    CatalogueControls* m_catalogue = new CatalogueControls(this);
    SettingsControls* m_settings = new SettingsControls(this);
    PlayerPanelControls* m_playerPanel = new PlayerPanelControls(this);
    FontSizes* m_fonts = new FontSizes(this);
    LoginControls* m_login = new LoginControls(this);
    ShellState m_state;
    // The player screen's sound player.
    SoundPlayer* m_player = nullptr;
    std::unique_ptr<datamanager> m_datamanager;
    std::unique_ptr<downloadmanager> m_downloadmanager;
    std::unique_ptr<Timer> m_splashTimer;

    MemberAccount m_account;
    CatalogueLists m_lists;
    Tickerish_Text m_ticker2{m_platform, *m_fonts, m_config.feedUrl(m_config.announcementsFeed)};
    PlayerChapters m_chapters{*m_playerPanel};
    PlayerSpeed m_speed{*m_playerPanel->butt1label()};
    SleepTimer m_sleep;
    AppSettings m_appSettings;
    EpisodeLookup m_lookup;
    TodayProgramme m_todayProgramme;
    Downloads m_downloads;
    Connectivity m_connectivity;
    // Made once the parts it uses are; it goes before them.
    std::unique_ptr<PlayerScreen> m_playerScreen;
    // Goes before the player, writing where it stands.
    std::unique_ptr<ListeningPositions> m_listening;
};
