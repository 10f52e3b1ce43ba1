#pragma once

#include "catalogue/ScreenMode.h"
#include "player/Heard.h"

#include <QString>

#include <functional>

struct Config;
class EpisodeLookup;
class FontSizes;
class HttpClient;
enum class HttpFailureKind;
class Label;
class TodayControls;
class XmlNode;

// What today's programme uses of the application.
class TodayProgrammeHost
{
public:
    virtual ~TodayProgrammeHost() = default;
    // A request starts: the busy flag is set and the busy indicator shows.
    // False, and nothing changes, while a request or a download runs.
    [[nodiscard]] virtual bool beginRequest() = 0;
    // A request has ended: the busy flag clears and the busy indicator goes.
    virtual void endRequest() = 0;
    // The busy flag alone; the busy indicator stays as it is.
    virtual void setBusy(bool busy) = 0;
    [[nodiscard]] virtual bool isConnected() const = 0;
    // True until the first today feed has been handled.
    [[nodiscard]] virtual bool firstLoad() const = 0;
    virtual void clearFirstLoad() = 0;
    // The screen mode shown.
    [[nodiscard]] virtual ScreenMode mode() const = 0;
    // The today tab marked, the other five not.
    virtual void markTodayTab() = 0;
    // The tab-switch steps for the today tab; false when the tab may not switch now.
    [[nodiscard]] virtual bool switchToToday() = 0;
    // The today screen in view, every list hidden.
    virtual void showTodayScreen() = 0;
    // The chapter list of the player screen is emptied.
    virtual void emptyChapterArray() = 0;
    [[nodiscard]] virtual QString copyrightText() const = 0;
    // The settings' auto-download switch.
    [[nodiscard]] virtual bool autoDownloadOn() const = 0;
    // More than 60 MB are free.
    [[nodiscard]] virtual bool roomForDownload() const = 0;
    [[nodiscard]] virtual bool hasDownloadedFile(const QString& guid) const = 0;
    // Today's episode downloads with the download state left clear; the today
    // download's handlers report its progress, end and failure.
    virtual void startAutoDownload(const QString& link, const QString& guid) = 0;
    // The download state is clear again.
    virtual void clearDownloadState() = 0;
    // A vibration, then a one-button dialog; onDismissed runs when it is dismissed.
    virtual void showFailure(const QString& title, const QString& message, const QString& button,
                             std::function<void()> onDismissed) = 0;
    // What was heard of an episode.
    [[nodiscard]] virtual Heard heard(const QString& guid) const = 0;
};

// The today screen: today's feed, the episode it names with its play button,
// the download control and the automatic download of the first feed.
// Today's records go to the lookup, which holds the episode state.
class TodayProgramme
{
public:
    // The controls it writes: the today screen's, the footer line with the fonts that size it.
    TodayProgramme(HttpClient& http, const Config& config, TodayControls& today, Label& footer, const FontSizes& fonts,
                   EpisodeLookup& lookup, TodayProgrammeHost& host);

    // The request for today's feed.
    void requestToday();
    void todayHandler(const XmlNode& answer);
    // The today tab: the screen as the last feed left it; no request.
    void loadToday();
    void pressPlayToday();
    // Today's episode, always through a lookup of its GUID.
    void playToday();
    // The today screen's retry after its feed failed.
    void retryToday();
    // The today screen says what was heard of today's episode.
    void showHeard();
    // DOWNLOADED when today's episode has its downloaded file, else DOWNLOAD.
    void setTodayControlByFile();

private:
    void showTodayFailure(HttpFailureKind kind);
    // The auto-download step of a feed with an item; true when it started.
    bool autoDownload(const XmlNode& item);

    HttpClient& m_http;
    const Config& m_config;
    TodayControls& m_today;
    Label& m_footer;
    const FontSizes& m_fonts;
    EpisodeLookup& m_lookup;
    TodayProgrammeHost& m_host;
};
