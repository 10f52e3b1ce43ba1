/*
 * Checks what the feed picture provider hands to QML for good, oversized, malformed and missing
 * pictures. A loopback HTTP server offers one path per case; the fixture turns its address into a
 * chapter icon, asks the provider for that picture and waits for the response. An acceptable
 * picture comes back scaled, a refused one as the programme's built-in picture. The server also
 * counts the bytes it sends, which shows how early an endless body is dropped.
 */
#include "FeedPictureProvider.h"
#include "episodes/ChapterEntry.h"
#include "episodes/ProgrammeIcon.h"
#include "platform/qt/QtHttpClient.h"
#include "support/LoopbackServer.h"

#include <httplib.h>

#include <QBuffer>
#include <QQmlEngine>
#include <QQuickImageResponse>
#include <QQuickTextureFactory>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <string>

namespace {

const QString kDbdPic = QStringLiteral("qrc:/qt/qml/Corvane/icons/dbdPic.svg");
const QSize kRequested(40, 40);

std::string pngOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// The CRC-32 that PNG stores after a chunk. The register starts as all ones and is inverted at the
// end; a decoder would reject the patched header without a matching value.
quint32 crc32(const char* data, size_t size)
{
    quint32 crc = 0xffffffffU;
    for (size_t i = 0; i < size; ++i) {
        crc ^= quint8(data[i]);
        // 0U - (crc & 1U) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is mixed in only for a set bit, without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320U & (0U - (crc & 1U)));
    }
    return ~crc;
}

// Overwrites four existing bytes, highest first, as PNG stores its integers: 100000 is 0x000186A0
// and becomes 00 01 86 A0. The string must already reach at + 3.
void putBigEndian(std::string& bytes, size_t at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char((value >> (24 - 8 * i)) & 0xffU);
}

// A small, valid PNG whose header claims width x height pixels.
std::string pngDeclaring(quint32 width, quint32 height)
{
    std::string png = pngOf(QImage(1, 1, QImage::Format_RGB32));
    // Signature (8), IHDR length (4), "IHDR" (4), width, height, ..., CRC over type and data.
    putBigEndian(png, 16, width);
    putBigEndian(png, 20, height);
    // The CRC comes last because it covers both patched fields: 4 type bytes and 13 data bytes
    // from offset 12, which ends at 29, where the CRC itself is stored.
    putBigEndian(png, 29, crc32(png.data() + 12, 17));
    return png;
}

// Serves pictures, and bodies no picture should be, counting what leaves for the client.
class FeedPictureServer
{
public:
    // Both are atomic because httplib answers on its own threads while the test reads them. They
    // are declared before the server, so they outlive it on destruction.
    std::atomic<qint64> sent = 0;
    std::atomic<bool> bodyEnded = false;

    LoopbackServer server{[this](httplib::Server& http) {
        http.Get("/small.png", [](const httplib::Request&, httplib::Response& res) {
            QImage red(64, 48, QImage::Format_RGB32);
            red.fill(Qt::red);
            res.set_content(pngOf(red), "image/png");
        });
        http.Get("/giant.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(pngDeclaring(100'000, 100'000), "image/png");
        });
        // 25 million pixels in a few kilobytes: under the byte cap, over the pixel cap.
        http.Get("/large.png", [](const httplib::Request&, httplib::Response& res) {
            QImage mono(5000, 5000, QImage::Format_Mono);
            mono.fill(1);
            res.set_content(pngOf(mono), "image/png");
        });
        http.Get("/drawing.svg", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40"><rect width="40" height="40" fill="red"/></svg>)",
                            "image/svg+xml");
        });
        // 3 GB, announced.
        http.Get("/huge-with-length.png", [this](const httplib::Request&, httplib::Response& res) {
            // size_t(3) keeps the shift from overflowing an int: the announced length is
            // 3,221,225,472 bytes, sent 64 KiB per call.
            res.set_content_provider(size_t(3) << 30, "image/png", [this](size_t, size_t, httplib::DataSink& sink) {
                return endless(sink);
            });
        });
        http.Get("/huge-without-length.png", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("image/png", [this](size_t, httplib::DataSink& sink) { return endless(sink); });
        });
        http.Get("/stall.png", [this](const httplib::Request&, httplib::Response&) { server.stall(); });
    }};

