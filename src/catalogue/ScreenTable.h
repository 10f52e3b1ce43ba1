#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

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

// The three catalogue lists, each held by CatalogueLists.
enum class HeldList { daily, fireside, archive };

// One screen the tabs choose: its tab, the list control it shows (none for
// the today screen), the operation that loads it and, for the three
// catalogue lists, which of them it shows.
struct ScreenEntry
{
    QString mode;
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
    // The screen of a mode; null for a mode that names none.
    [[nodiscard]] const ScreenEntry* find(const QString& mode) const;
    [[nodiscard]] const QList<ScreenEntry>& entries() const { return m_entries; }

private:
    QList<ScreenEntry> m_entries;
};
