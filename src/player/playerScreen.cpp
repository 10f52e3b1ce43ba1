#include "app/CORVANE_Radio_a.h"

#include "episodes/ChapterStrings.h"
#include "episodes/TextRules.h"
#include "platform/AudioSource.h"
#include "platform/Clock.h"
#include "platform/Platform.h"
#include "player/SoundChannel.h"
#include "player/Timecode.h"
#include "storage/datamanager.h"
#include "storage/downloadmanager.h"

#include <QVariantMap>

#include <cmath>

namespace {

const QString kDaybreak = QStringLiteral("Daybreak Dispatch");
const QString kDbdPic = QStringLiteral("qrc:/qt/qml/Corvane/icons/dbdPic.svg");
const QString kFiresidePic = QStringLiteral("qrc:/qt/qml/Corvane/icons/firesidePic.svg");

QVariantList chapterRows(const QList<ChapterEntry>& chapters)
{
    QVariantList rows;
    rows.reserve(chapters.size());
    for (const ChapterEntry& c : chapters)
        rows.append(QVariantMap{{QStringLiteral("start"), c.start},
                                {QStringLiteral("startformatted"), c.startformatted},
                                {QStringLiteral("title"), c.title},
                                {QStringLiteral("description"), c.description},
                                {QStringLiteral("myicon"), c.myicon},
                                {QStringLiteral("mybackupicon"), c.mybackupicon}});
    return rows;
}

} // namespace

void CORVANE_Radio_a::playerInit()
{
    PlayerPanelControls& p = *m_playerPanel;
    const PodcastRecord& record = m_episodes.chosenPodcast;

    p.sleepview()->hide();
    p.chapterview()->hide();
    p.butt1()->setEnabled(false);
    p.butt2()->setEnabled(false);
    p.mdGrid2()->setSelectedIndex(0);
    p.slide()->hide();
    p.barMenu()->hide();

    p.imageDisplay1()->setSource(record.mymaintitle() == kDaybreak ? kDbdPic : kFiresidePic);
    m_playerScreen.picurl = record.myimage();
    p.tit()->setText(restore_forbidden2(record.mymaintitle()));
    p.desc()->setText(restore_forbidden2(record.mydescription()));
    p.sub()->setText(record.mypubDateFormatted());
    p.butt1label()->setText(QStringLiteral("Speed 1x"));
    m_playerScreen.pitchShiftFactor = 1;

    m_playerScreen.chapterStartArray = splitChapterString(record.chapterStartString());
    m_playerScreen.chapterStartFormattedArray = splitChapterString(record.chapterStartFormattedString());
    m_playerScreen.chapterTitleArray = splitChapterString(record.chapterTitleString());
    m_playerScreen.chapterDescriptionArray = splitChapterString(record.chapterDescriptionString());
    m_playerScreen.chapterIconArray = record.chapterIconString().isEmpty() ? QStringList() : splitChapterString(record.chapterIconString());
    m_player->controls()->chapteraheadbut()->setAlpha(1);

    m_episodes.chapterArray = chapterEntries(record);
    m_player->setChapterArray(m_episodes.chapterArray);
    // New rows leave no row selected until the chapter follow-up or "loadcomplete" picks one.
    p.mdGrid2()->setRows(chapterRows(m_episodes.chapterArray));
    p.mdGrid2()->setSelectedIndex(-1);

    m_player->setCount(0);
    p.downloadbar()->setWidth(0);
    p.dlabel()->setText(QStringLiteral("DOWNLOAD"));

    m_player->addEventListener(QStringLiteral("loadcomplete"), this, &CORVANE_Radio_a::onLoadComplete);
    m_player->addEventListener(QStringLiteral("loadready"), this, &CORVANE_Radio_a::onLoadReady);
    m_player->addEventListener(QStringLiteral("timeread"), this, &CORVANE_Radio_a::onTimeRead);
    m_player->addEventListener(QStringLiteral("playbackcompleted"), this, &CORVANE_Radio_a::catchPlayComplete);

    p.slide()->hide();
    p.tote()->setText(secondsToTimecode(record.myduration().toDouble()));
    p.elapse()->setText(QStringLiteral("00:00"));

    const QString guid = record.myguid();
    const QString duration = convertToHHMMSS(record.myduration().toDouble());
    const auto localFile = m_downloadmanager->filePath(guid);
    if (localFile && m_downloadmanager->checkExists(guid) && m_datamanager->checkMatch(guid)) {
        p.downloadarea()->hide();
        m_player->setIsLocal(true);
        m_player->load(*localFile, duration);
    } else {
        p.downloadarea()->show();
        m_player->setIsLocal(false);
        m_player->load(record.mylink(), duration);
    }
    // An episode asked for with its download starts downloading at once.
    if (record.forceDownload() == QStringLiteral("true") && m_state.isConnected)
        downloadThis();
}

