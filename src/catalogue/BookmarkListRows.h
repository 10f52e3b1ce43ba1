#pragma once

#include "player/Heard.h"
#include "storage/BookmarkEntry.h"

#include <QHash>

#include <QList>
#include <QStringList>
#include <QVariantList>

// The roles of a row of the downloaded list, the keys of each row below.
[[nodiscard]] QStringList bookmarkListRoles();
// The rows of the downloaded list, one finished map per bookmark in its order:
// the stored fields the row passes on (id, guid, title, maintitle,
// pubDateFormatted, durationFormatted, description: what a filter searches) and what the row shows, worked out once
// as the row is made: myTitle, shownTitle, mypubDateFormatted, icon,
// locallabel, what was heard of it (heardText, heardShare: `heard` by GUID), the names a screen reader reads (rowName, playName,
// deleteName) and the row's font sizes promptFont, bodyFont and downloadFont (PromptFont, BodyFont and DownloadFont of the row)
// for a screen this many pixels high.
[[nodiscard]] QVariantList bookmarkListRows(const QList<BookmarkEntry>& bookmarks, const QHash<QString, Heard>& heard,
                                             int screenHeight);
