/*
 * Gives the daily, fireside and archive list controls the same row roles at construction.
 */
#include "catalogue/CatalogueLists.h"

#include "catalogue/CatalogueRows.h"
#include "controls/CatalogueControls.h"

CatalogueLists::CatalogueLists(CatalogueControls& controls)
{
    for (ListControl* list : {controls.dailyList(), controls.firesideList(), controls.archiveList()})
        list->setRoles(catalogueRowRoles());
}
