#pragma once

#include "catalogue/ScreenMode.h"

#include <QList>

#include <functional>
#include <optional>

class ListControl;
class TabButton;

// The three catalogue lists, each held by CatalogueLists.
enum class HeldList { daily, fireside, archive };

// One screen the tabs choose: its tab, the list control it shows (none for
// the today screen), the operation that loads it and, for the three
// catalogue lists, which of them it shows.
struct ScreenEntry
{
    ScreenMode mode;
    TabButton* tab = nullptr;
    ListControl* list = nullptr;
    std::function<void()> load;
    std::optional<HeldList> held;

    [[nodiscard]] bool isCatalogue() const { return held.has_value(); }
};

// Every screen by its mode, in the order of the tabs.
class ScreenTable
{
public:
    void add(ScreenEntry entry);
    // The screen of a mode; null for a mode not added.
    [[nodiscard]] const ScreenEntry* find(ScreenMode mode) const;
    [[nodiscard]] const QList<ScreenEntry>& entries() const { return m_entries; }

private:
    QList<ScreenEntry> m_entries;
};
