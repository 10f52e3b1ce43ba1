#pragma once

#include "episodes/ChapterEntry.h"

#include <QList>
#include <QStringList>

class PlayerPanelControls;

// The chapters of the open episode and the chapter view that lists them:
// which chapter plays, the jumps between chapters, the rows of mdGrid2.
class PlayerChapters
{
public:
    explicit PlayerChapters(PlayerPanelControls& panel);

    // The roles of a chapter row.
    [[nodiscard]] static QStringList rowRoles();

    // The one list of the open episode's chapters; the rows show it.
    [[nodiscard]] const QList<ChapterEntry>& chapterArray() const { return m_chapterArray; }
    void setChapterArray(QList<ChapterEntry> chapters);

    // Selects the current chapter in the chapter list again.
    void checkPlayerList();
    // Opens or closes the chapter view.
    void shiftChapterView();

private:
    PlayerPanelControls& m_panel;
    QList<ChapterEntry> m_chapterArray;
};
