#include "player/PlayerChapters.h"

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
    for (const ChapterEntry& c : m_chapterArray)
        rows.append(QVariantMap{{QStringLiteral("start"), c.start},
                                {QStringLiteral("startformatted"), c.startformatted},
                                {QStringLiteral("title"), c.title},
                                {QStringLiteral("description"), c.description},
                                {QStringLiteral("icon"), chapterIcon(c)}});
    m_panel.mdGrid2()->setRows(std::move(rows));
}

// The chapter follow-up is not built yet: this changes nothing.
void PlayerChapters::checkPlayerList() {}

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
    m_panel.mdGrid2()->setSelectedIndex(row);
    setPlayerListChange(player, m_chapterArray.at(row).start);
}

void PlayerChapters::setPlayerListChange(SoundPlayer& player, const QString& start)
{
    // An empty start is the beginning; whole seconds, the fraction cut.
    bool isNumber = true;
    const double seconds = start.trimmed().isEmpty() ? 0.0 : start.toDouble(&isNumber);
    if (!isNumber || seconds < 0)
        return;
    m_count = m_panel.mdGrid2()->selectedIndex();
    player.setCount(m_count);
    player.setPosition(std::trunc(seconds) * 1000.0);
    player.controls()->showOnly(player.controls()->pauseBtn());
    shiftChapterView();
}
