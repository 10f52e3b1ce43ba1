#include "catalogue/CatalogueRows.h"
#include "controls/RowModel.h"
#include "episodes/ProgrammeIcon.h"
#include "platform/XmlDecoder.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Each call decodes a document of its own, so two calls with the same text give items that read
// alike but come from different replies. The text goes in unescaped and must be well-formed XML.
QList<CatalogueItem> items(const QByteArray& channel)
{
    const XmlNode rss = XmlDecoder().decode("<rss><channel><title>Fireside</title>" + channel + "</channel></rss>").root;
    QList<CatalogueItem> held;
    for (const XmlNode& item : rss.child(u"channel").children(u"item"))
        held.append(CatalogueItem{item, u"Fireside"_s});
    return held;
}

// The title is escaped twice. Decoding the XML removes one layer and turns the character reference
// into a line break; the second layer is still there in the row's title and is gone only in
// shownTitle.
const QByteArray kTwoItems = "<item><guid>G-7</guid><title>Fish &amp;amp; chips&#10;&amp;quot;today&amp;quot;</title>"
                             "<pubDateFormatted>23 December 2025</pubDateFormatted>"
                             "<durationFormatted>30:30</durationFormatted></item>"
                             "<item><guid>G-8</guid><title>Talk</title></item>";

