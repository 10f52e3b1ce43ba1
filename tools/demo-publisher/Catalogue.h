#pragma once

#include "EpisodeManifest.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// How an item's chapters appear in its feed. Besides the full list, the
// archive carries the shapes that the app must treat as "no chapter list".
enum class ChapterShape { Full, One, EmptyElement, NoElement };

struct FeedItem
{
    QString guid;
    QString title;
    QDate date;
    ManifestEpisode episode;
    bool memberOnly = false; // its audio lies on the member server
    ChapterShape chapters = ChapterShape::Full;
};

struct FeedChannel
{
    QString title;
    QList<FeedItem> items;
};

// The publisher's programme, worked out for a given day from the few made
// episodes: every day has a "Daybreak Dispatch" and every Friday a "Fireside",
// and the days take turns with the audio files. GUIDs name the programme and
// the day ("DBD-20240304", "FIR-20240301"), so they are unique and stay the
// same for an episode from one day to the next.
class Catalogue
{
public:
    explicit Catalogue(const EpisodeManifest& manifest);

    // Both programmes need at least one episode.
    [[nodiscard]] bool isUsable() const;

    [[nodiscard]] FeedChannel today(QDate day) const;
    [[nodiscard]] FeedChannel daily(QDate day) const;
    [[nodiscard]] FeedChannel fireside(QDate day) const;
    // 60 items, among them on purpose (by day, so every few weeks): items
    // with member-only audio, with exactly one chapter, without a chapters
    // element and with an empty one; and Firesides with the hour-long
    // episode when the set has it.
    [[nodiscard]] FeedChannel archive(QDate day) const;
    // The item of that GUID from any of the feeds, or a channel without item.
    [[nodiscard]] FeedChannel lookup(QDate day, const QString& guid) const;

private:
    [[nodiscard]] FeedItem dispatchItem(QDate date) const;
    [[nodiscard]] FeedItem firesideItem(QDate date) const;
    [[nodiscard]] FeedItem archivedDispatch(QDate date) const;
    [[nodiscard]] FeedItem archivedFireside(QDate date) const;

    QList<ManifestEpisode> m_dispatch;
    QList<ManifestEpisode> m_fireside;
    std::optional<ManifestEpisode> m_benchmark;
};