private:
    // Sends one chunk per call. Returning true keeps the body going; false, after a failed write,
    // ends it. Only written chunks are counted.
    bool endless(httplib::DataSink& sink)
    {
        const std::string chunk(64 * 1024, '\x89');
        if (sink.write(chunk.data(), chunk.size())) {
            sent += qint64(chunk.size());
            return true;
        }
        bodyEnded = true; // the client closed the connection
        return false;
    }
};

class FeedPictureTest : public ::testing::Test
{
protected:
    static HttpClientSettings settings()
    {
        HttpClientSettings s;
        // Silence ends a request soon; a body that keeps coming is stopped by the cap alone.
        s.transferTimeoutMs = 300;
        // Twelve times the 5 s that serve waits, so this deadline cannot be what ends a request in
        // a passing test.
        s.deadlineMs = 60'000;
        return s;
    }

    // What the provider serves for a chapter picture at `address`.
    QImage serve(const QString& address)
    {
        const QString icon = chapterIcon(ChapterEntry{.myicon = address, .mybackupicon = QStringLiteral("dbd")});
        const QString prefix = QStringLiteral("image://feedpicture/");
        // EXPECT, not ASSERT, because an ASSERT cannot leave a function that returns a value.
        EXPECT_TRUE(icon.startsWith(prefix)) << icon.toStdString();
        // The provider receives just the part after the prefix, as the QML engine would pass it.
        // The caller owns the response.
        std::unique_ptr<QQuickImageResponse> response(provider.requestImageResponse(icon.mid(prefix.size()), kRequested));
        // Told on the decoding thread.
        std::atomic<bool> finished = false;
        // With no context object the lambda runs directly on the emitting thread, so it does no
        // more than set an atomic flag.
        QObject::connect(response.get(), &QQuickImageResponse::finished, [&finished] { finished = true; });
        EXPECT_TRUE(QTest::qWaitFor([&] { return finished.load(); }, 5000));
        std::unique_ptr<QQuickTextureFactory> texture(response->textureFactory());
        // No texture gives a null image, which fails the size and equality checks of the callers.
        return texture ? texture->image() : QImage();
    }

    // The provider holds on to the client and the engine, so it is declared last and destroyed
    // first.
    FeedPictureServer pictures;
    QtHttpClient http{settings()};
    QQmlEngine engine;
    FeedPictureProvider provider{http, engine};
};

TEST_F(FeedPictureTest, ASmallPictureIsShownAtTheRequestedSize)
{
    const QImage image = serve(pictures.server.url(QStringLiteral("/small.png")).toString());
    // 64 x 48 fitted into 40 x 40 keeps its shape: 40 / 64 = 0.625, and 48 x 0.625 = 30.
    ASSERT_EQ(image.size(), QSize(40, 30));
    EXPECT_EQ(image.pixelColor(20, 15), QColor(Qt::red));
}

TEST_F(FeedPictureTest, ARefusedPictureShowsTheProgrammePicture)
{
    const QImage programme = builtInPicture(kDbdPic, kRequested);
    // Two null images compare equal, so without this check a provider that served nothing would
    // pass every case.
    ASSERT_FALSE(programme.isNull());
    const struct
    {
        const char* path;
        const char* why;
    } cases[] = {
        {"/huge-with-length.png", "3 GB announced: over the byte cap"},
        {"/huge-without-length.png", "an endless body: over the byte cap"},
        {"/giant.png", "100000 x 100000 declared: over the pixel cap"},
        {"/large.png", "5000 x 5000: over the pixel cap"},
        {"/drawing.svg", "not a raster picture"},
        {"/missing.png", "404"},
        {"/stall.png", "silence: the time-outs"},
    };
    for (const auto& c : cases) {
        const QImage image = serve(pictures.server.url(QString::fromLatin1(c.path)).toString());
        EXPECT_EQ(image, programme) << c.why;
    }
}

TEST_F(FeedPictureTest, AHugeBodyIsAbandonedAfterLittleOfItIsRead)
{
    for (const char* path : {"/huge-with-length.png", "/huge-without-length.png"}) {
        // Both paths share one server, so the counters start afresh for each. Waiting for
        // bodyEnded before reading sent means the count has stopped growing.
        pictures.sent = 0;
        pictures.bodyEnded = false;
        static_cast<void>(serve(pictures.server.url(QString::fromLatin1(path)).toString()));
        EXPECT_TRUE(QTest::qWaitFor([&] { return pictures.bodyEnded.load(); }, 5000)) << path << ": the connection closes";
        // The cap (2 MiB) plus what the socket buffers of both ends hold.
        EXPECT_LT(pictures.sent.load(), 24 << 20) << path;
    }
}

} // namespace
