/*
 * Starts the application and holds helpers used long after: font sizes, the free-space test, the
 * release of isBusy and the failure dialog. init() sets up the device services when there are any,
 * reads the device's details and rates its speed, then goes on to init2() in either case. init2()
 * asks for today's programme when connected and reads the downloaded list when not, then reads the
 * settings. isBusy is set from the first lines of init() on, and until it is cleared switchTab()
 * and beginRequest() refuse.
 */
#include "app/CORVANE_Radio_a.h"

#include "app/SupportReport.h"
#include "events/EventNames.h"
#include "platform/AppStorage.h"
#include "platform/Clock.h"
#include "platform/DeviceServices.h"
#include "platform/Dialogs.h"
#include "platform/Notifications.h"
#include "platform/Platform.h"
#include "platform/Reachability.h"
#include "platform/Screen.h"
#include "storage/datamanager.h"

#include <QDateTime>

#include <cmath>

namespace {

// 604,800,000 ms; the LL makes the whole product 64 bits wide from its first factor on.
constexpr qint64 kWeekMs = 7LL * 24 * 60 * 60 * 1000;


// Bytes to whole megabytes, halves upward.
int megabytes(qint64 bytes)
{
    // For example, 1,572,864 bytes are exactly 1.5 MB and give 2; one byte less gives 1.
    return int(std::floor(double(bytes) / 1024.0 / 1024.0 + 0.5));
}

} // namespace

void CORVANE_Radio_a::init()
{
    m_shell->offlineDescription()->setText(offlineDescriptionText());
    // The built-in list fills the ticker at once; init2() asks for the fetched announcements when
    // there is a connection.
    openBuiltinTicker();
    m_state.isBusy = true;
    m_shell->throbber()->show();

    DeviceServices& device = m_platform.device;
    if (device.isAvailable()) {
        Notifications& notifications = device.notifications();
        if (notifications.isRegistered())
            notifications.cancelAll();
        else
            notifications.requestRegistration();
        notifications.cancelAll();
        notifications.scheduleRepeating(LocalNotification{
            ShellState::ONE_TIME_NOTIFICATION_ID,
            m_platform.clock.currentMSecsSinceEpoch() + kWeekMs,
            kWeekMs,
            QStringLiteral("The CORVANE is waiting!"),
            QStringLiteral("A whole week has gone by and we have all the latest news from around the CORVANE waiting for you!"),
            QStringLiteral("Come back to continue listening now!"),
            {}});
        device.dialogs().setDarkTheme(true);
        // Set before the first reachability test below, so that a change right after the test is
        // not lost. This handler and the ones after it keep a bare this, so the application has to
        // live for as long as the device may call them.
        device.reachability().setChangedHandler([this] { onNetworkChanged(); });
        notifications.setReceivedHandler([this](int) { onInternalAppNotification(); });
        notifications.setOpenedHandler([this](int) { onClickNotification(); });
        device.setMaximizedHandler([this] { onMaximized(); });
        device.setMinimizedHandler([this] { onMinimized(); });
        notifications.cancel(ShellState::ONE_TIME_NOTIFICATION_ID);
        notifications.cancel(ShellState::ONE_TIME_NOTIFICATION_ID2);

        if (device.reachability().isReachable()) {
            setScreenMode(true);
        } else {
            showFailure(QStringLiteral("No Connection Found!"), offlineDescriptionText());
            setScreenMode(false);
        }
        notifications.cancel(ShellState::ONE_TIME_NOTIFICATION_ID);
        notifications.cancel(ShellState::ONE_TIME_NOTIFICATION_ID2);

        m_state.details = device.details();
        // supportFacts() takes the details from m_state, so they have to be stored first;
        // otherwise the report would be made from an empty DeviceDetails.
        m_state.servicestring = serviceSummary(supportFacts());
        // A figure the machine does not give is not low.
        if (m_state.details->availableMemoryBytes)
            m_state.freeMemory = megabytes(*m_state.details->availableMemoryBytes);
        m_state.deviceSpeedYear = m_state.details->yearClass;
        // Compares the rounded figure: 1.4 MB gives 1 and warns, 1.5 MB gives 2 and does not. An
        // unknown figure skips the warning.
        if (m_state.freeMemory && *m_state.freeMemory < 2) {
            const QString mb = QString::number(*m_state.freeMemory);
            m_shell->danger()->setText(QStringLiteral("You only have ") + mb
                                       + QStringLiteral("mb of memory available which may be insufficient to stream large "
                                                        "podcasts. Please close other apps to free up memory and try again. "
                                                        "You may close this app now."));
            m_shell->downcover()->show();
            device.vibrate(kFailureVibration);
            device.dialogs().showConfirm(
                QStringLiteral("Low Memory!"),
                QStringLiteral("You only have ") + mb
                    + QStringLiteral("mb of memory available. Please close other apps to free up memory and try again."),
                QStringLiteral("QUIT"), [this] { quit(); });
        }
        setSpeedRating();
    }
    // Runs without device services too; details, servicestring and speedRating then stay empty.
    init2();
}

