/*
 * Fills the player panel for an episode, starts its sound and answers the player's events.
 * openEpisode() resets the controls, sets the chapters, registers the listeners and only then
 * loads, so the events of the load find their handlers. Later events bring the controls back, move
 * the current chapter, or take the panel away when a download will not play. Chapters, speed and
 * notices are kept by their own parts, which this code feeds from the record and the slider.
 */
#include "player/PlayerScreen.h"

#include "controls/Announcer.h"
#include "controls/PlayerPanelControls.h"
#include "episodes/ChapterStrings.h"
#include "episodes/PodcastRecord.h"
#include "episodes/ProgrammeIcon.h"
#include "episodes/TextRules.h"
#include "events/EventNames.h"
#include "platform/DeviceServices.h"
#include "platform/Dialogs.h"
#include "player/PlayerChapters.h"
#include "player/PlayerSpeed.h"
#include "player/Timecode.h"

// Members are built in the order of their declaration, whatever the order here. m_notices uses
// m_panel, m_playerview and m_player, so it must be declared after them.
PlayerScreen::PlayerScreen(Services services, Controls controls, Parts parts, PlayerScreenHost& host)
    : m_device(services.device),
      m_panel(controls.panel),
      m_playerview(controls.playerview),
      m_throbber(controls.throbber),
      m_announcer(controls.announcer),
      m_chapters(parts.chapters),
      m_speed(parts.speed),
      m_sleep(parts.sleep),
      m_host(host),
      m_player(services.sound, *this),
      m_notices({services.sound.clock, m_player, services.sound.output, m_playerview}, *m_panel.stallNotice(),
                *m_panel.soundNotice())
{
    // Registered once for the screen's lifetime, unlike the load listeners that openEpisode()
    // adds.
    m_player.addEventListener(Events::play, this, &PlayerScreen::announcePlaying);
    m_player.addEventListener(Events::pause, this, &PlayerScreen::announcePaused);
}

void PlayerScreen::announcePlaying()
{
    m_announcer.announce(QStringLiteral("Playing"));
}

void PlayerScreen::announcePaused()
{
    m_announcer.announce(QStringLiteral("Paused"));
}

PlayerScreen::~PlayerScreen() = default;

bool PlayerScreen::shown() const
{
    return m_playerview.visible();
}

void PlayerScreen::openEpisode(const PodcastRecord& record, const std::optional<QString>& downloadedFile)
{
    PlayerPanelControls& p = m_panel;
    p.sleepview()->hide();
    p.chapterview()->hide();
    // These two buttons, the slider and the bar menu stay off until onLoadComplete() turns them on
    // again.
    p.butt1()->setEnabled(false);
    p.butt2()->setEnabled(false);
    p.mdGrid2()->setSelectedIndex(0);
    p.slide()->hide();
    p.barMenu()->hide();

    p.imageDisplay1()->setSource(programmeIcon(record.mymaintitle()));
    p.tit()->setText(restore_forbidden2(record.mymaintitle()));
    p.nowPlaying()->setText(nowPlayingText(restore_forbidden2(record.mytitle()), restore_forbidden2(record.mymaintitle())));
    p.desc()->setText(restore_forbidden2(record.mydescription()));
    p.sub()->setText(record.mypubDateFormatted());
    m_speed.resetSpeed();

    m_chapters.setChapterArray(chapterEntries(record));
    // New rows leave no row selected until the chapter follow-up or "loadcomplete" picks one.
    p.mdGrid2()->setSelectedIndex(-1);

    // Must follow setChapterArray(), which names the chapter at the index left by the episode
    // before.
    m_chapters.resetCount();
    p.downloadbar()->setFraction(0);
    p.dlabel()->setText(QStringLiteral("DOWNLOAD"));

    m_player.addEventListener(Events::loadcomplete, this, &PlayerScreen::onLoadComplete);
    m_player.addEventListener(Events::loadready, this, &PlayerScreen::onLoadReady);
    m_player.addEventListener(Events::timeread, this, &PlayerScreen::onTimeRead);
    m_player.addEventListener(Events::playbackcompleted, this, &PlayerScreen::catchPlayComplete);
    m_player.addEventListener(Events::loaderror, this, &PlayerScreen::onLoadError);

    p.slide()->hide();
    p.tote()->setText(secondsToTimecode(record.myduration().toDouble()));
    m_player.setElapse(QStringLiteral("00:00"));

    p.downloadarea()->setVisible(!downloadedFile);
    // Set before the load, since onLoadError() uses it to tell a damaged download from a stream
    // that never opened.
    m_player.setIsLocal(downloadedFile.has_value());
    // A downloaded file wins over the record's link.
    loadSound(record, downloadedFile.value_or(record.mylink()));
    // The panel answers the tap at once, with the load's status and its bar; "loadready" comes when the sound opens.
    m_playerview.show();
}

