#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class AudioFileProbe;
class DownloadsHost;
class PodcastRecord;
class datamanager;
class downloadmanager;

// Episode files that no bookmark lists, as after a damaged database was set
// aside for a new one. Each gets a stand-in row from what the file itself
// tells (the GUID standing for the title, its length), so that it is listed,
// played and deleted like any download. A stand-in has no link, which a
// download's row always has. Online, each stand-in whose file is there is
// looked up by its GUID, one at a time and once a run, and the row made from
// the record found takes its place; one not found stays as it is, to be
// looked up again at a later start. Nothing is deleted here.
class OrphanFiles
{
public:
    // `rowsChanged` runs after rows were stored.
    OrphanFiles(datamanager& db, downloadmanager& manager, AudioFileProbe& probe, DownloadsHost& host,
                std::function<void()> rowsChanged);

    // A stand-in for every episode file without a bookmark.
    void listOrphanFiles();
    // Looks up the stand-ins that were not looked up yet in this run.
    void lookUpStandIns();

private:
    void lookUpNext();
    void take(const QString& guid, const std::optional<PodcastRecord>& record);

    datamanager& m_db;
    downloadmanager& m_manager;
    AudioFileProbe& m_probe;
    DownloadsHost& m_host;
    std::function<void()> m_rowsChanged;

    QStringList m_queue;
    // Every GUID queued in this run: a lookup per file at most.
    QSet<QString> m_asked;
    bool m_looking = false;
    // An answer that comes after this is gone does nothing.
    std::shared_ptr<const bool> m_alive = std::make_shared<const bool>(true);
};
