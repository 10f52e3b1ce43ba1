/*
 * Converts an episode manifest between its structs and a JSON file, and builds the paths inside a
 * data directory. Writing nests chapters in episodes and episodes in a root object stamped with a
 * format number; reading checks that number first, then unpacks the same nesting. The key strings
 * are repeated in the toJson and FromJson helpers, so a renamed or added field must change on both
 * sides.
 */
#include "EpisodeManifest.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace {

// Written to and required from each manifest; raising it makes readEpisodeManifest return nullopt
// for files written with the earlier number.
constexpr int formatVersion = 1;
constexpr qint64 maxManifestBytes = 4 * 1024 * 1024;

QJsonObject toJson(const ManifestChapter& chapter)
{
    return QJsonObject {
        { u"start"_s, chapter.startSeconds },
        { u"title"_s, chapter.title },
        { u"description"_s, chapter.description },
        { u"image"_s, chapter.image },
    };
}

QJsonObject toJson(const ManifestEpisode& episode)
{
    QJsonArray chapters;
    for (const ManifestChapter& chapter : episode.chapters)
        chapters.append(toJson(chapter));
    return QJsonObject {
        { u"id"_s, episode.id },
        { u"programme"_s, episode.programme },
        { u"programmeTitle"_s, episode.programmeTitle },
        { u"title"_s, episode.title },
        { u"description"_s, episode.description },
        { u"audio"_s, episode.audio },
        { u"image"_s, episode.image },
        { u"duration"_s, episode.durationSeconds },
        { u"benchmark"_s, episode.benchmark },
        { u"chapters"_s, chapters },
    };
}

// Missing or wrongly typed values don't fail the read: they become 0 or an empty string. A start
// of 12.5 also becomes 0, since toInt accepts whole numbers only.
ManifestChapter chapterFromJson(const QJsonObject& object)
{
    return ManifestChapter {
        .startSeconds = object.value(u"start").toInt(),
        .title = object.value(u"title").toString(),
        .description = object.value(u"description").toString(),
        .image = object.value(u"image").toString(),
    };
}

ManifestEpisode episodeFromJson(const QJsonObject& object)
{
    ManifestEpisode episode {
        .id = object.value(u"id").toString(),
        .programme = object.value(u"programme").toString(),
        .programmeTitle = object.value(u"programmeTitle").toString(),
        .title = object.value(u"title").toString(),
        .description = object.value(u"description").toString(),
        .audio = object.value(u"audio").toString(),
        .image = object.value(u"image").toString(),
        .durationSeconds = object.value(u"duration").toInt(),
        .benchmark = object.value(u"benchmark").toBool(),
        .chapters = {},
    };
    // A missing list gives no chapters, while an entry that isn't an object still adds one with
    // default values.
    for (const QJsonValue& chapter : object.value(u"chapters").toArray())
        episode.chapters.append(chapterFromJson(chapter.toObject()));
    return episode;
}

} // namespace

// Only joins the names; nothing is created or checked on disk.
QString EpisodeSetLayout::manifestPath(const QString& dataDir)
{
    return QDir(dataDir).filePath(u"manifest.json"_s);
}

QString EpisodeSetLayout::audioDir(const QString& dataDir)
{
    return QDir(dataDir).filePath(u"audio"_s);
}

QString EpisodeSetLayout::imageDir(const QString& dataDir)
{
    return QDir(dataDir).filePath(u"images"_s);
}

std::optional<EpisodeManifest> readEpisodeManifest(const QString& path)
{
    QFile file(path);
    // The size is checked before readAll loads the file into memory; exactly 4194304 bytes still
    // passes.
    if (!file.open(QIODevice::ReadOnly) || file.size() > maxManifestBytes)
        return std::nullopt;
    // Malformed JSON gives an empty object, whose format reads as 0 and so fails the version check
    // below.
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    if (root.value(u"format").toInt() != formatVersion)
        return std::nullopt;
    EpisodeManifest manifest {
        .contentKey = root.value(u"contentKey").toString(),
        .signal = root.value(u"signal").toString(),
        .episodes = {},
    };
    for (const QJsonValue& episode : root.value(u"episodes").toArray())
        manifest.episodes.append(episodeFromJson(episode.toObject()));
    return manifest;
}

bool writeEpisodeManifest(const EpisodeManifest& manifest, const QString& path)
{
    QJsonArray episodes;
    for (const ManifestEpisode& episode : manifest.episodes)
        episodes.append(toJson(episode));
    const QJsonObject root {
        { u"format"_s, formatVersion },
        { u"contentKey"_s, manifest.contentKey },
        { u"signal"_s, manifest.signal },
        { u"episodes"_s, episodes },
    };
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed write
    // leaves an existing manifest intact.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = QJsonDocument(root).toJson();
    // A short write skips commit, and the destructor then discards the temporary file.
    return file.write(bytes) == bytes.size() && file.commit();
}
