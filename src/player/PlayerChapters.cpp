#include "player/PlayerChapters.h"

#include "controls/PlayerPanelControls.h"
#include "episodes/ProgrammeIcon.h"

#include <QVariantMap>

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

// The chapter follow-up and the chapter view are not built yet: these change nothing.
void PlayerChapters::checkPlayerList() {}
void PlayerChapters::shiftChapterView() {}
