/*
 * Follows a chapter's picture address through a round trip. chapterIcon takes a feed address with
 * a backup programme name and returns an icon address: the bundled programme icon for a refused
 * address, or one that carries the web address inside it. feedPictureRequest decodes that second
 * form back into the original address and the icon to fall back on.
 */
#include "episodes/ChapterEntry.h"
#include "episodes/ProgrammeIcon.h"

#include <QByteArray>
#include <gtest/gtest.h>

namespace {

const QString kDbdPic = QStringLiteral("qrc:/qt/qml/Corvane/icons/dbdPic.svg");

TEST(FeedPictureAddress, OnlyWebAddressesReachTheLoader)
{
    const QString programme = QStringLiteral("qrc:/qt/qml/Corvane/icons/firesidePic.svg");
    for (const char* refused : {"file:///dev/zero", "/dev/zero", "pic.png", "../pic.png", "", "data:image/png;base64,iVBO",
                                "ftp://127.0.0.1/a.png", "http:///a.png", "qrc:/qt/qml/Corvane/Main.qml"}) {
        EXPECT_EQ(chapterIcon(ChapterEntry{.myicon = QString::fromLatin1(refused), .mybackupicon = QStringLiteral("fir")}),
                  programme)
            << refused;
    }
    for (const char* web : {"http://127.0.0.1:8390/images/c1.png", "https://pics.example/a%20b.jpg?size=40&x=~#f"}) {
        const QString icon = chapterIcon(ChapterEntry{.myicon = QString::fromLatin1(web), .mybackupicon = QStringLiteral("dbd")});
        // section from field 3 drops the scheme, the empty part and the host, leaving an id of
        // programme name, slash and URL-safe base64.
        const auto request = feedPictureRequest(icon.section(u'/', 3));
        ASSERT_TRUE(request) << icon.toStdString();
        EXPECT_EQ(request->picture, QUrl(QString::fromLatin1(web))) << web;
        EXPECT_EQ(request->fallbackIcon, kDbdPic);
    }
    // An id naming another scheme is not fetched either.
    const QString fileId = QStringLiteral("fir/") + QString::fromLatin1(QByteArray("file:///dev/zero").toBase64(QByteArray::Base64UrlEncoding));
    EXPECT_FALSE(feedPictureRequest(fileId));
    EXPECT_FALSE(feedPictureRequest(QStringLiteral("fir/not base64")));
}

} // namespace
