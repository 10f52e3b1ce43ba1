// A player on the stand-in for a missing sound device, stopped by SIGSTOP for
// 3 s and continued: the time it stood still is not heard.
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <vector>

namespace {

struct Reading
{
    qint64 atMs = 0;
    qint64 positionMs = 0;
};

TEST(SuspendDrill, AStoppedPlayerHearsNothingWhileStopped)
{
    constexpr qint64 kSoundMs = 4000;
    constexpr int kStopMs = 3000;
    QProcess player;
    player.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    player.start(QStringLiteral(PACED_PLAYER), {QString::number(kSoundMs / 1000)});
    ASSERT_TRUE(player.waitForStarted());
    std::vector<Reading> readings;
    qint64 endMs = -1;
    const auto readLines = [&] {
        while (player.canReadLine()) {
            const QList<QByteArray> fields = player.readLine().trimmed().split(' ');
            if (fields.value(0) == "end")
                endMs = fields.value(1).toLongLong();
            else if (fields.size() == 2)
                readings.push_back({fields[0].toLongLong(), fields[1].toLongLong()});
        }
    };
    ASSERT_TRUE(QTest::qWaitFor([&] {
        readLines();
        return !readings.empty() && readings.back().positionMs >= 1000;
    }, 10'000));
    ::kill(pid_t(player.processId()), SIGSTOP); // this child only, by its PID
    QTest::qWait(kStopMs);
    ::kill(pid_t(player.processId()), SIGCONT);
    ASSERT_TRUE(QTest::qWaitFor([&] {
        readLines();
        return endMs >= 0;
    }, 20'000));

    // The stop is the longest step between two readings; the player's own
    // clock measures it, so how fast this side noticed does not matter.
    ASSERT_GE(readings.size(), 2u);
    std::size_t gap = 1;
    for (std::size_t i = 2; i < readings.size(); ++i)
        if (readings[i].atMs - readings[i - 1].atMs > readings[gap].atMs - readings[gap - 1].atMs)
            gap = i;
    const Reading before = readings[gap - 1];
    ASSERT_GE(readings[gap].atMs - before.atMs, kStopMs);
    // From before the stop, the position moves by the time the player ran (at
    // least kStopMs less than its clock moved) and at most one request (46 ms)
    // more, read in whole milliseconds.
    for (std::size_t i = gap; i < readings.size(); ++i)
        EXPECT_LE(readings[i].positionMs - before.positionMs, readings[i].atMs - before.atMs - kStopMs + 60)
            << "the stop was heard, " << readings[i].atMs - before.atMs << " ms after the last reading before it";
    EXPECT_GE(endMs - readings.front().atMs, kSoundMs + kStopMs - 200) << "the end came early";
}

} // namespace
