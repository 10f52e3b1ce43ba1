// The FFmpeg probe of a downloaded episode's file: the length its container
// gives, and nothing for a file that is not audio.
#include "platform/qt/FfmpegAudioProbe.h"
#include "support/DemoPublisher.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(FfmpegAudioProbe, GivesTheLengthOfAudioAndNothingForAnythingElse)
{
    FfmpegAudioProbe probe;
    // The clips other tests use too: the index before the audio, and after it.
    for (const TestClip& clip : {TestClip{}, TestClip{.seconds = 6.0, .indexAtFront = false}}) {
        SCOPED_TRACE(clip.seconds);
        const QString name = DemoPublisher::clip(clip);
        ASSERT_FALSE(name.isEmpty());
        const auto length = probe.soundLength(QDir(DemoPublisher::dataDir()).filePath(QStringLiteral("audio/") + name));
        ASSERT_TRUE(length);
        // The container's length, the encoder's priming not counted: within a frame of AAC.
        EXPECT_NEAR(double(length->count()), clip.seconds * kAudioFrameRate, 1024);
    }

    QTemporaryDir dir;
    const QString page = dir.filePath(QStringLiteral("page.mp4"));
    writeFile(page, "<html><body>Not found</body></html>");
    EXPECT_FALSE(probe.soundLength(page));
    EXPECT_FALSE(probe.soundLength(dir.filePath(QStringLiteral("missing.mp4"))));
    EXPECT_FALSE(probe.soundLength(QString()));
}

} // namespace
