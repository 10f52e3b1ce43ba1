/*
 * Turns bookmark entries into the property maps a list view draws, one row for each entry and in
 * the same order. Texts, font sizes, heard marks and spoken names are worked out while a row is
 * built and are not updated later, so a change of the heard state or the screen height needs the
 * rows built anew. The keys bookmarkListRow() writes and the names bookmarkListRoles() returns are
 * the same set and have to stay so.
 */
#include "catalogue/BookmarkListRows.h"

#include "catalogue/RowText.h"
#include "controls/FontSizes.h"
#include "episodes/ProgrammeIcon.h"

#include <QVariantMap>

namespace {

// Long enough for two lines of the row at its prompt size.
constexpr qsizetype kShownTitleLength = 70;

QVariantMap bookmarkListRow(const BookmarkEntry& b, const Heard& heard, int screenHeight)
{
    QVariantMap row{
        {QStringLiteral("id"), b.id},
        {QStringLiteral("guid"), b.guid},
        {QStringLiteral("title"), b.title},
        {QStringLiteral("maintitle"), b.maintitle},
        {QStringLiteral("description"), b.description},
        {QStringLiteral("pubDateFormatted"), b.pubDateFormatted},
        {QStringLiteral("durationFormatted"), b.durationFormatted},
        {QStringLiteral("promptFont"), fontSize(screenHeight, 40)},
        {QStringLiteral("bodyFont"), fontSize(screenHeight, 51)},
        {QStringLiteral("downloadFont"), fontSize(screenHeight, 74)},
        {QStringLiteral("locallabel"), b.durationFormatted},
    };
    // A bookmark without a title leaves the icon, the title and the date unset.
    QString myTitle, icon, date;
    if (!b.title.isEmpty()) {
        icon = programmeIcon(b.maintitle);
        date = b.pubDateFormatted;
        myTitle = RowText::halveDoubleSpaces(b.title);
    }
    row.insert(QStringLiteral("icon"), icon);
    row.insert(QStringLiteral("mypubDateFormatted"), date);
    row.insert(QStringLiteral("myTitle"), myTitle);
    // Only the visible text is cut, at 70; myTitle keeps the full title, and the spoken names
    // below are made from that.
    row.insert(QStringLiteral("shownTitle"), RowText::truncate(myTitle, kShownTitleLength));
    // Every button of the list has a name of its own for a screen reader.
    const QString named = RowText::spokenName(RowText::removeCarriageReturns(myTitle), date);
    const QString spoken = heardSpoken(heard);
    // The heard part is added only when there is something to say, so an unheard row does not end
    // in a stray comma.
    row.insert(QStringLiteral("rowName"), spoken.isEmpty() ? named : named + QStringLiteral(", ") + spoken);
    row.insert(QStringLiteral("heardText"), heardText(heard));
    row.insert(QStringLiteral("heardShare"), heardBar(heard));
    // The outer QString matters where Qt's string builder is switched on: there + yields a builder
    // type, which a QVariant cannot take.
    row.insert(QStringLiteral("playName"), QString(QStringLiteral("Play ") + named));
    row.insert(QStringLiteral("deleteName"), QString(QStringLiteral("Delete ") + named));
    return row;
}

} // namespace

QStringList bookmarkListRoles()
{
    // The order differs from that of the map and need not match it, since the rows are keyed by
    // name.
    return {QStringLiteral("id"),        QStringLiteral("guid"),          QStringLiteral("title"),
            QStringLiteral("maintitle"), QStringLiteral("pubDateFormatted"), QStringLiteral("durationFormatted"),
            QStringLiteral("promptFont"), QStringLiteral("bodyFont"),      QStringLiteral("downloadFont"),
            QStringLiteral("locallabel"), QStringLiteral("icon"),          QStringLiteral("mypubDateFormatted"),
            QStringLiteral("myTitle"),   QStringLiteral("shownTitle"),    QStringLiteral("rowName"),
            QStringLiteral("playName"),  QStringLiteral("deleteName"),    QStringLiteral("description"),
            QStringLiteral("heardText"), QStringLiteral("heardShare")};
}

QVariantList bookmarkListRows(const QList<BookmarkEntry>& bookmarks, const QHash<QString, Heard>& heard, int screenHeight)
{
    QVariantList rows;
    rows.reserve(bookmarks.size());
    // A guid missing from the hash yields a default Heard, so episodes never played need no entry
    // there.
    for (const BookmarkEntry& b : bookmarks)
        rows.append(bookmarkListRow(b, heard.value(b.guid), screenHeight));
    return rows;
}
