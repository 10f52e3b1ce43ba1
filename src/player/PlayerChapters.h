#pragma once

#include "episodes/ChapterEntry.h"

#include <QList>
#include <QStringList>

#include <optional>

class PlayerPanelControls;
class SoundPlayer;

// The chapters of the open episode and the chapter view that lists them:
// which chapter plays (the one count the chapter buttons and the list
// share, and its title on the panel), the jumps between chapters, the rows of mdGrid2.
class PlayerChapters
{
public:
    explicit PlayerChapters(PlayerPanelControls& panel);

    // The roles of a chapter row.
    [[nodiscard]] static QStringList rowRoles();

    // The one list of the open episode's chapters; the rows show it.
    [[nodiscard]] const QList<ChapterEntry>& chapterArray() const { return m_chapterArray; }
    void setChapterArray(QList<ChapterEntry> chapters);

    // The chapter the slider's value (whole seconds) falls in; none while no start lies before it.
    [[nodiscard]] std::optional<int> currentChapter(double sliderValue) const;
    // On every tick of a playing episode, from the slider's value: the count
    // follows the current chapter, and the list's selection too while the
    // chapter view is closed.
    void follow(double sliderValue);
    // After a seek or a skip, while the chapter view is closed: the same.
    void checkPlayerList(double sliderValue);
    // Opens or closes the chapter view (closing the sleep view).
    void shiftChapterView();
    // A chapter row's jump: plays from the start of the selected row's chapter
    // and closes the chapter view. A start that is not a number goes nowhere.
    void setPlayerListChange(SoundPlayer& player, const QString& start);
    // The row's index as the jump chooses it, then its jump.
    void jumpToRow(SoundPlayer& player, int row);

    // The current chapter.
    [[nodiscard]] int count() const { return m_count; }
    // A chapter button chose the chapter: it is the current one and its row is selected.
    void chooseChapter(int index);
    // Every episode starts at its first chapter.
    void resetCount() { setCount(0); }

private:
    // The current chapter moves; the panel names it.
    void setCount(int index);

    PlayerPanelControls& m_panel;
    QList<ChapterEntry> m_chapterArray;
    int m_count = 0;
};
