#pragma once

#include "catalogue/CatalogueItem.h"
#include "controls/RowSource.h"
#include "player/Heard.h"

#include <QHash>

#include <QList>
#include <QStringList>

#include <memory>

// The roles of a catalogue row, in the order CatalogueRows serves them.
[[nodiscard]] QStringList catalogueRowRoles();

// The rows a list control shows for held catalogue items, in their order: the
// fields the row passes on and what it shows (the title by the rows' text
// rules, date, duration, the programme's picture, the downloaded mark,
// whether it can be downloaded, what was heard of it, the names a screen reader reads and the font
// sizes for a screen this many pixels high). A row is worked out when a view asks for it, from the item
// as it was held when the rows were made: a list of ten thousand costs its
// reset, not ten thousand rows.
class CatalogueRows final : public RowSource
{
public:
    // `heard` holds, by GUID, what was heard of the episodes with something kept.
    CatalogueRows(QList<CatalogueItem> items, QHash<QString, Heard> heard, int screenHeight);

    [[nodiscard]] qsizetype size() const override { return m_items.size(); }
    [[nodiscard]] QVariant value(qsizetype row, qsizetype role) const override;
    [[nodiscard]] QVariantMap row(qsizetype row) const override;
    // The item's title and description.
    [[nodiscard]] QString searchText(qsizetype row) const override;
    // Two catalogue rows are alike when they show the same element of the same reply the same way.
    [[nodiscard]] bool sameRow(qsizetype row, const RowSource& other, qsizetype otherRow) const override;

private:
    [[nodiscard]] Heard heardOf(qsizetype row) const;

    QList<CatalogueItem> m_items;
    QHash<QString, Heard> m_heard;
    int m_screenHeight;
};

[[nodiscard]] std::shared_ptr<const RowSource> catalogueRows(const QList<CatalogueItem>& items, const QHash<QString, Heard>& heard,
                                                          int screenHeight);
