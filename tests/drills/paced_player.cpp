// Plays N seconds of silence on the stand-in for a missing sound device and
// prints, every 50 ms, "<monotonic ms> <position ms>", then "end <monotonic ms>".
// The suspend drill stops and continues it from outside.
#include "platform/qt/QtClock.h"
#include "platform/qt/RealTimeSink.h"

#include <QCoreApplication>
#include <QTextStream>

#include <algorithm>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const qint64 frames = qint64(app.arguments().value(1).toDouble() * kAudioFrameRate);
    QtClock clock;
    RealTimeSink sink(clock);
    QTextStream out(stdout);
    qint64 read = 0;
    std::unique_ptr<AudioChannel> channel;
    channel = sink.start(
        [&](std::span<float> frame) {
            const qint64 count = std::min<qint64>(frames - read, qint64(frame.size()) / kAudioChannels);
            std::fill(frame.begin(), frame.begin() + count * kAudioChannels, 0.0f);
            read += count;
            return AudioRead{count, read >= frames};
        },
        [&] {
            out << "end " << clock.monotonicMs() << Qt::endl;
            app.quit();
        });
    const auto report = clock.createTimer(true, [&] { out << clock.monotonicMs() << ' ' << qint64(channel->position().ms()) << Qt::endl; });
    report->start(50);
    return app.exec();
}
