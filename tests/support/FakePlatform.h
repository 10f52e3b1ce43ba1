#pragma once

#include "platform/Platform.h"
#include "platform/doubles/FakeAudioFileProbe.h"
#include "platform/doubles/FakeAudioSource.h"
#include "platform/doubles/FakeBrowser.h"
#include "platform/doubles/FakeDeviceServices.h"
#include "platform/doubles/FakeDownloader.h"
#include "platform/doubles/FakeHttpClient.h"
#include "platform/doubles/FakeMailComposer.h"
#include "platform/doubles/FakeScreen.h"
#include "platform/doubles/FakeSecureStore.h"
#include "platform/doubles/FakeTimeStretcher.h"
#include "platform/doubles/VirtualClock.h"
#include "platform/doubles/VirtualSink.h"
#include "platform/qt/QtSqlDatabase.h"
#include "support/TempAppStorage.h"

// Every double of the platform layer, on one virtual clock, ready to hand to
// the app. The storage directory is a real temporary one, so the
// database is real SQLite and downloaded files are real files.
struct FakePlatform
{
    FakePlatform() = default;
    // The doubles at another moment of the wall clock.
    explicit FakePlatform(qint64 epochMs) : clock(epochMs) {}

    VirtualClock clock;
    FakeHttpClient http;
    FakeDownloader downloader;
    TempAppStorage storage;
    FakeScreen screen;
    FakeSecureStore secureStore{clock};
    FakeDeviceServices device;
    FakeMailComposer mail;
    FakeBrowser browser;
    FakeAudioSourceFactory audioSources;
    VirtualSink audioOutput{clock};
    FakeTimeStretcherFactory stretchers;
    FakeAudioFileProbe audioProbe;
    int quitRequests = 0;
    // The same doubles on another screen, such as one that follows a real window.
    [[nodiscard]] Platform on(Screen& other)
    {
        return {clock,       http,       downloader, storage, other,
                secureStore, device,     mail,       browser, audioSources,
                audioOutput, stretchers, &QtSqlDatabase::open, [this] { ++quitRequests; },
                audioProbe};
    }
    Platform platform = on(screen);
};
