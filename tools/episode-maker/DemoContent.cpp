/*
 * Turns an embedded JSON document into scripts that say which voice speaks which text and how long
 * each chapter lasts. load() keeps the raw bytes for fingerprint() and the parsed root for the
 * other calls. episodes() and benchmarkEpisode() hand their chapters to writeChapter(), which adds
 * generated sentences to the given lines until the estimated time is used up. Missing keys give
 * empty or zero values, not errors.
 */
#include "DemoContent.h"

#include "SentenceWriter.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// espeak-ng speaks about 3.3 words a second at its default rate, with a
// short pause after each sentence.
double spokenSeconds(const QString& text)
{
    const double words = double(text.split(u' ', Qt::SkipEmptyParts).size());
    const double sentences = double(text.count(u'.') + text.count(u'?'));
    // For example, 33 words in 3 sentences come to 10 + 0.75 = 10.75 seconds.
    return words / 3.3 + sentences * 0.25;
}

QStringList strings(const QJsonArray& array)
{
    QStringList result;
    for (const QJsonValue& value : array)
        result.append(value.toString());
    return result;
}

// Time that a chapter spends on its chime and pauses, plus a margin, so that
// the speech nearly always ends before the chapter does.
constexpr double chapterFrameSeconds = 3.0;

} // namespace

DemoContent::DemoContent(QByteArray json, QJsonObject root)
    : m_json(std::move(json))
    , m_root(std::move(root))
{
}

std::optional<DemoContent> DemoContent::load()
{
    QFile file(u":/episode-maker/demo-content.json"_s);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray json = file.readAll();
    QJsonObject root = QJsonDocument::fromJson(json).object();
    // Text that does not parse and a root that is not an object both end up as an empty object, so
    // one test covers them.
    if (root.isEmpty())
        return std::nullopt;
    return DemoContent(std::move(json), std::move(root));
}

QList<EpisodeScript> DemoContent::episodes() const
{
    QList<EpisodeScript> result;
    for (const QJsonValue& value : m_root.value(u"episodes").toArray()) {
        const QJsonObject episode = value.toObject();
        EpisodeScript script {
            .id = episode.value(u"id").toString(),
            .programme = episode.value(u"programme").toString(),
            .programmeTitle = programmeTitle(episode.value(u"programme").toString()),
            .title = episode.value(u"title").toString(),
            .description = episode.value(u"description").toString(),
            .benchmark = false,
            .chapters = {},
        };
        const unsigned seed = unsigned(episode.value(u"seed").toInt());
        const QJsonArray chapters = episode.value(u"chapters").toArray();
        // Each chapter gets its own seed: with an episode seed of 40 the chapters use 40, 41 and
        // 42. Inserting a chapter shifts the seeds of those after it.
        for (qsizetype i = 0; i < chapters.size(); ++i)
            script.chapters.append(writeChapter(script.programme, chapters.at(i).toObject(), seed + unsigned(i)));
        result.append(script);
    }
    return result;
}

EpisodeScript DemoContent::benchmarkEpisode() const
{
    const QJsonObject hour = m_root.value(u"benchmark").toObject();
    EpisodeScript script {
        .id = hour.value(u"id").toString(),
        .programme = hour.value(u"programme").toString(),
        .programmeTitle = programmeTitle(hour.value(u"programme").toString()),
        .title = hour.value(u"title").toString(),
        .description = hour.value(u"description").toString(),
        .benchmark = true,
        .chapters = {},
    };
    const unsigned seed = unsigned(hour.value(u"seed").toInt());
    const int count = hour.value(u"chapterCount").toInt();
    for (int i = 1; i <= count; ++i) {
        // Has the same keys as a chapter of an ordinary episode, so writeChapter() serves both.
        // The title and description are patterns in which arg() replaces %1 with the chapter
        // number, counted from 1; the lines are the same in each chapter.
        const QJsonObject chapter {
            { u"title"_s, hour.value(u"chapterTitle").toString().arg(i) },
            { u"description"_s, hour.value(u"chapterDescription").toString().arg(i) },
            { u"seconds"_s, hour.value(u"chapterSeconds") },
            { u"lines"_s, hour.value(u"lines") },
        };
        script.chapters.append(writeChapter(script.programme, chapter, seed + unsigned(i)));
    }
    return script;
}

float DemoContent::hue(const QString& programme) const
{
    // An unknown programme gives a hue of 0.
    return float(m_root.value(u"programmes").toObject().value(programme).toObject().value(u"hue").toDouble());
}

QString DemoContent::programmeTitle(const QString& programme) const
{
    return m_root.value(u"programmes").toObject().value(programme).toObject().value(u"title").toString();
}

QByteArray DemoContent::fingerprint() const
{
    // Hashes the bytes as they were read, so a change of white space alone gives another
    // fingerprint.
    return QCryptographicHash::hash(m_json, QCryptographicHash::Sha1).toHex();
}

ChapterScript DemoContent::writeChapter(const QString& programme, const QJsonObject& chapter, unsigned seed) const
{
    const QStringList voices = strings(m_root.value(u"programmes").toObject().value(programme).toObject().value(u"voices").toArray());
    const QString lead = strings(chapter.value(u"lines").toArray()).join(u' ');
    const int target = chapter.value(u"seconds").toInt();
    SentenceWriter writer(m_root.value(u"grammar").toObject(), seed);

    // One voice reads the news; with two, the first asks and the second answers.
    const bool interview = voices.size() > 1;
    QList<SpokenTurn> turns;
    // For a single voice the text starts with the given lines, so their time is counted along with
    // the generated sentences.
    QString text = lead;
    if (interview) {
        // The given lines become the first voice's question, and the answer starts empty. The
        // opposite pan values set the two speakers apart.
        turns.append(SpokenTurn { voices.at(0), lead, -0.3F });
        text.clear();
    }
    // The question is a turn of its own, so its time is taken off here. With 60 seconds and a
    // question of 10.75, the answer gets 60 - 3 - 10.75 = 46.25 seconds; a single voice gets 57,
    // given lines included.
    const double budget = target - chapterFrameSeconds - (interview ? spokenSeconds(lead) : 0.0);
    // Sentences are added while they fit; the music bed fills what is left.
    for (;;) {
        const QString sentence = writer.next(interview ? u"answer"_s : u"news"_s);
        const QString longer = text + u' ' + sentence;
        // An empty sentence has to end the loop, since it would add no time and the budget might
        // never be reached. The first sentence that does not fit is dropped, and no shorter one is
        // tried. With a budget too small for one sentence, the answer stays empty and
        // ChapterRenderer skips that turn.
        if (sentence.isEmpty() || spokenSeconds(longer) > budget)
            break;
        text = longer;
    }
    // value() gives an empty voice name when the programme lists none, where at() would be out of
    // range. Trimming removes the space that joining puts before the first sentence of an answer.
    turns.append(SpokenTurn { voices.value(interview ? 1 : 0), text.trimmed(), interview ? 0.3F : 0.0F });

    return ChapterScript {
        .title = chapter.value(u"title").toString(),
        .description = chapter.value(u"description").toString(),
        .targetSeconds = target,
        .turns = turns,
    };
}