void PlayerScreen::loadSound(const PodcastRecord& record, const QString& url)
{
    // A duration that is not a number gives 0, and the panel then shows no time remaining until
    // the sound's length is known.
    const double duration = record.myduration().toDouble();
    m_player.load(url, convertToHHMMSS(duration));
    // Until the sound's own length arrives, the feed's duration is what remains.
    m_player.showTimes(0, duration);
}

void PlayerScreen::loadListeners()
{
    m_player.addEventListener(Events::loadcomplete, this, &PlayerScreen::onLoadComplete);
    m_player.addEventListener(Events::playbackcompleted, this, &PlayerScreen::catchPlayComplete);
}

void PlayerScreen::onLoadReady()
{
    m_playerview.show();
}

void PlayerScreen::onLoadError()
{
    // A stream that never opens keeps the panel, which says so; a download
    // that will not play (a portal's page, a cut file) is damaged: the panel goes.
    if (!m_player.isLocal())
        return;
    // The player is stopped and hidden before the host ends the play and the question appears.
    hidePlayerOverlaysAndControls();
    stopAndHidePlayer();
    const PodcastRecord& record = m_host.chosenPodcast();
    // Copied into the dialog's handler, because the answer comes later and the chosen episode may
    // be another by then.
    const QString guid = record.myguid();
    m_host.endDamagedPlay();
    m_device.vibrate(kFailureVibration);
    m_device.dialogs().showYesNo(
        QStringLiteral("Download Damaged!"),
        u'"' + restore_forbidden2(record.mytitle()) + QStringLiteral("\" can not be played because its download is damaged. Delete it?"),
        QStringLiteral("DELETE"), QStringLiteral("KEEP"), [this, guid](const QString& button) {
            // Any other answer keeps the file.
            if (button == QStringLiteral("DELETE"))
                m_host.deleteDamagedDownload(guid);
        });
}

void PlayerScreen::onLoadComplete()
{
    m_panel.butt1()->setEnabled(true);
    m_panel.butt2()->setEnabled(true);
    // Picks the first row in place of the -1 set by openEpisode(); follow() moves the selection on
    // as the sound plays.
    m_panel.mdGrid2()->setSelectedIndex(0);
    m_panel.slide()->show();
    m_panel.barMenu()->show();
}

void PlayerScreen::onTimeRead()
{
    // The panel's position bar and elapsed time show the player's own.
    const PlaybackEngine& engine = m_player.engine();
    // With the watch off, as while the user holds the slider, its value is not the position
    // played, so the chapter must not follow it.
    if (engine.hasSound() && engine.watch() && engine.playing())
        m_chapters.follow(m_player.controls()->slide()->value());
}

void PlayerScreen::shiftSpeed()
{
    // The speed moves first, so that the factor read next is the new one.
    m_speed.shiftSpeed(m_host.speedRating());
    m_player.updateFilter(m_speed.pitchShiftFactor());
}

QString PlayerScreen::nowPlayingText(const QString& title, const QString& programme)
{
    // A part that is only white space counts as missing: "News" with a blank programme gives
    // "News", a blank title gives the programme, and two filled parts are joined by a dash.
    if (title.trimmed().isEmpty() || programme.trimmed().isEmpty())
        return title.trimmed().isEmpty() ? programme : title;
    return title + QStringLiteral(" \u2013 ") + programme;
}

QString PlayerScreen::convertToHHMMSS(double seconds)
{
    return secondsToTimecode(seconds);
}

bool PlayerScreen::speedEnabled() const
{
    return m_host.speedEnabled();
}

Control& PlayerScreen::barMenu()
{
    return *m_panel.barMenu();
}

void PlayerScreen::checkPlayerList()
{
    // Takes the slider's value and not the engine's position, the same measure onTimeRead() uses,
    // so both find the same chapter.
    m_chapters.checkPlayerList(m_player.controls()->slide()->value());
}

const QList<ChapterEntry>& PlayerScreen::chapterArray() const
{
    // A reference to the live list: the next openEpisode() replaces its entries, so copy what has
    // to last longer.
    return m_chapters.chapterArray();
}

int PlayerScreen::count() const
{
    // Also 0 for an episode without chapters, so check the list's size before using it as an
    // index.
    return m_chapters.count();
}

void PlayerScreen::chooseChapter(int index)
{
    // Moves the count, the title and the selected row; the sound does not jump here.
    m_chapters.chooseChapter(index);
}
