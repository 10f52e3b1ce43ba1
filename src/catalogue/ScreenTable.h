#pragma once

#include "catalogue/CatalogueItem.h"

#include <QList>
#include <QString>

#include <functional>

class ListControl;
class TabButton;

// The screen modes, as `mode` and `lastmode` hold them.
namespace ScreenModes {
inline const QString today = QStringLiteral("today");
inline const QString daily = QStringLiteral("daily");
inline const QString fireside = QStringLiteral("fireside");
inline const QString archive = QStringLiteral("archive");
inline const QString bookmark = QStringLiteral("bookmark");
} // namespace ScreenModes

// One screen the tabs choose: its tab, the list it shows (none for the today
// screen), the feed items that list holds, its last chosen row and its feed
// (the three catalogue lists only), and the operation that loads it.
struct ScreenEntry
{
    QString mode;
    TabButton* tab = nullptr;
    ListControl* list = nullptr;
    QList<CatalogueItem>* items = nullptr;
    int* lastSelectedIndex = nullptr;
    std::function<void()> load;
    QString feed;
    // A held list shown again also asks whether each file is still on disk.
    bool fileTestOnReuse = false;

    [[nodiscard]] bool isCatalogue() const { return items != nullptr; }
};

// Every screen by its mode, in the order of the tabs.
class ScreenTable
{
public:
    void add(ScreenEntry entry);
    // The screen of a mode; null for a mode that names none.
    [[nodiscard]] const ScreenEntry* find(const QString& mode) const;
    [[nodiscard]] const QList<ScreenEntry>& entries() const { return m_entries; }

private:
    QList<ScreenEntry> m_entries;
};
