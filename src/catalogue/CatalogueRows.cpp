#include "catalogue/CatalogueRows.h"

#include "catalogue/RowText.h"
#include "controls/FontSizes.h"
#include "episodes/ProgrammeIcon.h"

#include <QVariantMap>

namespace {

// Long enough for two lines of the row at its prompt size.
constexpr qsizetype kShownTitleLength = 90;

} // namespace

QStringList catalogueRowRoles()
{
    return {QStringLiteral("guid"),         QStringLiteral("title"),       QStringLiteral("maintitle"),
            QStringLiteral("isDownloaded"), QStringLiteral("shownTitle"),  QStringLiteral("date"),
            QStringLiteral("duration"),     QStringLiteral("icon"),        QStringLiteral("downloadedMark"),
            QStringLiteral("rowName"),      QStringLiteral("playName"),    QStringLiteral("downloadName"),
            QStringLiteral("promptFont"),   QStringLiteral("bodyFont"),    QStringLiteral("downloadFont")};
}

QVariantList catalogueRows(const QList<CatalogueItem>& items, int screenHeight)
{
    QVariantList rows;
    rows.reserve(items.size());
    for (const CatalogueItem& entry : items) {
        const XmlNode& item = entry.item;
        const QString title = item.child(u"title").text();
        const QString shownTitle = RowText::restore_forbidden2(RowText::truncate(title, kShownTitleLength));
        const QString date = item.child(u"pubDateFormatted").text();
        const bool downloaded = entry.isDownloaded == QStringLiteral("true");
        // Every button of the list has a name of its own for a screen reader.
        const QString named = RowText::spokenName(shownTitle, date);
        rows.append(QVariantMap{
            {QStringLiteral("guid"), item.child(u"guid").text()},
            {QStringLiteral("title"), title},
            {QStringLiteral("maintitle"), entry.maintitle},
            {QStringLiteral("isDownloaded"), entry.isDownloaded},
            {QStringLiteral("shownTitle"), shownTitle},
            {QStringLiteral("date"), date},
            {QStringLiteral("duration"), item.child(u"durationFormatted").text()},
            {QStringLiteral("icon"), programmeIcon(entry.maintitle)},
            {QStringLiteral("downloadedMark"), downloaded ? QStringLiteral("DOWNLOADED") : QString()},
            {QStringLiteral("rowName"), downloaded ? named + QStringLiteral(", downloaded") : named},
            {QStringLiteral("playName"), QString(QStringLiteral("Play ") + named)},
            {QStringLiteral("downloadName"), QString(QStringLiteral("Download ") + named)},
            {QStringLiteral("promptFont"), fontSize(screenHeight, 40)},
            {QStringLiteral("bodyFont"), fontSize(screenHeight, 51)},
            {QStringLiteral("downloadFont"), fontSize(screenHeight, 74)},
        });
    }
    return rows;
}
