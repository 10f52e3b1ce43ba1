#pragma once

#include "episodes/ChapterEntry.h"
#include "episodes/PodcastRecord.h"

#include <QList>
#include <QString>

#include <optional>

// Today's programme and the episode being opened.
struct EpisodeState
{
    QString todayGUID;
    QString currentGUID;
    QString currentGUIDURL;
    QString playMode = QStringLiteral("play");
    PodcastRecord chosenPodcast;
    std::optional<PodcastRecord> todayPodcast; // from the first today feed with an item on
    QList<ChapterEntry> chapterArray;
};