// Each role as a row shows it: the title through the rows' text rules, the
// names a screen reader reads, the mark, what was heard and the font sizes of an 800-pixel screen.
TEST(CatalogueRows, ARowHoldsWhatItsItemShows)
{
    QList<CatalogueItem> held = items(kTwoItems);
    held[0].isDownloaded = u"true"_s;
    const QHash<QString, Heard> heard{{u"G-7"_s, Heard{false, 0.25, 12 * 60'000}}};
    const CatalogueRows rows(held, heard, 800);
    const QString spoken = u"Fish & chips\"today\", 23 December 2025"_s;
    const QVariantMap expected{
        {u"guid"_s, u"G-7"_s},
        {u"title"_s, u"Fish &amp; chips\n&quot;today&quot;"_s},
        {u"maintitle"_s, u"Fireside"_s},
        {u"isDownloaded"_s, u"true"_s},
        {u"shownTitle"_s, u"Fish & chips\"today\""_s},
        {u"date"_s, u"23 December 2025"_s},
        {u"duration"_s, u"30:30"_s},
        {u"icon"_s, programmeIcon(u"Fireside"_s)},
        {u"downloadedMark"_s, u"DOWNLOADED"_s},
        {u"rowName"_s, QString(spoken + u", downloaded, 12 minutes left"_s)},
        {u"playName"_s, QString(u"Play "_s + spoken)},
        {u"downloadName"_s, QString(u"Download "_s + spoken)},
        {u"canDownload"_s, false},
        {u"promptFont"_s, QVariant(20)},
        {u"bodyFont"_s, QVariant(16)},
        {u"downloadFont"_s, QVariant(11)},
        {u"heardText"_s, u"12 min left"_s},
        {u"heardShare"_s, 0.25},
    };
    EXPECT_EQ(rows.row(0), expected);
    EXPECT_EQ(rows.row(1).value(u"rowName"_s), u"Talk"_s) << "no date, not downloaded";
    EXPECT_EQ(rows.row(1).value(u"downloadedMark"_s), QString());
    EXPECT_EQ(rows.row(1).value(u"canDownload"_s), true);
    EXPECT_EQ(rows.row(1).value(u"heardText"_s), QString()) << "nothing heard";
    EXPECT_EQ(rows.row(1).value(u"heardShare"_s), 0.0);

    // A view reads the same values role by role.
    RowModel model;
    model.setRoles(catalogueRowRoles());
    model.setRows(catalogueRows(held, heard, 800));
    const QHash<int, QByteArray> roles = model.roleNames();
    QVariantMap served = expected;
    served.insert(u"sourceIndex"_s, 0); // the row's place among all, which the model adds
    ASSERT_EQ(roles.size(), served.size());
    for (auto role = roles.cbegin(); role != roles.cend(); ++role)
        EXPECT_EQ(model.data(model.index(0), role.key()), served.value(QString::fromUtf8(role.value()))) << role.value().constData();
}

// A list of mixed programmes (the archive) names none in its channel: each
// row shows the picture of the programme its own GUID names, as the player does.
TEST(CatalogueRows, ARowShowsThePictureOfItsOwnProgramme)
{
    const XmlNode rss = XmlDecoder().decode("<rss><channel><title>Archive</title>"
                                            "<item><guid>DBD-20261201</guid></item><item><guid>FIR-20261127</guid></item>"
                                            "<item><guid>E-3</guid></item></channel></rss>").root;
    QList<CatalogueItem> held;
    for (const XmlNode& item : rss.child(u"channel").children(u"item"))
        held.append(CatalogueItem{item, u"Archive"_s});
    const CatalogueRows rows(held, {}, 800);
    EXPECT_EQ(rows.row(0).value(u"icon"_s), programmeIcon(u"Daybreak Dispatch"_s));
    EXPECT_EQ(rows.row(1).value(u"icon"_s), programmeIcon(u"Fireside"_s));
    EXPECT_EQ(rows.row(2).value(u"icon"_s), programmeIcon(u"Archive"_s)) << "a GUID naming no programme: the channel's";
    EXPECT_EQ(rows.row(0).value(u"maintitle"_s), u"Archive"_s) << "the item keeps its channel";

    const CatalogueRows daily({CatalogueItem{rss.child(u"channel").children(u"item").at(2), u"Daybreak Dispatch"_s}}, {}, 800);
    EXPECT_EQ(daily.row(0).value(u"icon"_s), programmeIcon(u"Daybreak Dispatch"_s));
}

// The rows are compared by the item they show, so a mark worked out again
// redraws only the rows whose mark changed, and a new reply is one reset.
TEST(CatalogueRows, AModelIsToldOnlyOfTheRowsThatChanged)
{
    RowModel model;
    model.setRoles(catalogueRowRoles());
    QSignalSpy changed(&model, &RowModel::dataChanged);
    QSignalSpy removed(&model, &RowModel::rowsRemoved);
    QSignalSpy reset(&model, &RowModel::modelReset);
    QList<CatalogueItem> held = items(kTwoItems);
    model.setRows(catalogueRows(held, {}, 800));
    ASSERT_EQ(reset.count(), 1);

    model.setRows(catalogueRows(held, {}, 800));
    EXPECT_EQ(changed.count(), 0) << "the same items shown alike";
    held[1].isDownloaded = u"true"_s;
    model.setRows(catalogueRows(held, {}, 800));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.first().at(0).toModelIndex().row(), 1);

    model.setRows(catalogueRows(items(kTwoItems), {}, 800));
    EXPECT_EQ(changed.count(), 3) << "another reply's items are other rows, even when they read alike";

    held.removeAt(0);
    model.setRows(catalogueRows(held, {}, 800));
    EXPECT_EQ(reset.count(), 2) << "not a removal from the rows of another reply";
    model.setRows(catalogueRows(items(kTwoItems), {}, 800));
    QList<CatalogueItem> fewer = items(kTwoItems);
    model.setRows(catalogueRows(fewer, {}, 800));
    fewer.removeAt(0);
    model.setRows(catalogueRows(fewer, {}, 800));
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.first().at(1).toInt(), 0);
    EXPECT_EQ(model.data(model.index(0), model.roleNames().key("guid")), u"G-8"_s);

    // A position written for one episode redraws its row alone.
    held = items(kTwoItems);
    model.setRows(catalogueRows(held, {}, 800));
    changed.clear();
    model.setRows(catalogueRows(held, {{u"G-8"_s, Heard{false, 0.5, 60'000}}}, 800));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.first().at(0).toModelIndex().row(), 1);
    EXPECT_EQ(model.data(model.index(1), model.roleNames().key("heardText")), u"1 min left"_s);
}

} // namespace
