#pragma once

#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

// One demo member from the publisher's settings file (tools/demo-publisher/publisher.ini).
struct DemoMember
{
    QString login;
    QString password;
    QString subscriptions;
};

// A single test clip of the stepped test tone, made by episode-maker --clip.
struct TestClip
{
    double seconds = 10.0;
    int sampleRate = 44100;
    int channels = 2;
    int chapters = 3;
    bool noiseSubstitution = false; // off: decoding after a seek is exact
    bool indexAtFront = true;       // off: the index (moov) after the audio
    bool fragmented = false;        // an index without samples, then fragments
    int coverBytes = 0;             // a picture of this size inside the index
    bool zeroLength = false;        // headers that say the length is 0

    // The clip's file name: the same clip always has the same name.
    [[nodiscard]] QString fileName() const;
};

// The demo publisher as a child process of a test, on free loopback ports.
// The first instance in a test program makes the small test episodes (once;
// cached under the build tree as test-episodes/). Cheap enough to start per
// test suite. Destroying it stops the process.
class DemoPublisher
{
public:
    enum class Failure { None, NoEpisodes, NotStarted, NoAddresses };

    explicit DemoPublisher(const QStringList& extraArguments = {});
    ~DemoPublisher();
    DemoPublisher(const DemoPublisher&) = delete;
    DemoPublisher& operator=(const DemoPublisher&) = delete;

    [[nodiscard]] Failure failure() const { return m_failure; }
    [[nodiscard]] bool isRunning() const { return m_failure == Failure::None; }
    // "http://127.0.0.1:PORT"
    [[nodiscard]] QString feedBase() const { return m_feedBase; }
    [[nodiscard]] QString memberBase() const { return m_memberBase; }
    [[nodiscard]] QString audioUrl(const QString& fileName) const;

    // The log lines since the start or the last clear: "TIME METHOD TARGET STATUS SERVER".
    [[nodiscard]] QStringList requestLog() const;
    void clearRequestLog() const;

    // The data directory with the test episodes, made on first use; empty when that failed.
    [[nodiscard]] static QString dataDir();
    // Makes the clip in the data directory's audio/ (once) and returns its file name; empty on failure.
    [[nodiscard]] static QString clip(const TestClip& wanted);
    [[nodiscard]] static QString settingsFile();
    [[nodiscard]] static QList<DemoMember> members();

private:
    QProcess m_process;
    Failure m_failure = Failure::None;
    QString m_feedBase;
    QString m_memberBase;
};
