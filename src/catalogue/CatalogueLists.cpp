#include "catalogue/CatalogueLists.h"

#include "catalogue/CatalogueRows.h"
#include "controls/CatalogueControls.h"

CatalogueLists::CatalogueLists(CatalogueControls& controls) : m_controls(controls)
{
    for (ListControl* list : {m_controls.dailyList(), m_controls.firesideList(), m_controls.archiveList()})
        list->setRoles(catalogueRowRoles());
}

// The lists' feeds are not read yet: their tabs change nothing.
void CatalogueLists::loadDaily() {}
void CatalogueLists::loadFireside() {}
void CatalogueLists::loadArchive() {}
