#include "app/CORVANE_Radio_a.h"
#include "platform/Platform.h"
#include "platform/qt/FfmpegAudioSourceFactory.h"
#include "platform/qt/QtDownloader.h"
#include "platform/qt/QtHttpClient.h"
#include "platform/qt/QtSqlDatabase.h"
#include "support/DemoPublisher.h"
#include "support/FakePlatform.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Today's episode from the demo publisher, end to end: the play button, the
// lookup, the panel as the load starts, sound through the output, and the reset
// at the end. The network is real; the sound runs on the virtual clock.
TEST(PlayerAgainstTheDemoPublisher, TodaysEpisodePlaysToItsEndAndThePanelResets)
{
    DemoPublisher publisher;
    ASSERT_TRUE(publisher.isRunning()) << int(publisher.failure());

    FakePlatform fakes;
    QtHttpClient http;
    QtDownloader downloader;
    QTemporaryDir cache;
    FfmpegAudioSourceFactory sources(downloader, fakes.clock, cache.path(), fakes.storage.directory());
    Platform platform{fakes.clock, http, downloader, fakes.storage, fakes.screen, fakes.secureStore, fakes.device,
                      fakes.mail, fakes.browser, sources, fakes.audioOutput, fakes.stretchers, &QtSqlDatabase::open, [] {},
                      fakes.audioProbe};
    Config config;
    config.feedServerBase = publisher.feedBase();
    config.memberServerBase = publisher.memberBase();
    CORVANE_Radio_a radio(platform, config);
    radio.init();

    // Runs the network and the sound's clock together until the condition holds.
    const auto runUntil = [&](const std::function<bool()>& done, int limitMs) {
        QElapsedTimer wall;
        wall.start();
        while (!done() && wall.elapsed() < limitMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            fakes.clock.advance(100);
        }
        return done();
    };

    ASSERT_TRUE(runUntil([&] { return radio.today()->playTodayButton()->visible(); }, 10000));
    radio.pressPlayToday();
    radio.playToday();
    ASSERT_TRUE(runUntil([&] { return radio.shell()->playerview()->visible(); }, 10000)) << "the panel shows with the load";
    EXPECT_EQ(radio.playerPanel()->tit()->text(), QStringLiteral("Daybreak Dispatch"));
    ASSERT_TRUE(runUntil([&] { return radio.playerPanel()->barMenu()->visible(); }, 15000)) << "loadcomplete";
    EXPECT_TRUE(radio.player()->playing());

    ASSERT_TRUE(runUntil([&] { return !radio.shell()->playerview()->visible(); }, 60000)) << "the end resets the panel";
    EXPECT_GT(fakes.audioOutput.framesConsumed(), 44100) << "the episode was heard";
    EXPECT_EQ(radio.player()->elapse(), QStringLiteral("00:00"));
    EXPECT_FALSE(radio.today()->buttonback()->visible()) << "the return to the screens clears the highlight";
    EXPECT_TRUE(radio.shell()->but3()->selected());
}

} // namespace
