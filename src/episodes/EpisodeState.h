#pragma once

#include "episodes/PodcastRecord.h"

#include <QString>

#include <optional>

// How an episode asked for by its GUID is to be opened.
namespace PlayMode {
inline const QString play = QStringLiteral("play");
inline const QString playanddown = QStringLiteral("playanddown");
} // namespace PlayMode

// Today's programme and the episode being opened.
struct EpisodeState
{
    QString todayGUID;
    QString currentGUID;
    QString currentGUIDURL;
    QString playMode = PlayMode::play;
    PodcastRecord chosenPodcast;
    std::optional<PodcastRecord> todayPodcast; // from the first today feed with an item on
    // The open episode's picture address.
    QString picurl;
};
