#pragma once

#include "episodes/PodcastRecord.h"

#include <QString>

#include <optional>

// How an episode asked for by its GUID is to be opened: in the player, or in
// the player with its download started at once.
enum class PlayMode { play, playanddown };

// Today's programme and the episode being opened.
struct EpisodeState
{
    QString todayGUID;
    QString currentGUID;
    QString currentGUIDURL;
    PlayMode playMode = PlayMode::play;
    PodcastRecord chosenPodcast;
    std::optional<PodcastRecord> todayPodcast; // from the first today feed with an item on
    // The open episode's picture address.
    QString picurl;
};
