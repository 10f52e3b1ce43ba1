#pragma once

#include "catalogue/CatalogueItem.h"

#include <QList>

class CatalogueControls;

// The three catalogue lists: the daily list, the "Fireside" list and the
// archive, each fetched once from its feed and held, with the row chosen last.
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

    // The tabs' loads of the three lists.
    void loadDaily();
    void loadFireside();
    void loadArchive();

private:
    CatalogueControls& m_controls;
    QList<CatalogueItem> m_weekdayArray;
    QList<CatalogueItem> m_firesideArray;
    QList<CatalogueItem> m_archiveArray;
    int m_lastSelectedDailyIndex = -1;
    int m_lastSelectedFiresideIndex = -1;
    int m_lastSelectedArchiveIndex = -1;
};
