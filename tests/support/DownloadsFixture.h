#pragma once

#include "controls/CatalogueControls.h"
#include "controls/PlayerPanelControls.h"
#include "controls/ShellControls.h"
#include "controls/TodayControls.h"
#include "episodes/EpisodeState.h"
#include "episodes/RecordBuilding.h"
#include "platform/XmlDecoder.h"
#include "platform/doubles/FakeAudioFileProbe.h"
#include "platform/doubles/FakeDeviceServices.h"
#include "platform/doubles/FakeDownloader.h"
#include "platform/doubles/FakeScreen.h"
#include "platform/doubles/VirtualClock.h"
#include "platform/qt/QtSqlDatabase.h"
#include "storage/Downloads.h"
#include "storage/datamanager.h"
#include "storage/downloadmanager.h"
#include "support/FeedXml.h"
#include "support/ScreenModeNames.h"
#include "support/TempAppStorage.h"

#include <gtest/gtest.h>

#include <QFile>

#include <memory>
#include <vector>

// The application as the downloads see it: the shell's state, the episodes and
// the tabs are plain fields; what the downloads ask of it is recorded.
class FakeDownloadsHost final : public DownloadsHost
{
public:
    struct Lookup
    {
        QString guid;
        std::function<void(std::optional<PodcastRecord>)> done;
    };
    struct Failure
    {
        QString title;
        QString message;
        QString button;
    };

    [[nodiscard]] bool isConnected() const override { return connected; }
    void setBusy(bool value) override { busy = value; }
    [[nodiscard]] ScreenMode mode() const override { return shownMode; }
    void setMode(ScreenMode mode) override { shownMode = mode; }
    void clearFirstLoad() override { firstLoad = false; }
    [[nodiscard]] bool roomForDownload() const override { return room; }
    [[nodiscard]] QString footerLine() const override { return QStringLiteral("the copyright line"); }
    [[nodiscard]] QString offlineText() const override { return QStringLiteral("the offline notice"); }
    void showFailure(const QString& title, const QString& message, const QString& button, std::function<void()>) override
    {
        failures.push_back({title, message, button});
    }
    [[nodiscard]] const EpisodeState& episodeState() const override { return episodes; }
    // The tabs do not switch while a request runs.
    [[nodiscard]] bool switchDownloadedTab() override
    {
        if (busy)
            return false;
        busy = true;
        shownMode = ScreenMode::bookmark;
        return true;
    }
    void selectTab(TabButton* tab) override { selectedTab = tab; }
    void expectRows(int rows) override { expectedRows = rows; }
    void playDownloaded(const BookmarkRow& row) override { played.append(row.guid); }
    // The lookups wait for the test's answer (answerLookup).
    void lookUpStoredEpisode(const QString& guid, std::function<void(std::optional<PodcastRecord>)> done) override
    {
        lookups.push_back({guid, std::move(done)});
    }
    // Answers the oldest lookup still waiting.
    void answerLookup(const std::optional<PodcastRecord>& record)
    {
        ASSERT_FALSE(lookups.empty());
        const Lookup lookup = lookups.front();
        lookups.erase(lookups.begin());
        lookedUp.append(lookup.guid);
        lookup.done(record);
    }
    void endWaitingEpisode() override { ++endedEpisodes; }
    void downloadReleased() override { ++releases; }
    QHash<QString, Heard> heardAll() const override { return heard; }

    bool connected = true;
    bool busy = false;
    bool room = true;
    bool firstLoad = true;
    ScreenMode shownMode = ScreenMode::today;
    EpisodeState episodes;
    TabButton* selectedTab = nullptr;
    int expectedRows = -1;
    QStringList played;
    int endedEpisodes = 0;
    int releases = 0;
    QHash<QString, Heard> heard;
    std::vector<Failure> failures;
    // The lookups waiting, oldest first, and the GUIDs answered.
    std::vector<Lookup> lookups;
    QStringList lookedUp;
};

// The downloads on the doubles, with a real database and real files in a
// temporary storage directory; the test plays the application and the user.
class DownloadsFixture : public ::testing::Test
{
protected:
    void SetUp() override { start(); }

    // A fresh database (through this opener), manager and downloads over the same storage directory.
    void start(const DatabaseOpener& open = &QtSqlDatabase::open)
    {
        downloads.reset();
        manager.reset();
        db.reset();
        db = std::make_unique<datamanager>(storage, open);
        manager = std::make_unique<downloadmanager>(downloader, storage, clock);
        downloads = std::make_unique<Downloads>(Downloads::Services{clock, device, screen, probe}, *db, *manager,
                                                Downloads::Controls{shell, today, catalogue, panel}, host);
    }
    // What today's feed gives the app: today's episode, also in the player,
    // and the today download control by its file.
    void offerToday(const FeedItemSpec& item = {})
    {
        const XmlNode channel = XmlDecoder().decode(todayFeedXml(item)).root.child(u"channel");
        const XmlNode feedItem = channel.child(u"item");
        host.episodes.chosenPodcast = recordFromTodayItem(channel, feedItem, QStringLiteral("false"));
        host.episodes.todayPodcast = recordFromTodayItem(channel, feedItem, QString());
        host.episodes.todayGUID = feedItem.child(u"guid").text();
        downloads->setTodayControlByFile();
        today.playTodayButton()->show();
    }
    // Another episode in the player, as its lookup builds it.
    void openInPlayer(const FeedItemSpec& item, const QString& programme = QStringLiteral("Fireside"))
    {
        const XmlNode channel = XmlDecoder().decode(feedXml(programme, {item})).root.child(u"channel");
        host.episodes.chosenPodcast = recordFromLookupItem(channel, channel.child(u"item"), QStringLiteral("false"));
    }
    [[nodiscard]] QString path(const QString& guid) const
    {
        return storage.directory() + u'/' + guid + QStringLiteral(".mp4");
    }
    [[nodiscard]] QByteArray fileOf(const QString& guid) const
    {
        QFile file(path(guid));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    [[nodiscard]] QStringList failureTitles() const
    {
        QStringList titles;
        for (const auto& f : host.failures)
            titles << f.title;
        return titles;
    }

    VirtualClock clock;
    FakeDownloader downloader;
    TempAppStorage storage;
    FakeDeviceServices device;
    FakeScreen screen;
    FakeAudioFileProbe probe;
    ShellControls shell;
    TodayControls today;
    CatalogueControls catalogue;
    PlayerPanelControls panel;
    FakeDownloadsHost host;
    std::unique_ptr<datamanager> db;
    std::unique_ptr<downloadmanager> manager;
    std::unique_ptr<Downloads> downloads;
};
