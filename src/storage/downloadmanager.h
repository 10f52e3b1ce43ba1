#pragma once

#include "events/EventDispatcher.h"
#include "platform/AppStorage.h"
#include "platform/Downloader.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class Clock;

// Why the last "downloaderror" was dispatched.
enum class DownloadErrorReason {
    UnsafeGuid, // the GUID cannot name a file directly in the storage directory; nothing was requested
    Address,    // the address is not an http or https URL; nothing was requested
    Connection, // the connection failed, stalled or ended early: worth trying again once it is back
    Server,     // the server answered with a status outside 2xx, with no whole body, or with one longer than it announced
    Unplayable, // the whole file arrived, but it holds no audio this app can play
    Storage,    // the file could not be written, or was not there after the transfer
};

// Fetches an episode's audio into the storage directory as GUID + ".mp4".
// The body streams to a part file; the episode's file is replaced only when
// the whole body is on disk, so a failed transfer leaves an earlier copy as it
// was. One transfer at a time: a new start ends the running one, which then
// reports nothing. Events are dispatched later on the event thread, never
// inside a start, so a caller may attach its listeners before or after it.
//
// Events: "onprogress" and "downloadcomplete" (player download), "ontodayprogress"
// and "todaydownloadcomplete" followed by "downloadcomplete" or "downloaderror"
// (today download), and "downloaderror" for a failure of either kind.
class downloadmanager final : public EventDispatcher
{
public:
    // Every transfer keeps to `limits`: the episode's bounds unless a test sets smaller ones.
    downloadmanager(Downloader& downloader, AppStorage& storage, Clock& clock, const DownloadLimits& limits = kEpisodeLimits);
    ~downloadmanager() override;

    void createLoader(const QString& url, const QString& guid);
    // The same with the today events; sets downloading().
    void createTodayLoader(const QString& url, const QString& guid);

    [[nodiscard]] bool checkExists(const QString& guid) const;
    // Ends the running transfer, if any: it writes no file and reports nothing.
    void cancel();
    // Dispatches "downloadcomplete" when the file of the GUID exists, otherwise "downloaderror".
    void checkFile(const QString& guid);
    // Rebuilds guidArray() from the episode files in the storage directory.
    void checkDirectory();
    [[nodiscard]] bool checkMatch(const QString& guid) const { return m_guidArray.contains(guid); }

    // The path of the GUID's downloaded file, for opening it; nullopt when the GUID names no file.
    [[nodiscard]] std::optional<QString> filePath(const QString& guid) const;
    StorageStatus deleteFile(const QString& guid);

    // The GUID of the transfer started last (currentguid names the file it writes: the same).
    [[nodiscard]] const QString& myguid() const { return m_myguid; }
    [[nodiscard]] const QString& currentguid() const { return m_myguid; }
    // Progress of the running transfer in percent, rounded half up; NaN while
    // the server has announced no length. Set before each progress event.
    [[nodiscard]] double mypercent() const { return m_mypercent; }
    // The bytes behind mypercent(); total is -1 while the server has announced no length.
    [[nodiscard]] qint64 bytesLoaded() const { return m_bytesLoaded; }
    [[nodiscard]] qint64 bytesTotal() const { return m_bytesTotal; }
    // Set by a today download's start, cleared when any transfer ends.
    [[nodiscard]] bool downloading() const { return m_downloading; }
    [[nodiscard]] const QStringList& guidArray() const { return m_guidArray; }
    [[nodiscard]] std::optional<DownloadErrorReason> lasterror() const { return m_lasterror; }

private:
    enum class Kind { Player, Today };

    void start(Kind kind, const QString& url, const QString& guid);
    void onProgress(qint64 loaded, qint64 total);
    void onComplete();
    void fail(DownloadErrorReason reason);

    Downloader& m_downloader;
    DownloadLimits m_limits;
    AppStorage& m_storage;
    Clock& m_clock;
    // Deferred calls hold a weak reference, so they do nothing once the manager is gone.
    std::shared_ptr<const bool> m_alive = std::make_shared<const bool>(true);

    Kind m_kind = Kind::Player;
    Downloader::DownloadId m_transfer = 0; // 0: none running
    quint64 m_generation = 0;              // counts starts: a report of an earlier one is dropped
    QString m_myguid;
    double m_mypercent = 0;
    qint64 m_bytesLoaded = 0;
    qint64 m_bytesTotal = -1;
    bool m_downloading = false;
    QStringList m_guidArray;
    std::optional<DownloadErrorReason> m_lasterror;
};
