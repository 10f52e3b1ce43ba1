#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

struct FeedPictureLimits
{
    // A chapter picture is a thumbnail; a body beyond this is abandoned unread.
    qint64 maxBytes = 2 * 1024 * 1024;
    // Pixels a picture may declare (4096 x 4096, 64 MiB decoded); checked before decoding.
    qint64 maxPixels = qint64(4096) * 4096;
};

// Decodes a fetched picture at the requested size (an invalid size keeps its
// own). Null when the body is not a PNG, JPEG or GIF, declares more pixels
// than allowed or does not decode: no other format is read, an SVG could
// name files to load.
[[nodiscard]] QImage decodeFeedPicture(const QByteArray& body, const QSize& requested, const FeedPictureLimits& limits);

// A built-in picture (a qrc: address) at the requested size.
[[nodiscard]] QImage builtInPicture(const QString& qrcAddress, const QSize& requested);