void CORVANE_Radio_a::init2()
{
    // Before the offline list is read, so that it lists them.
    listOrphanFiles();
    if (isConnected()) {
        // Both are set, because lastmode is what loadData() and showLastFeedTab() go by when the
        // player closes or the network returns.
        m_state.mode = m_state.lastmode = ScreenMode::today;
        gettickers();
        requestToday();
        if (m_account.state().firstRun && !m_account.state().userCheckComplete)
            checkFirstRun();
        lookUpOrphanFiles();
    } else {
        // init() makes its own call only with device services, so this one also covers an offline
        // start without them.
        setScreenMode(false);
        markTab(m_shell->but1());
        // The read answers inside the call and hides the throbber, so it shows first.
        m_shell->throbber()->show();
        // lastmode is left alone here, so that showLastFeedTab() can still open a feed screen once
        // the network is back.
        m_state.mode = ScreenMode::bookmark;
        m_shell->refreshview()->hide();
        readServicemarks();
    }
    m_datamanager->getGUIDs();
    m_shell->playerview()->hide();
    // The listener goes on before the read, so that settings answered inside the call still reach
    // loadSettings().
    m_datamanager->addEventListener(Events::settingsRead, this, &CORVANE_Radio_a::loadSettings);
    m_datamanager->readSettings();
    // An offline start ends on the downloaded list, with only its tab marked.
    if (isConnected())
        m_shell->but3()->setSelected(true);
    setFonts();
    reportReplacedDatabase();
}

void CORVANE_Radio_a::setSpeedRating()
{
    const int year = m_state.deviceSpeedYear.value_or(0);
    if (year >= 2014 && year <= 2016)
        m_state.speedRating = QStringLiteral("high");
    else if (year >= 2011 && year <= 2013)
        m_state.speedRating = QStringLiteral("medium");
    else
        m_state.speedRating = QStringLiteral("low");

    // A low rating switches to the simple player and hides the speed controls on the player panel
    // and in the settings together, so that no control is left for something the simple player is
    // not given. Nothing in this method shows them again.
    if (m_state.speedRating == QStringLiteral("low")) {
        m_player->setSimpleplayer(true);
        m_playerPanel->speedlabel()->hide();
        m_settings->settinggroup3()->hide();
    }
    const QString logo = QStringLiteral("qrc:/qt/qml/Corvane/icons/logo.svg");
    for (ImageControl* image : {m_shell->logo1(), m_shell->logo2(), m_shell->logo3()})
        image->setSource(logo);
}

void CORVANE_Radio_a::setFonts()
{
    sizeFonts();
    m_shell->footer()->setText(copyrightLine());
}

void CORVANE_Radio_a::followScreenSize()
{
    // Bookmark rows carry font sizes worked out when they were built, so new shared sizes alone
    // would leave them at the old height; the rows are built again after the fonts are set.
    sizeFonts();
    m_lists.refreshRows();
    m_downloads.refreshBookmarkRows();
}

void CORVANE_Radio_a::sizeFonts()
{
    // Read anew on each call, which is what lets followScreenSize() reuse this method.
    const double h = m_platform.screen.resolution().height();
    m_fonts->setTitlefont(fontSize(h, 37));
    m_fonts->setUserbodyfont(fontSize(h, 48));
    m_fonts->setSubfont(fontSize(h, 48));
    m_fonts->setCorvaneTitleFont(fontSize(h, 30));
    m_fonts->setTodayTitleFont(fontSize(h, 31));
    m_fonts->setBoxTitleFont(fontSize(h, 37));
    m_fonts->setPromptFont(fontSize(h, 44));
    m_fonts->setBodyFont(fontSize(h, 44));
    m_fonts->setBoxInfoFont(fontSize(h, 16));
    m_fonts->setDownloadFont(fontSize(h, 60));
    for (TabButton* tab : m_shell->tabs())
        tab->setPromptFont(fontSize(h, 44));
    // Derived from the user body font, so it has to come after that has been set for the new
    // height.
    m_shell->footer()->setFontSize(m_fonts->userbodyfont() - 6);
}

QString CORVANE_Radio_a::copyrightLine() const
{
    // The year of the user's own calendar: on New Year's morning east of UTC it is already the new one.
    const int year = QDateTime::fromMSecsSinceEpoch(m_platform.clock.currentMSecsSinceEpoch()).date().year();
    return QStringLiteral("CORVANE Radio \u00A9 ") + QString::number(year) + QStringLiteral(" \u00B7 Version ") + m_state.thisVersion;
}

int CORVANE_Radio_a::getDriveSpace() const
{
    // Free space that cannot be read counts as 0, so hasRoomForDownload() then says no.
    return megabytes(m_platform.storage.freeBytes().value_or(0));
}

bool CORVANE_Radio_a::hasRoomForDownload() const
{
    // The test sees whole megabytes: 60.4 MB rounds to 60 and is refused, 60.5 MB rounds to 61 and
    // passes.
    return getDriveSpace() > 60;
}

void CORVANE_Radio_a::onInternalAppNotification()
{
    // Both ids are cancelled whichever notification came, as the handlers in init() drop the id
    // they are given.
    m_platform.device.notifications().cancel(ShellState::ONE_TIME_NOTIFICATION_ID);
    m_platform.device.notifications().cancel(ShellState::ONE_TIME_NOTIFICATION_ID2);
}

void CORVANE_Radio_a::onClickNotification()
{
    onInternalAppNotification();
}

// Going to the background and coming back change nothing in the app.
void CORVANE_Radio_a::onMinimized() {}
void CORVANE_Radio_a::onMaximized() {}

void CORVANE_Radio_a::endBusy()
{
    // The counterpart of the claims made by init(), switchTab() and beginRequest(). A path that
    // claims the flag and never gets here or to loadData() leaves tabs and requests refused.
    m_state.isBusy = false;
    m_shell->throbber()->hide();
}

void CORVANE_Radio_a::showFailure(const QString& title, const QString& message, const QString& button,
                                  std::function<void()> onDismissed)
{
    // Goes straight to the device, so the vibration comes with the dialog and not after it is
    // dismissed.
    m_platform.device.vibrate(kFailureVibration);
    m_platform.device.dialogs().showConfirm(title, message, button, std::move(onDismissed));
}
