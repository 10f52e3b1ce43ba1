#pragma once

#include <QString>
#include <QUrl>

#include <optional>

struct ChapterEntry;

// The picture of a programme by its title: "Daybreak Dispatch" has its own,
// every other programme shows the "Fireside" picture.
[[nodiscard]] QString programmeIcon(const QString& maintitle);
// The programme's picture of a list item. The item names its programme in
// its GUID ("DBD-20240304", "FIR-20240301"), which a list that mixes the
// programmes (the archive) cannot do in its channel; an item whose GUID names
// none takes its channel's programme.
[[nodiscard]] QString listItemIcon(const QString& guid, const QString& maintitle);
// What a chapter row shows: its own picture through the feed picture loader
// when the feed gave a web address, its programme's picture otherwise. No
// other address (a file, a relative path) ever reaches an image loader.
[[nodiscard]] QString chapterIcon(const ChapterEntry& chapter);

// The image provider that loads feed pictures under their caps.
inline const QString feedPictureProvider = QStringLiteral("feedpicture");

// A picture request as the feed picture loader receives it: the picture's
// address, and the programme picture shown when it is refused.
struct FeedPictureRequest
{
    QUrl picture;          // always a web address
    QString fallbackIcon;  // a qrc: address of a built-in picture
};
// Reads the id of an address made by chapterIcon(); nullopt for any other id.
[[nodiscard]] std::optional<FeedPictureRequest> feedPictureRequest(const QString& id);
