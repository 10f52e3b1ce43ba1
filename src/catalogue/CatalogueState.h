#pragma once

#include "catalogue/CatalogueItem.h"

#include <QList>

// The three held catalogue lists and the last row chosen in each.
struct CatalogueState
{
    QList<CatalogueItem> weekdayArray;
    QList<CatalogueItem> firesideArray;
    QList<CatalogueItem> archiveArray;
    int lastSelectedDailyIndex = -1;
    int lastSelectedFiresideIndex = -1;
    int lastSelectedArchiveIndex = -1;
};
