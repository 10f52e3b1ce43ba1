#pragma once

#include "catalogue/CatalogueItem.h"

#include <QList>
#include <QVariantList>

// The rows a list control shows for held catalogue items, in their order.
[[nodiscard]] QVariantList catalogueRows(const QList<CatalogueItem>& items);
