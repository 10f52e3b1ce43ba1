/*
 * Keeps the episode's chapter list and one current index, m_count, in step with the panel's title
 * and list. Ticks and seeks come in as slider values in seconds and are matched against the
 * chapter starts; a chosen row goes the other way and becomes a jump of the player. setCount() is
 * the single place where the index and the title change, while the list's selection is set apart
 * from it.
 */
#include "player/PlayerChapters.h"

#include "catalogue/RowText.h"
#include "controls/PlayerPanelControls.h"
#include "episodes/ProgrammeIcon.h"
#include "player/SoundPlayer.h"

#include <QVariantMap>

#include <cmath>

PlayerChapters::PlayerChapters(PlayerPanelControls& panel) : m_panel(panel)
{
    m_panel.mdGrid2()->setRoles(rowRoles());
}

QStringList PlayerChapters::rowRoles()
{
    return {QStringLiteral("start"), QStringLiteral("startformatted"), QStringLiteral("title"),
            QStringLiteral("description"), QStringLiteral("icon")};
}

void PlayerChapters::setChapterArray(QList<ChapterEntry> chapters)
{
    m_chapterArray = std::move(chapters);
    QVariantList rows;
    rows.reserve(m_chapterArray.size());
    // The rows show the texts by the rows' own rules, as every list does.
    for (const ChapterEntry& c : m_chapterArray)
        rows.append(QVariantMap{{QStringLiteral("start"), c.start},
                                {QStringLiteral("startformatted"), c.startformatted},
                                {QStringLiteral("title"), RowText::restore_forbidden(c.title)},
                                {QStringLiteral("description"), RowText::restore_forbidden2(c.description)},
                                {QStringLiteral("icon"), chapterIcon(c)}});
    m_panel.mdGrid2()->setRows(std::move(rows));
    // The index stays but the list is new, so the title has to be looked up again.
    setCount(m_count);
}

void PlayerChapters::setCount(int index)
{
    m_count = index;
    // An index outside the list is still stored and just empties the title, as index 0 does for an
    // episode without chapters.
    const bool named = index >= 0 && index < m_chapterArray.size();
    m_panel.chapterTitle()->setText(named ? RowText::restore_forbidden(m_chapterArray.at(index).title) : QString());
}

std::optional<int> PlayerChapters::currentChapter(double sliderValue) const
{
    // The last chapter, in list order, whose start lies strictly before the slider's value.
    std::optional<int> current;
    // Runs to the end because the starts need not be sorted: with starts 0, 60, 30 and the slider
    // at 70 the result is 2. A start that is not a number is passed over.
    for (int i = 0; i < m_chapterArray.size(); ++i) {
        const std::optional<double> start = chapterStartSeconds(m_chapterArray.at(i).start);
        if (start && sliderValue > *start)
            current = i;
    }
    return current;
}

void PlayerChapters::follow(double sliderValue)
{
    const std::optional<int> current = currentChapter(sliderValue);
    // Before the first start the count and title stay as they are.
    if (!current)
        return;
    setCount(*current);
    // While the chapter view is open the list's selection stays where the listener left it.
    if (!m_panel.chapterview()->visible())
        m_panel.mdGrid2()->setSelectedIndex(m_count);
}

void PlayerChapters::checkPlayerList(double sliderValue)
{
    if (!m_panel.chapterview()->visible())
        follow(sliderValue);
}

void PlayerChapters::chooseChapter(int index)
{
    setCount(index);
    m_panel.mdGrid2()->setSelectedIndex(index);
}

void PlayerChapters::shiftChapterView()
{
    m_panel.sleepview()->hide();
    Control& view = *m_panel.chapterview();
    view.setVisible(!view.visible());
}

void PlayerChapters::jumpToRow(SoundPlayer& player, int row)
{
    if (row < 0 || row >= m_chapterArray.size())
        return;
    // Selected first, because setPlayerListChange() takes the new count from the list's selection.
    m_panel.mdGrid2()->setSelectedIndex(row);
    setPlayerListChange(player, m_chapterArray.at(row).start);
}

void PlayerChapters::setPlayerListChange(SoundPlayer& player, const QString& start)
{
    const std::optional<double> seconds = chapterStartSeconds(start);
    if (!seconds)
        return;
    setCount(m_panel.mdGrid2()->selectedIndex());
    // Whole seconds, the fraction cut.
    player.jumpTo(std::trunc(*seconds) * 1000.0);
    // This toggles, so it closes the view only if it was open. Coming last, it keeps
    // checkPlayerList() idle during the jump; at exactly a chapter's start that would pick the
    // chapter before.
    shiftChapterView();
}
