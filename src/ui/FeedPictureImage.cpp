/*
 * Both functions set the scaled size on a QImageReader before read(), and report failure as a null
 * QImage that the caller has to test for.
 */
#include "FeedPictureImage.h"

#include <QBuffer>
#include <QImageReader>
#include <QUrl>

namespace {

void scaleTo(QImageReader& reader, const QSize& declared, const QSize& requested)
{
    // A size with a side of zero or less leaves the reader unscaled; 400 x 200 asked at 100 x 100
    // gives 100 x 50.
    if (requested.width() > 0 && requested.height() > 0)
        reader.setScaledSize(declared.scaled(requested, Qt::KeepAspectRatio));
}

} // namespace

QImage decodeFeedPicture(const QByteArray& body, const QSize& requested, const FeedPictureLimits& limits)
{
    QBuffer buffer;
    buffer.setData(body);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    if (format != "png" && format != "jpeg" && format != "gif")
        return {};
    const QSize declared = reader.size();
    // Multiplied in 64 bits, as 65536 x 65536 would overflow an int.
    if (!declared.isValid() || qint64(declared.width()) * declared.height() > limits.maxPixels)
        return {};
    scaleTo(reader, declared, requested);
    return reader.read();
}

QImage builtInPicture(const QString& qrcAddress, const QSize& requested)
{
    QImageReader reader(u':' + QUrl(qrcAddress).path());
    scaleTo(reader, reader.size(), requested);
    return reader.read();
}
