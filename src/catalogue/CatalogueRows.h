#pragma once

#include "catalogue/CatalogueItem.h"

#include <QList>
#include <QStringList>
#include <QVariantList>

// The roles of a catalogue row, the keys of each row below.
[[nodiscard]] QStringList catalogueRowRoles();
// The rows a list control shows for held catalogue items, in their order: the
// fields the row passes on and what it shows, worked out once (the title by
// the rows' text rules, date, duration, the programme's picture, the
// downloaded mark, the names a screen reader reads and the font sizes for a
// screen this many pixels high).
[[nodiscard]] QVariantList catalogueRows(const QList<CatalogueItem>& items, int screenHeight);
