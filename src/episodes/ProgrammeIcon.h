#pragma once

#include <QString>

struct ChapterEntry;

// The picture of a programme by its title: "Daybreak Dispatch" has its own,
// every other programme shows the "Fireside" picture.
[[nodiscard]] QString programmeIcon(const QString& maintitle);
// A chapter's own picture, or its programme's picture when it has none.
[[nodiscard]] QString chapterIcon(const ChapterEntry& chapter);
