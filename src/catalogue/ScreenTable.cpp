#include "catalogue/ScreenTable.h"

#include "controls/TabButton.h"

#include <algorithm>

void ScreenTable::add(ScreenEntry entry)
{
    // The tab carries its own load: the view presses the tab, never a switch over modes.
    if (entry.tab)
        entry.tab->setAction(entry.load);
    m_entries.append(std::move(entry));
}

const ScreenEntry* ScreenTable::find(ScreenMode mode) const
{
    const auto found = std::find_if(m_entries.begin(), m_entries.end(), [&](const ScreenEntry& e) { return e.mode == mode; });
    return found == m_entries.end() ? nullptr : &*found;
}
