#pragma once

#include "platform/Database.h"

#include <functional>

class AppStorage;
class AudioFileProbe;
class AudioOutput;
class AudioSourceFactory;
class Browser;
class Clock;
class DeviceServices;
class Downloader;
class HttpClient;
class MailComposer;
class Screen;
class SecureStore;
class TimeStretcherFactory;

// The runtime services the logic uses, built by the composition root (the Qt
// implementations) or by a test (the doubles). The logic holds references
// only; whoever builds this keeps the services alive longer than the app.
struct Platform
{
    Clock& clock;
    HttpClient& http;
    Downloader& downloader;
    AppStorage& storage;
    Screen& screen;
    SecureStore& secureStore;
    DeviceServices& device;
    MailComposer& mail;
    Browser& browser;
    AudioSourceFactory& audioSources;
    AudioOutput& audioOutput;
    TimeStretcherFactory& stretchers;
    DatabaseOpener openDatabase;
    // Ends the application (the sleep timer and the end of a broadcast).
    std::function<void()> quit;
    // What a downloaded episode's file tells of itself.
    AudioFileProbe& audioProbe;
};
