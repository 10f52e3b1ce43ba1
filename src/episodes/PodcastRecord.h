#pragma once

#include "episodes/FeedChapter.h"

#include <QList>
#include <QString>

// Everything the app knows about one episode. A record is a value: it is
// built whole from its fields and has no setters, so a holder replaces it
// rather than editing it. A field that the building path leaves out reads as
// the empty text, which is all that its readers distinguish.
class PodcastRecord
{
public:
    struct Fields
    {
        QString myguid;
        QString mytitle;
        QString mymaintitle;
        QString mydescription;
        QString myduration;
        QString mydurationFormatted;
        QString mypubDate;
        QString mypubDateFormatted;
        QString mycreationDate;
        QString mylink;
        QString myimage;
        QList<FeedChapter> mychapters;
        QString chapterStartString;
        QString chapterStartFormattedString;
        QString chapterTitleString;
        QString chapterDescriptionString;
        QString chapterIconString;
        QString forceDownload; // "true" or "false"

        bool operator==(const Fields&) const = default;
    };

    PodcastRecord() = default;
    explicit PodcastRecord(Fields fields);

    [[nodiscard]] const QString& myguid() const { return m_fields.myguid; }
    [[nodiscard]] const QString& mytitle() const { return m_fields.mytitle; }
    [[nodiscard]] const QString& mymaintitle() const { return m_fields.mymaintitle; }
    [[nodiscard]] const QString& mydescription() const { return m_fields.mydescription; }
    [[nodiscard]] const QString& myduration() const { return m_fields.myduration; }
    [[nodiscard]] const QString& mydurationFormatted() const { return m_fields.mydurationFormatted; }
    [[nodiscard]] const QString& mypubDate() const { return m_fields.mypubDate; }
    [[nodiscard]] const QString& mypubDateFormatted() const { return m_fields.mypubDateFormatted; }
    [[nodiscard]] const QString& mycreationDate() const { return m_fields.mycreationDate; }
    [[nodiscard]] const QString& mylink() const { return m_fields.mylink; }
    [[nodiscard]] const QString& myimage() const { return m_fields.myimage; }
    [[nodiscard]] const QList<FeedChapter>& mychapters() const { return m_fields.mychapters; }
    [[nodiscard]] const QString& chapterStartString() const { return m_fields.chapterStartString; }
    [[nodiscard]] const QString& chapterStartFormattedString() const { return m_fields.chapterStartFormattedString; }
    [[nodiscard]] const QString& chapterTitleString() const { return m_fields.chapterTitleString; }
    [[nodiscard]] const QString& chapterDescriptionString() const { return m_fields.chapterDescriptionString; }
    [[nodiscard]] const QString& chapterIconString() const { return m_fields.chapterIconString; }
    [[nodiscard]] const QString& forceDownload() const { return m_fields.forceDownload; }

    [[nodiscard]] const Fields& fields() const { return m_fields; }

    bool operator==(const PodcastRecord&) const = default;

private:
    Fields m_fields;
};
