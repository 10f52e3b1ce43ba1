#include "catalogue/BookmarkListRows.h"

#include "catalogue/RowText.h"

#include <QVariantMap>

#include <cmath>

namespace {

// Long enough for two lines of the row at its prompt size.
constexpr qsizetype kShownTitleLength = 70;

int fontFor(int screenHeight, int divisor)
{
    return int(std::ceil(double(screenHeight) / divisor));
}

QVariantMap bookmarkListRow(const BookmarkEntry& b, int screenHeight)
{
    QVariantMap row{
        {QStringLiteral("id"), b.id},
        {QStringLiteral("guid"), b.guid},
        {QStringLiteral("title"), b.title},
        {QStringLiteral("maintitle"), b.maintitle},
        {QStringLiteral("pubDateFormatted"), b.pubDateFormatted},
        {QStringLiteral("durationFormatted"), b.durationFormatted},
        {QStringLiteral("PromptFont"), fontFor(screenHeight, 40)},
        {QStringLiteral("BodyFont"), fontFor(screenHeight, 51)},
        {QStringLiteral("DownloadFont"), fontFor(screenHeight, 74)},
        {QStringLiteral("locallabel"), b.durationFormatted},
    };
    // A bookmark without a title leaves the icon, the title and the date unset.
    QString myTitle, spoken, icon, date;
    if (!b.title.isEmpty()) {
        icon = b.maintitle == QStringLiteral("Daybreak Dispatch") ? QStringLiteral("qrc:/qt/qml/Corvane/icons/dbdPic.svg")
                                                                  : QStringLiteral("qrc:/qt/qml/Corvane/icons/firesidePic.svg");
        date = b.pubDateFormatted;
        myTitle = RowText::halveDoubleSpaces(b.title);
        spoken = RowText::removeExtraSpaces(RowText::removeCarriageReturns(myTitle));
    }
    row.insert(QStringLiteral("icon"), icon);
    row.insert(QStringLiteral("mypubDateFormatted"), date);
    row.insert(QStringLiteral("myTitle"), myTitle);
    row.insert(QStringLiteral("shownTitle"), RowText::truncate(myTitle, kShownTitleLength));
    // Every button of the list has a name of its own for a screen reader.
    const QString named = date.isEmpty() ? spoken : spoken + QStringLiteral(", ") + date;
    row.insert(QStringLiteral("rowName"), named);
    row.insert(QStringLiteral("playName"), QString(QStringLiteral("Play ") + named));
    row.insert(QStringLiteral("deleteName"), QString(QStringLiteral("Delete ") + named));
    return row;
}

} // namespace

QVariantList bookmarkListRows(const QList<BookmarkEntry>& bookmarks, int screenHeight)
{
    QVariantList rows;
    rows.reserve(bookmarks.size());
    for (const BookmarkEntry& b : bookmarks)
        rows.append(bookmarkListRow(b, screenHeight));
    return rows;
}
