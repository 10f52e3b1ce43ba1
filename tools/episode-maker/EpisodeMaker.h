#pragma once

#include "AacMp4Writer.h"
#include "ChapterRenderer.h"

#include "EpisodeManifest.h"

#include <QString>

#include <optional>

struct EpisodeScript;

struct EpisodeSettings
{
    AacSettings aac;
    SignalKind signal = SignalKind::Speech;
    // 0: every chapter as long as its script says; otherwise every chapter this long (test sets).
    int chapterSeconds = 0;
    float hue = 0.0F;
};

// Makes the audio file and the pictures of one episode in a data directory
// and returns its description for the manifest.
[[nodiscard]] std::optional<ManifestEpisode> makeEpisode(const EpisodeScript& script, const EpisodeSettings& settings,
                                                         const QString& dataDir);
