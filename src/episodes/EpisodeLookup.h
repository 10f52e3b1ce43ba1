#pragma once

#include "catalogue/ScreenMode.h"
#include "episodes/EpisodeState.h"

#include <QString>

#include <functional>
#include <optional>

struct BookmarkRow;
struct Config;
class HttpClient;
enum class HttpFailureKind;
class XmlNode;

// What the episode lookup uses of the application.
class EpisodeLookupHost
{
public:
    virtual ~EpisodeLookupHost() = default;
    // The busy flag alone; the busy indicator stays as it is.
    virtual void setBusy(bool busy) = 0;
    // A request has ended: the busy flag clears and the busy indicator goes.
    virtual void endRequest() = 0;
    // The screen mode shown.
    [[nodiscard]] virtual ScreenMode mode() const = 0;
    // The chapter list of the player screen is emptied.
    virtual void emptyChapterArray() = 0;
    // The player's local flag: the episode plays from its downloaded copy.
    virtual void setPlayerLocal(bool local) = 0;
    // The player screen opens on chosenPodcast.
    virtual void openPlayer() = 0;
    // The today screen shows again with its tab marked; the refresh view and the busy indicator go.
    virtual void returnToToday() = 0;
    // The downloaded list is loaded again as its tab loads it.
    virtual void reloadDownloadedList() = 0;
    // The catalogue list shown loses its last chosen entry and its selection.
    virtual void dropChosenEntry() = 0;
    // The lookup has ended, whatever its end: the catalogue row that asked for it no longer waits.
    virtual void lookupEnded() = 0;
    // The database reads the downloaded episodes again, for its own copy.
    virtual void rereadDownloads() = 0;
    virtual void hideThrobber() = 0;
    // The database reads the known GUIDs again.
    virtual void rereadGUIDs() = 0;
    // A download's lookup found no answer: the download fails as a transfer would.
    virtual void downloadNotFetched(HttpFailureKind kind) = 0;
};

// The lookup every play or download of a feed episode passes through: the
// episode is fetched again by its GUID, its record built with the chapters,
// and it opens in the player unless it is member content or has no chapter
// list. Holds the episode state: the episode being opened and today's.
class EpisodeLookup
{
public:
    EpisodeLookup(HttpClient& http, const Config& config, EpisodeLookupHost& host);

    [[nodiscard]] const EpisodeState& state() const { return m_state; }

    // A catalogue row's play and download buttons, with the row's feed item.
    void requestPlay(const XmlNode& item);
    void requestDownload(const XmlNode& item);
    // A downloaded row's play: no lookup, the record comes from the stored row.
    void requestLocalPlay(const BookmarkRow& row);
    // Sends the lookup of this GUID, to open the episode as mode says.
    void lookUp(const QString& guid, PlayMode mode);
    // The lookup request to currentGUIDURL.
    void loadGUID();
    // The record of a downloaded episode, fetched by its GUID for its bookmark:
    // nothing opens and the episode state stays. `done` gets nullopt when the
    // answer holds no item of that GUID or the request fails; it runs later,
    // or at once for a GUID that names no lookup.
    using RecordHandler = std::function<void(std::optional<PodcastRecord> record)>;
    void fetchRecord(const QString& guid, RecordHandler done);
    void guidHandler(const XmlNode& answer);
    // An episode that may not be played leaves the screen it was chosen on, without a message.
    void takeNotPlayablePath();
    // Today's feed: its episode becomes the chosen one and today's.
    void takeToday(PodcastRecord chosen, PodcastRecord today);
    // The player screen shows the open episode with this picture.
    void setPicurl(const QString& url) { m_state.picurl = url; }

private:
    // feedServerBase + "/RSS/radio/podcast/guid/" + the GUID as one segment.
    [[nodiscard]] QString lookupAddress(const QString& guid) const;

    HttpClient& m_http;
    const Config& m_config;
    EpisodeLookupHost& m_host;
    EpisodeState m_state;
};
