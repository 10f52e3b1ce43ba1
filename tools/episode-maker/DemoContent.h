#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// What is said in one stretch by one voice.
struct SpokenTurn
{
    QString voice; // an espeak-ng voice name
    QString text;
    float pan = 0.0F;
};

struct ChapterScript
{
    QString title;
    QString description;
    int targetSeconds = 0;
    QList<SpokenTurn> turns;
};

struct EpisodeScript
{
    QString id;
    QString programme;
    QString programmeTitle;
    QString title;
    QString description;
    bool benchmark = false;
    QList<ChapterScript> chapters;
};

// The demo episodes as written in demo-content.json (built into the tool):
// titles, descriptions and chapters, and the sentences to speak, part written
// out and part generated from its grammar.
class DemoContent
{
public:
    [[nodiscard]] static std::optional<DemoContent> load();

    [[nodiscard]] QList<EpisodeScript> episodes() const;
    // The hour-long episode for benchmarks.
    [[nodiscard]] EpisodeScript benchmarkEpisode() const;
    // Hue (0..1) of the programme's pictures.
    [[nodiscard]] float hue(const QString& programme) const;
    // Changes whenever the content changes.
    [[nodiscard]] QByteArray fingerprint() const;

private:
    DemoContent(QByteArray json, QJsonObject root);

    [[nodiscard]] QString programmeTitle(const QString& programme) const;
    [[nodiscard]] ChapterScript writeChapter(const QString& programme, const QJsonObject& chapter, unsigned seed) const;

    QByteArray m_json;
    QJsonObject m_root;
};
