/*
 * Stores a bookmark row for each episode file that has none, and later swaps such rows for
 * looked-up ones. Both steps write through adoptBookmark and then call m_rowsChanged. The lookups
 * form a chain: lookUpStandIns fills m_queue, lookUpNext sends one GUID, and its answer goes to
 * take before the next GUID is sent.
 */
#include "storage/OrphanFiles.h"

#include "episodes/PodcastRecord.h"
#include "episodes/RecordBuilding.h"
#include "platform/AudioFileProbe.h"
#include "player/Timecode.h"
#include "storage/DownloadsHost.h"
#include "storage/datamanager.h"
#include "storage/downloadmanager.h"

#include <cmath>
#include <utility>

namespace {

bool isStandIn(const BookmarkRow& row)
{
    return row.link.isEmpty();
}

} // namespace

OrphanFiles::OrphanFiles(datamanager& db, downloadmanager& manager, AudioFileProbe& probe, DownloadsHost& host,
                         std::function<void()> rowsChanged)
    : m_db(db), m_manager(manager), m_probe(probe), m_host(host), m_rowsChanged(std::move(rowsChanged))
{
}

void OrphanFiles::listOrphanFiles()
{
    if (m_db.openStatus() == DatabaseOpenStatus::Failed)
        return; // no row could be stored
    m_manager.checkDirectory();
    bool stored = false;
    for (const QString& guid : m_manager.guidArray()) {
        if (m_db.checkGUID(guid))
            continue;
        PodcastRecord::Fields file;
        file.myguid = guid;
        // Both duration fields come from the same rounded seconds, so they agree: 90500 ms gives
        // 91 in each. A file whose length can't be read is still listed, without a duration.
        if (const auto length = m_probe.soundLength(m_manager.filePath(guid).value_or(QString()))) {
            const qint64 seconds = std::llround(length->ms() / 1000.0);
            file.myduration = QString::number(seconds);
            file.mydurationFormatted = secondsToTimecode(double(seconds));
        }
        // Without a title, a programme or a date the GUID stands for the title.
        m_db.adoptBookmark(bookmarkFromRecord(PodcastRecord(file)));
        stored = true;
    }
    if (stored)
        m_rowsChanged();
}

void OrphanFiles::lookUpStandIns()
{
    if (!m_host.isConnected())
        return;
    for (const BookmarkEntry& row : m_db.getbookmarkCollection()) {
        if (isStandIn(row) && !m_asked.contains(row.guid) && m_manager.checkExists(row.guid)) {
            // Marked when queued, not when answered, so a second call during a running lookup adds
            // no duplicate.
            m_asked.insert(row.guid);
            m_queue.append(row.guid);
        }
    }
    lookUpNext();
}

void OrphanFiles::lookUpNext()
{
    // GUIDs added while a lookup runs are picked up when its answer calls this again.
    if (m_looking || m_queue.isEmpty())
        return;
    m_looking = true;
    const QString guid = m_queue.takeFirst();
    m_host.lookUpStoredEpisode(guid, [this, alive = std::weak_ptr(m_alive), guid](std::optional<PodcastRecord> record) {
        if (alive.expired())
            return;
        // Must be cleared before lookUpNext, which would otherwise return at once and leave the
        // queue standing.
        m_looking = false;
        take(guid, record);
        lookUpNext();
    });
}

void OrphanFiles::take(const QString& guid, const std::optional<PodcastRecord>& record)
{
    // Only this file's own record; the user may have deleted the file while its lookup ran.
    if (!record || record->myguid() != guid || !m_manager.checkExists(guid))
        return;
    m_db.adoptBookmark(bookmarkFromRecord(*record));
    m_rowsChanged();
}
