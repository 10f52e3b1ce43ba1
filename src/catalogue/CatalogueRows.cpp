/*
 * Turns held feed items into the values a list view draws, one cell at a time. catalogueRowRoles
 * gives the role names, and value answers by a name's position in that list. A cell is worked out
 * from the item's XML element, its maintitle and download mark, and the listening data found by
 * GUID; nothing is cached between calls. sameRow compares those inputs instead of the finished
 * cells.
 */
#include "catalogue/CatalogueRows.h"

#include "catalogue/RowText.h"
#include "controls/FontSizes.h"
#include "episodes/ProgrammeIcon.h"

#include <array>

namespace {

// Long enough for two lines of the row at its prompt size.
constexpr qsizetype kShownTitleLength = 90;

// These values are positions in kRoleNames, so a new role goes at the same place in both, before
// RoleCount. RoleCount is no role itself: it sizes the array and ends the loop in row.
enum Role : qsizetype {
    Guid, Title, Maintitle, IsDownloaded, ShownTitle, Date, Duration, Icon, DownloadedMark,
    RowName, PlayName, DownloadName, CanDownload, PromptFont, BodyFont, DownloadFont, HeardText, HeardShare, RoleCount
};

// One name too many fails to compile, but one too few leaves a null pointer at the end and so an
// empty role name.
constexpr std::array<const char16_t*, RoleCount> kRoleNames{
    u"guid",     u"title",          u"maintitle", u"isDownloaded", u"shownTitle",
    u"date",     u"duration",       u"icon",      u"downloadedMark", u"rowName",
    u"playName", u"downloadName",   u"canDownload", u"promptFont",   u"bodyFont",
    u"downloadFont", u"heardText", u"heardShare"};

QString shownTitle(const XmlNode& item)
{
    return RowText::restore_forbidden2(RowText::truncate(item.child(u"title").text(), kShownTitleLength));
}

// Every button of the list has a name of its own for a screen reader.
QString spokenName(const XmlNode& item)
{
    return RowText::spokenName(shownTitle(item), item.child(u"pubDateFormatted").text());
}

} // namespace

QStringList catalogueRowRoles()
{
    QStringList roles;
    for (const char16_t* name : kRoleNames)
        roles.append(QString::fromUtf16(name));
    return roles;
}

CatalogueRows::CatalogueRows(QList<CatalogueItem> items, QHash<QString, Heard> heard, int screenHeight)
    : m_items(std::move(items))
    , m_heard(std::move(heard))
    , m_screenHeight(screenHeight)
{
}

// The row must lie between 0 and size() - 1, as at() takes no other index; an unknown role gives
// an invalid QVariant.
QVariant CatalogueRows::value(qsizetype row, qsizetype role) const
{
    const CatalogueItem& entry = m_items.at(row);
    const XmlNode& item = entry.item;
    const bool downloaded = entry.isDownloaded == QStringLiteral("true");
    switch (role) {
    case Guid: return item.child(u"guid").text();
    case Title: return item.child(u"title").text();
    case Maintitle: return entry.maintitle;
    case IsDownloaded: return entry.isDownloaded;
    case ShownTitle: return shownTitle(item);
    case Date: return item.child(u"pubDateFormatted").text();
    case Duration: return item.child(u"durationFormatted").text();
    case Icon: return listItemIcon(item.child(u"guid").text(), entry.maintitle);
    case DownloadedMark: return downloaded ? QStringLiteral("DOWNLOADED") : QString();
    case RowName: {
        // The heard text comes last and brings its comma only when there is some, after title,
        // date and ", downloaded".
        const QString spoken = heardSpoken(heardOf(row));
        const QString name = downloaded ? spokenName(item) + QStringLiteral(", downloaded") : spokenName(item);
        return spoken.isEmpty() ? name : name + QStringLiteral(", ") + spoken;
    }
    case PlayName: return QString(QStringLiteral("Play ") + spokenName(item));
    case DownloadName: return QString(QStringLiteral("Download ") + spokenName(item));
    case CanDownload: return !downloaded;
    case PromptFont: return fontSize(m_screenHeight, 40);
    case BodyFont: return fontSize(m_screenHeight, 51);
    case DownloadFont: return fontSize(m_screenHeight, 74);
    case HeardText: return heardText(heardOf(row));
    case HeardShare: return heardBar(heardOf(row));
    default: return {};
    }
}

// A GUID with nothing kept gives a default-made Heard, so callers need no test for absence.
Heard CatalogueRows::heardOf(qsizetype row) const
{
    return m_heard.value(m_items.at(row).item.child(u"guid").text());
}

QVariantMap CatalogueRows::row(qsizetype row) const
{
    QVariantMap map;
    for (qsizetype role = 0; role < RoleCount; ++role)
        map.insert(QString::fromUtf16(kRoleNames[std::size_t(role)]), value(row, role));
    return map;
}

QString CatalogueRows::searchText(qsizetype row) const
{
    // The line feed keeps a typed word from matching across the end of the title and the start of
    // the description.
    const XmlNode& item = m_items.at(row).item;
    return item.child(u"title").text() + u'\n' + item.child(u"description").text();
}

bool CatalogueRows::sameRow(qsizetype row, const RowSource& other, qsizetype otherRow) const
{
    const auto* rows = dynamic_cast<const CatalogueRows*>(&other);
    if (!rows)
        return RowSource::sameRow(row, other, otherRow);
    const CatalogueItem& mine = m_items.at(row);
    const CatalogueItem& theirs = rows->m_items.at(otherRow);
    // The screen height counts because the font roles derive from it, and the heard data because
    // it feeds the row's name, text and bar.
    return m_screenHeight == rows->m_screenHeight && mine.item.sameElement(theirs.item)
           && mine.maintitle == theirs.maintitle && mine.isDownloaded == theirs.isDownloaded
           && heardOf(row) == rows->heardOf(otherRow);
}

std::shared_ptr<const RowSource> catalogueRows(const QList<CatalogueItem>& items, const QHash<QString, Heard>& heard,
                                                          int screenHeight)
{
    // The containers are implicitly shared, so no item is copied here. When the caller later
    // changes a mark, its own list detaches and these rows keep the old value.
    return std::make_shared<CatalogueRows>(items, heard, screenHeight);
}