void CORVANE_Radio_a::loadListeners()
{
    m_player->addEventListener(QStringLiteral("loadcomplete"), this, &CORVANE_Radio_a::onLoadComplete);
    m_player->addEventListener(QStringLiteral("playbackcompleted"), this, &CORVANE_Radio_a::catchPlayComplete);
}

void CORVANE_Radio_a::onLoadReady()
{
    m_shell->playerview()->show();
}

void CORVANE_Radio_a::onLoadComplete()
{
    m_playerPanel->butt1()->setEnabled(true);
    m_playerPanel->butt2()->setEnabled(true);
    m_playerPanel->mdGrid2()->setSelectedIndex(0);
    m_playerPanel->slide()->show();
    m_playerPanel->barMenu()->show();
}

void CORVANE_Radio_a::onTimeRead()
{
    if (m_player->sound() && m_player->watch() && m_player->playing()) {
        SliderControl* slide = m_playerPanel->slide();
        slide->setValue(std::ceil(m_player->soundChannel()->position() / 1000.0));
        slide->setMaximum(std::ceil(m_player->sound()->decodedLength().ms() / 1000.0));
    }
    m_playerPanel->elapse()->setText(m_player->elapse());
}

void CORVANE_Radio_a::catchPlayComplete()
{
    // Offline the end changes nothing: the player stays paused at the end.
    if (m_state.isConnected)
        doPlayComplete();
}

void CORVANE_Radio_a::doPlayComplete()
{
    m_datamanager->getBookmarks();
    if (m_datamanager->getDeletePlayedSetting() == QStringLiteral("yes"))
        requestPlayerDelete(m_episodes.chosenPodcast.myguid());
    if (m_playerScreen.closeAppOnComplete) {
        m_playerScreen.sleepMode = QStringLiteral("Off");
        m_platform.quit();
    } else {
        resetPlayer();
        m_playerScreen.sleepMode = QStringLiteral("Off");
    }
}

void CORVANE_Radio_a::requestPlayerDelete(const QString& guid)
{
    m_shell->throbber()->show();
    if (m_downloadmanager->checkExists(guid))
        m_downloadmanager->deleteFile(guid);
    if (m_datamanager->checkGUID(guid)) {
        m_datamanager->addEventListener(QStringLiteral("podcastdeleted"), this, &CORVANE_Radio_a::handlePlayerDelete);
        m_datamanager->deletePodcast(guid);
    } else {
        resetPlayer();
    }
}

void CORVANE_Radio_a::handlePlayerDelete()
{
    m_datamanager->removeEventListener(QStringLiteral("podcastdeleted"), this, &CORVANE_Radio_a::handlePlayerDelete);
    setTodayControlByFile();
    m_today->playTodayButton()->show();
    resetPlayer();
}

void CORVANE_Radio_a::stopMusic()
{
    AudioSource* source = m_player->sound();
    if (source && source->bytesLoaded() < source->bytesTotal()) {
        if (m_player->isBuffering()) {
            // Closing the source ends the stream's transfer.
            if (m_state.isConnected)
                source->close();
            m_player->setIsBuffering(false);
        } else if (m_player->soundChannel()) {
            m_player->soundChannel()->stop();
        }
    }
    if (m_player->soundChannel())
        m_player->soundChannel()->stop();
    if (m_player->playTimer())
        m_player->playTimer()->stop();
    m_playerPanel->butt1label()->setText(QStringLiteral("Speed 1x"));
    m_playerScreen.pitchShiftFactor = 1;
    m_playerPanel->downloadarea()->hide();
}

void CORVANE_Radio_a::resetPlayerSoft()
{
    resetPanel(false);
}

void CORVANE_Radio_a::resetPlayer()
{
    resetPanel(true);
    loadData(false);
}

void CORVANE_Radio_a::resetPanel(bool stopSound)
{
    m_player->setCount(0);
    m_playerPanel->downloadbar()->setWidth(0);
    m_playerPanel->elapse()->setText(QStringLiteral("00:00"));
    m_playerScreen.sleepMode = QStringLiteral("Off");
    if (stopSound)
        m_player->doStop();
    hidePlayerOverlaysAndControls();
    if (stopSound)
        stopMusic();
    m_playerPanel->mdGrid2()->setSelectedIndex(-1);
    m_playerPanel->slide()->hide();
    // Hiding the panel pauses the player through its hide transition.
    m_shell->playerview()->hide();
}

QString CORVANE_Radio_a::convertToHHMMSS(double seconds)
{
    const qint64 whole = qint64(std::trunc(seconds));
    const qint64 minutes = (whole % 3600) / 60;
    const qint64 rest = whole % 60;
    return QStringLiteral("%1:%2").arg(minutes, 2, 10, QLatin1Char('0')).arg(rest, 2, 10, QLatin1Char('0'));
}

// The panel buttons' operations belong to the speed, chapter and sleep
// controls; until those are built a press changes nothing.
void CORVANE_Radio_a::shiftSpeed() {}
void CORVANE_Radio_a::shiftChapterView() {}
void CORVANE_Radio_a::shiftSleepView() {}
