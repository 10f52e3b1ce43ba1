#pragma once

#include "episodes/FeedChapter.h"
#include "episodes/PodcastRecord.h"
#include "storage/BookmarkRow.h"

#include <QList>
#include <QString>

class XmlNode;

// Every <chapter> under the item's <chapters>, in feed order, however many
// there are: whether they make a chapter list is the caller's test.
[[nodiscard]] QList<FeedChapter> feedChapters(const XmlNode& item);

// A record from a feed item of the today feed, with the today chapter strings.
// `channel` gives the programme name. The today holder passes an empty
// forceDownload, since it carries none.
[[nodiscard]] PodcastRecord recordFromTodayItem(const XmlNode& channel, const XmlNode& item,
                                                const QString& forceDownload);

// A record from the item of a lookup answer, with the lookup chapter strings.
[[nodiscard]] PodcastRecord recordFromLookupItem(const XmlNode& channel, const XmlNode& item,
                                                 const QString& forceDownload);

// A record for playing a downloaded episode: no feed chapters, no chapter
// pictures, no creation date, never a forced download.
[[nodiscard]] PodcastRecord recordFromBookmark(const BookmarkRow& row);

// The row that stores a downloaded episode; the texts shown again later are
// stripped with replace_forbidden, addresses and times go in unchanged.
[[nodiscard]] BookmarkRow bookmarkFromRecord(const PodcastRecord& record);
