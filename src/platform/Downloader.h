#pragma once

#include <QString>
#include <QUrl>

#include <functional>

enum class DownloadFailureKind {
    UnsupportedUrl, // not an http or https address; no request was made
    Network,        // connection refused or lost, name not resolved, TLS failure, ...
    HttpStatus,     // the server answered with a status outside 2xx
    Stalled,        // no bytes arrived within the stall timeout
    Incomplete,     // the body ended before the length the server announced
    WriteFailed,    // the part file could not be written in full (disk full, no permission, ...)
    Refused,        // a 2xx answer that is not the whole file as it is: partial, empty or encoded
    Unplayable,     // the whole body arrived, but the body check found no audio in it
    TooLarge,       // the body outgrew its announced length or the transfer's limits; no byte past them was written
};

struct DownloadFailure
{
    DownloadFailureKind kind = DownloadFailureKind::Network;
    int httpStatus = 0; // the status code for HttpStatus, otherwise 0
};

// What one transfer may write. A body that would pass a limit fails the
// transfer before the bytes that pass it are written.
struct DownloadLimits
{
    // The most a body without an announced length may hold; -1: no bound.
    // A body longer than its announced length always fails.
    qint64 maxUnannouncedBytes = -1;
    // The free space a write must leave on the volume of the part file; a
    // write that would leave less fails the transfer as a full disk does.
    qint64 keepFreeBytes = 0;
    // Whether the finished body must pass the check of what the file is to
    // hold. A stream cache is decoded as it arrives: a second decoder over the
    // whole file at its end would only cost memory.
    bool checkFinishedBody = true;
    // Above 0: only the bytes from this one to the end are asked for, and only
    // a 206 answer that holds exactly them counts (a server that sends the
    // whole file instead is refused at once, before its body is read).
    qint64 fromByte = 0;
};

// What an episode's audio may put on disk, downloaded or streamed: its
// announced length; without one 512 MiB, nine hours at 128 kbit/s and far more
// than a programme of the publisher's (an hour is 30 to 60 MB); and never the
// last 60 MiB of the volume, the room a download needs at its start.
inline constexpr DownloadLimits kEpisodeLimits{.maxUnannouncedBytes = qint64(512) * 1024 * 1024,
                                               .keepFreeBytes = qint64(60) * 1024 * 1024};

// Streams response bodies into files. A transfer writes to a part file of its
// own beside the final path and renames it over the final path only once the
// whole body is on disk, so an existing file survives any failed transfer.
// Only a 200 answer without a content encoding counts (or the 206 of a range
// asked for through the limits), and only a body that is not empty and holds what the file must hold
// (for this app, audio) replaces the final path.
// Every handler runs later on the event thread, never inside start() or cancel().
class Downloader
{
public:
    using DownloadId = quint64; // never 0
    // total is -1 when the server announces no length. When it runs, the first
    // `loaded` bytes are already in the part file (reports are coalesced, not
    // one per network packet); the last report before completion has all bytes.
    using ProgressHandler = std::function<void(qint64 loaded, qint64 total)>;
    using CompleteHandler = std::function<void()>;
    using FailureHandler = std::function<void(const DownloadFailure& failure)>;

    virtual ~Downloader() = default;

    virtual DownloadId start(const QUrl& url, const QString& finalPath, ProgressHandler onProgress,
                             CompleteHandler onComplete, FailureHandler onFailure, const DownloadLimits& limits = {}) = 0;
    // Stops the transfer and removes its part file; no handler runs afterwards.
    // Unknown or finished ids are ignored.
    virtual void cancel(DownloadId id) = 0;
    // Where the transfer's bytes accumulate until completion (for reading a
    // stream while it arrives); empty for unknown or finished ids.
    [[nodiscard]] virtual QString partPath(DownloadId id) const = 0;
};
