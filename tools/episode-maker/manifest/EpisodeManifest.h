#pragma once

#include <QList>
#include <QString>

#include <optional>

// What the episode maker made in a data directory, and all the publisher
// needs to know about it: the feeds' durations and chapter starts come from
// here, so they always match the audio.
//
// Layout of a data directory:
//   manifest.json      this description
//   audio/NAME.mp4     the episodes (and any test clips made later)
//   images/NAME.png    the pictures of episodes and chapters

struct ManifestChapter
{
    int startSeconds = 0;
    QString title;
    QString description;
    QString image; // file name under images/
};

struct ManifestEpisode
{
    QString id;        // stable name; the audio and image files are named after it
    QString programme; // "dispatch" or "fireside"
    QString programmeTitle;
    QString title;
    QString description;
    QString audio; // file name under audio/
    QString image; // file name under images/
    int durationSeconds = 0;
    bool benchmark = false; // the long episode, made only on request
    QList<ManifestChapter> chapters;
};

struct EpisodeManifest
{
    // Identifies the content and settings the set was made from; a maker run
    // with other content makes the set again instead of keeping a stale one.
    QString contentKey;
    QString signal; // "speech" or "tone"
    QList<ManifestEpisode> episodes;
};

struct EpisodeSetLayout
{
    [[nodiscard]] static QString manifestPath(const QString& dataDir);
    [[nodiscard]] static QString audioDir(const QString& dataDir);
    [[nodiscard]] static QString imageDir(const QString& dataDir);
};

// std::nullopt when the file is missing, unreadable or of another format.
[[nodiscard]] std::optional<EpisodeManifest> readEpisodeManifest(const QString& path);
[[nodiscard]] bool writeEpisodeManifest(const EpisodeManifest& manifest, const QString& path);
