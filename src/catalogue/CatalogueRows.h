#pragma once

#include "catalogue/CatalogueItem.h"

#include <QList>
#include <QStringList>
#include <QVariantList>

// The roles of a catalogue row, the keys of each row below.
[[nodiscard]] QStringList catalogueRowRoles();
// The rows a list control shows for held catalogue items, in their order.
[[nodiscard]] QVariantList catalogueRows(const QList<CatalogueItem>& items);
