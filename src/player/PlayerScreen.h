#pragma once

#include "player/PlayerNotices.h"
#include "player/SoundPlayer.h"
#include "player/SoundPlayerHost.h"
#include "player/SpeedRating.h"

#include <QString>

#include <optional>

class Control;
class DeviceServices;
class PlayerChapters;
class Announcer;
class PlayerPanelControls;
class PlayerSpeed;
class PodcastRecord;
class SleepTimer;

// What the player screen uses of the application.
class PlayerScreenHost
{
public:
    virtual ~PlayerScreenHost() = default;

    [[nodiscard]] virtual bool isConnected() const = 0;
    // A download runs: the panel stays open, and the end of an episode waits for it.
    [[nodiscard]] virtual bool downloadRunning() const = 0;
    // The enable-speed toggle of the settings is on.
    [[nodiscard]] virtual bool speedEnabled() const = 0;
    // The device's rating, which decides the speeds offered.
    [[nodiscard]] virtual SpeedRating speedRating() const = 0;
    // The episode open in the panel.
    [[nodiscard]] virtual const PodcastRecord& chosenPodcast() const = 0;
    // Back from the player to the screens (the list of the current mode).
    virtual void returnToScreens(bool wasPlaying) = 0;
    // The end of the episode runs once the running download is released.
    virtual void playCompleteAfterDownload() = 0;
    // Reads the downloaded episodes again.
    virtual void readBookmarks() = 0;
    // The delete-played setting is on.
    [[nodiscard]] virtual bool deletesPlayed() const = 0;
    // Deletes the episode's downloaded file, if there is one, and its
    // bookmark; false when the database has none. Once the bookmark has
    // gone, the application calls handlePlayerDelete.
    [[nodiscard]] virtual bool deletePlayedDownload(const QString& guid) = 0;
    // Today's screen shows again whether today's episode is downloaded, and its play button.
    virtual void refreshTodayDownload() = 0;
    // A downloaded episode would not play: the downloaded list forgets the
    // row chosen and the busy state ends.
    virtual void endDamagedPlay() = 0;
    // The user chose to delete the damaged download with its bookmark.
    virtual void deleteDamagedDownload(const QString& guid) = 0;
    virtual void quit() = 0;
};

// The player panel around the sound player: prepares it for an episode,
// follows the player's events, ends an episode (deleting a played download,
// quitting when the sleep timer asks for it, resetting the panel) and closes
// the panel by its close button, the back key and the swipes.
class PlayerScreen : private SoundPlayerHost
{
public:
    struct Services
    {
        SoundPlayer::Services sound;
        DeviceServices& device;
    };
    // The controls it writes: its panel, the panel's place in the window, the
    // window's throbber and what the window says of the player's new state.
    struct Controls
    {
        PlayerPanelControls& panel;
        Control& playerview;
        Control& throbber;
        Announcer& announcer;
    };
    // The player's other parts it works with.
    struct Parts
    {
        PlayerChapters& chapters;
        PlayerSpeed& speed;
        SleepTimer& sleep;
    };

    PlayerScreen(Services services, Controls controls, Parts parts, PlayerScreenHost& host);
    ~PlayerScreen() override;

    [[nodiscard]] SoundPlayer& player() { return m_player; }
    [[nodiscard]] const PlayerPanelControls& panel() const { return m_panel; }
    [[nodiscard]] const PlayerSpeed& speed() const { return m_speed; }
    [[nodiscard]] const PodcastRecord& chosenPodcast() const { return m_host.chosenPodcast(); }
    [[nodiscard]] SpeedRating speedRating() const { return m_host.speedRating(); }
    // The panel's place in the window, and whether it shows.
    [[nodiscard]] const Control& playerview() const override { return m_playerview; }
    [[nodiscard]] bool shown() const;

    // Prepares the panel for the episode and starts loading it: from its
    // downloaded copy when there is one, else streamed from its link.
    void openEpisode(const PodcastRecord& record, const std::optional<QString>& downloadedFile);

    // The player's events.
    void onLoadReady();
    void onLoadComplete();
    // The sound of the opened episode cannot be loaded at all.
    void onLoadError();
    void onTimeRead();
    void catchPlayComplete();
    void loadListeners() override;

    // The end of an episode.
    void doPlayComplete();
    // The end-of-episode steps for an episode cut short: all but deleting its download.
    void endCutShortEpisode();
    void requestPlayerDelete(const QString& guid);
    void handlePlayerDelete();

    void stopMusic();
    void resetPlayer();
    void resetPlayerSoft();
    [[nodiscard]] static QString convertToHHMMSS(double seconds);
    // What the panel says plays: the episode's title with its programme, "Title – Programme".
    [[nodiscard]] static QString nowPlayingText(const QString& title, const QString& programme);
    // The speed button: the next speed the device allows, heard once the frames handed out have played.
    void shiftSpeed();
    // The stall notice's retry: the stream is opened afresh from its link.
    void retryStream();

    // Closing the panel: its close button, the device's back key (always
    // taken while the panel shows), a horizontal swipe (1 to the right,
    // -1 to the left), and the close when a buffering stream lost its connection.
    void goBackPlayer();
    void onBackKey();
    void onSwipe(int offset);
    void closePlayerAfterLostConnection();
    // The panel's hide transition starts or ends.
    void hidePlayer();

private:
    // What the sound player uses of the screen.
    [[nodiscard]] bool speedEnabled() const override;
    [[nodiscard]] Control& barMenu() override;
    void checkPlayerList() override;
    [[nodiscard]] const QList<ChapterEntry>& chapterArray() const override;
    [[nodiscard]] int count() const override;
    void chooseChapter(int index) override;

    // The player's "play" and "pause": its new state is said.
    void announcePlaying();
    void announcePaused();
    // Starts loading the episode's sound from `url`, its times at its start.
    void loadSound(const PodcastRecord& record, const QString& url);
    // doPlayComplete's steps; an episode cut short keeps its download.
    void endEpisode(bool mayDeletePlayed);
    // resetPlayer's steps before the return to the screens; without stopping the sound for the soft reset.
    void resetPanel(bool stopSound);
    // Steps of the close sequences.
    void hidePlayerOverlaysAndControls();
    void stopAndHidePlayer();

    DeviceServices& m_device;
    PlayerPanelControls& m_panel;
    Control& m_playerview;
    Control& m_throbber;
    Announcer& m_announcer;
    PlayerChapters& m_chapters;
    PlayerSpeed& m_speed;
    SleepTimer& m_sleep;
    PlayerScreenHost& m_host;
    SoundPlayer m_player;
    PlayerNotices m_notices;
};
