/*
 * Chooses built-in or feed pictures for programmes, list items and chapters. A chapter's web
 * picture travels as text: chapterIcon() packs a programme tag and the address into an image id,
 * and feedPictureRequest() unpacks it again. Both check the address with isFetchableUrl() and take
 * the built-in picture from programmePicture().
 */
#include "episodes/ProgrammeIcon.h"

#include "episodes/ChapterEntry.h"
#include "platform/HttpClient.h"

#include <QByteArray>

namespace {
const QString kDbdPic = QStringLiteral("qrc:/qt/qml/Corvane/icons/dbdPic.svg");
const QString kFiresidePic = QStringLiteral("qrc:/qt/qml/Corvane/icons/firesidePic.svg");
const QString kDbdTag = QStringLiteral("dbd");
const QString kFiresideTag = QStringLiteral("fir");

// Writing and reading an id share these options; standard base64 could put a '/' into the text.
constexpr auto kBase64 = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

QString programmePicture(const QString& tag)
{
    return tag == kDbdTag ? kDbdPic : kFiresidePic;
}
} // namespace

QString programmeIcon(const QString& maintitle)
{
    return maintitle == QStringLiteral("Daybreak Dispatch") ? kDbdPic : kFiresidePic;
}

QString listItemIcon(const QString& guid, const QString& maintitle)
{
    // Case and hyphen count: "DBD-20240304" decides by itself, "dbd-1" falls through to the title.
    if (guid.startsWith(u"DBD-"))
        return kDbdPic;
    if (guid.startsWith(u"FIR-"))
        return kFiresidePic;
    return programmeIcon(maintitle);
}

// The id is "<programme tag>/<the address in base64url>": the image layer
// decodes percent escapes in ids, base64url has none to lose.
QString chapterIcon(const ChapterEntry& chapter)
{
    const QUrl picture(chapter.myicon, QUrl::StrictMode);
    if (!isFetchableUrl(picture))
        return programmePicture(chapter.mybackupicon);
    // Any tag but "dbd" is written as "fir", so feedPictureRequest() knows it. With "dbd" and an
    // address starting "https:", the id starts "dbd/aHR0cHM6".
    const QString tag = chapter.mybackupicon == kDbdTag ? kDbdTag : kFiresideTag;
    return QStringLiteral("image://%1/%2/%3")
        .arg(feedPictureProvider, tag, QString::fromLatin1(picture.toEncoded().toBase64(kBase64)));
}

std::optional<FeedPictureRequest> feedPictureRequest(const QString& id)
{
    const qsizetype slash = id.indexOf(u'/');
    if (slash < 0)
        return std::nullopt;
    const QString tag = id.left(slash);
    if (tag != kDbdTag && tag != kFiresideTag)
        return std::nullopt;
    // Without the abort option the decoder skips foreign characters and could yield a different
    // address.
    const auto decoded = QByteArray::fromBase64Encoding(id.mid(slash + 1).toLatin1(),
                                                        kBase64 | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    const QUrl picture = QUrl::fromEncoded(*decoded, QUrl::StrictMode);
    // An id need not come from chapterIcon(), so its address is checked again.
    if (!isFetchableUrl(picture))
        return std::nullopt;
    return FeedPictureRequest{picture, programmePicture(tag)};
}
