/*
 * Builds the application object: each subsystem is given the services and controls it works with
 * and, for most, the application itself as its host. The player screen and the listening positions
 * follow in the constructor's body, once the parts they use exist. Members are initialised in the
 * order the header declares them, whatever the order of the list here, so a part that takes
 * another by reference relies on the header's order.
 */
#include "app/CORVANE_Radio_a.h"

#include "platform/Clock.h"
#include "platform/DeviceServices.h"
#include "platform/Platform.h"
#include "platform/Screen.h"
#include "storage/datamanager.h"
#include "storage/downloadmanager.h"

namespace {
constexpr int kSplashMs = 4000;
}

// The parts receive *this before it is complete: their constructors may keep the reference, but
// must not reach through it to members declared later.
CORVANE_Radio_a::CORVANE_Radio_a(Platform& platform, Config config, QObject* parent)
    : QObject(parent),
      m_platform(platform),
      m_config(std::move(config)),
      m_datamanager(std::make_unique<datamanager>(platform.storage, platform.openDatabase)),
      m_downloadmanager(std::make_unique<downloadmanager>(platform.downloader, platform.storage, platform.clock)),
      m_account(platform, m_config, *m_login, *this),
      m_lists(platform.http, platform.screen, m_config, *m_catalogue, *m_shell, *this),
      m_sleep(platform.clock, *m_playerPanel, *this),
      m_appSettings(*m_datamanager, *m_settings, platform.device, *this),
      m_lookup(platform.http, m_config, *this),
      m_todayProgramme(platform.http, m_config, *m_today, *m_shell->footer(), *m_fonts, m_lookup, *this),
      m_downloads(Downloads::Services{platform.clock, platform.device, platform.screen, platform.audioProbe}, *m_datamanager, *m_downloadmanager,
                  Downloads::Controls{*m_shell, *m_today, *m_catalogue, *m_playerPanel}, *this),
      m_connectivity(platform.device.reachability(), Connectivity::Controls{*m_shell, *m_today, *m_catalogue}, *this)
{
    m_playerScreen = std::make_unique<PlayerScreen>(
        PlayerScreen::Services{{platform.clock, platform.audioSources, platform.audioOutput, platform.stretchers}, platform.device},
        PlayerScreen::Controls{*m_playerPanel, *m_shell->playerview(), *m_shell->throbber(), *m_shell->announcer()},
        PlayerScreen::Parts{m_chapters, m_speed, m_sleep}, *this);
    // player() returns null until this line, and the listening positions below dereference the
    // pointer, so the order matters.
    m_player = &m_playerScreen->player();
    m_listening = std::make_unique<ListeningPositions>(platform.clock, m_datamanager->connection(), *m_player,
                                                       *m_playerPanel->resumeNotice());
    m_listening->onHeardChanged([this] { showHeard(); });
    for (NoticeControl* notice : {m_today->todayNotice(), m_catalogue->dailyNotice(), m_catalogue->firesideNotice(),
                                  m_catalogue->archiveNotice(), m_playerPanel->stallNotice(), m_playerPanel->soundNotice()})
        m_shell->announcer()->follow(notice);
    m_shell->but2()->setAction([this] { shiftSettings(); });
    m_splashTimer = m_platform.clock.createTimer(false, [this] { m_shell->splash()->hide(); });
    m_splashTimer->start(kSplashMs);
}

// Defaulted here because the header only forward-declares datamanager, downloadmanager and Timer,
// and a unique_ptr needs the complete type to delete its object.
CORVANE_Radio_a::~CORVANE_Radio_a() = default;
