#include "episodes/ProgrammeIcon.h"

#include "episodes/ChapterEntry.h"

namespace {
const QString kDbdPic = QStringLiteral("qrc:/qt/qml/Corvane/icons/dbdPic.svg");
const QString kFiresidePic = QStringLiteral("qrc:/qt/qml/Corvane/icons/firesidePic.svg");
} // namespace

QString programmeIcon(const QString& maintitle)
{
    return maintitle == QStringLiteral("Daybreak Dispatch") ? kDbdPic : kFiresidePic;
}

QString chapterIcon(const ChapterEntry& chapter)
{
    if (!chapter.myicon.isEmpty())
        return chapter.myicon;
    return chapter.mybackupicon == QStringLiteral("dbd") ? kDbdPic : kFiresidePic;
}
