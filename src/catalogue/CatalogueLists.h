#pragma once

#include "catalogue/CatalogueItem.h"

#include <QList>

class CatalogueControls;

// The three catalogue lists' held state: the daily list, the "Fireside" list
// and the archive, each fetched once from its feed and held for the run, and
// the row chosen last in each. Their loads are the application's operations
// (catalogue/lists.cpp).
class CatalogueLists
{
public:
    explicit CatalogueLists(CatalogueControls& controls);

    [[nodiscard]] QList<CatalogueItem>& weekdayArray() { return m_weekdayArray; }
    [[nodiscard]] QList<CatalogueItem>& firesideArray() { return m_firesideArray; }
    [[nodiscard]] QList<CatalogueItem>& archiveArray() { return m_archiveArray; }
    [[nodiscard]] int& lastSelectedDailyIndex() { return m_lastSelectedDailyIndex; }
    [[nodiscard]] int& lastSelectedFiresideIndex() { return m_lastSelectedFiresideIndex; }
    [[nodiscard]] int& lastSelectedArchiveIndex() { return m_lastSelectedArchiveIndex; }

private:
    QList<CatalogueItem> m_weekdayArray;
    QList<CatalogueItem> m_firesideArray;
    QList<CatalogueItem> m_archiveArray;
    int m_lastSelectedDailyIndex = 0;
    int m_lastSelectedFiresideIndex = 0;
    int m_lastSelectedArchiveIndex = 0;
};
