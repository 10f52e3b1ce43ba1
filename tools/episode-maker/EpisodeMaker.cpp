/*
 * Turns one episode script into an MP4 file, a cover and a picture for each chapter, and returns
 * the matching manifest entry. makeEpisode first lays the chapters out on a timeline, then renders
 * and encodes them one after another, and draws the pictures once the audio is finished. A failure
 * in any of these steps returns an empty optional.
 */
#include "EpisodeMaker.h"

#include "CoverArt.h"
#include "DemoContent.h"
#include "PngWriter.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace {

constexpr int coverSize = 300;
constexpr int chapterPictureSize = 120;

bool drawPictures(ManifestEpisode& episode, const EpisodeSettings& settings, const QString& dataDir)
{
    const QDir images(EpisodeSetLayout::imageDir(dataDir));
    // Derived from the id, so the script need not name a look. The cover uses this value, 0 to 3,
    // and the chapters count up from it: with 3 they get 3, 4, 5 and so on.
    const int variant = int(qHash(episode.id) % 4);
    episode.image = episode.id + u".png"_s;
    if (!writePng(drawCover(coverSize, settings.hue, variant, 0), images.filePath(episode.image)))
        return false;
    for (qsizetype i = 0; i < episode.chapters.size(); ++i) {
        ManifestChapter& chapter = episode.chapters[i];
        // File names count chapters from 1: the second chapter of episode abc gets abc-2.png.
        chapter.image = u"%1-%2.png"_s.arg(episode.id).arg(i + 1);
        if (!writePng(drawCover(chapterPictureSize, settings.hue, variant + int(i), int(i) + 1), images.filePath(chapter.image)))
            return false;
    }
    return true;
}

} // namespace

std::optional<ManifestEpisode> makeEpisode(const EpisodeScript& script, const EpisodeSettings& settings, const QString& dataDir)
{
    ManifestEpisode episode {
        .id = script.id,
        .programme = script.programme,
        .programmeTitle = script.programmeTitle,
        .title = script.title,
        .description = script.description,
        .audio = script.id + u".mp4"_s,
        .image = {},
        .durationSeconds = 0,
        .benchmark = script.benchmark,
        .chapters = {},
    };
    // Chapter lengths are fixed before any audio is made, because the MP4
    // muxer needs the chapters before the first sample.
    QList<ChapterMark> marks;
    QList<int> lengths;
    for (const ChapterScript& chapter : script.chapters) {
        const int seconds = settings.chapterSeconds > 0 ? settings.chapterSeconds : chapter.targetSeconds;
        // Each chapter starts where the last one ended. Lengths of 30 and 45 seconds give marks of
        // 0 to 30000 and 30000 to 75000 ms, and durationSeconds ends at 75.
        const long long startMs = episode.durationSeconds * 1000LL;
        marks.append(ChapterMark { startMs, startMs + seconds * 1000LL, chapter.title });
        episode.chapters.append(ManifestChapter { episode.durationSeconds, chapter.title, chapter.description, {} });
        lengths.append(seconds);
        episode.durationSeconds += seconds;
    }

    const QString path = QDir(EpisodeSetLayout::audioDir(dataDir)).filePath(episode.audio);
    std::unique_ptr<AacMp4Writer> writer = AacMp4Writer::open(path, script.title, marks, settings.aac);
    if (!writer)
        return std::nullopt;
    // One renderer and one writer serve the whole episode, so chapters must be appended in the
    // order of the marks. Rendering inside the loop means this function holds one chapter's buffer
    // at a time.
    ChapterRenderer renderer(settings.aac.sampleRate, settings.aac.channels, settings.signal);
    for (qsizetype i = 0; i < script.chapters.size(); ++i) {
        std::optional<PcmBuffer> pcm = renderer.render(script.chapters.at(i), int(i), lengths.at(i));
        if (!pcm || !writer->append(*pcm))
            return std::nullopt;
    }
    if (!writer->finish() || !drawPictures(episode, settings, dataDir))
        return std::nullopt;
    return episode;
}
