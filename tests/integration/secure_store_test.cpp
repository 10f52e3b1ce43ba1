#include "platform/qt/QtSecureStore.h"
#include "support/PrivateSessionBus.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace std::chrono_literals;

// Readable statuses in failure messages (found by argument-dependent lookup).
static void PrintTo(SecureStoreStatus status, std::ostream* out)
{
    constexpr const char* names[] = {"Ok", "NotFound", "Unavailable", "TimedOut", "Failed"};
    *out << names[int(status)];
}

namespace {

// GLib keeps the first session bus a process connects to for the rest of its
// life, and ends the process when that bus goes away: each case therefore needs
// a process of its own. CTest runs every case alone; when several are run at
// once, each one runs again, alone, in a child process.
bool runInChild()
{
    const auto* unit = ::testing::UnitTest::GetInstance();
    if (unit->test_to_run_count() == 1)
        return false;
    const auto* test = unit->current_test_info();
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
        {QStringLiteral("--gtest_filter=%1.%2").arg(QString::fromUtf8(test->test_suite_name()), QString::fromUtf8(test->name()))});
    const bool finished = child.waitForFinished(60'000);
    EXPECT_TRUE(finished && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0)
        << child.readAll().toStdString();
    return true;
}

struct ReadAnswer
{
    SecureStoreStatus status;
    QByteArray value;
};

// Runs the event loop until the answer comes; nullopt if none came at all
// (the store's own time-out is far shorter than this guard).
template <typename Answer, typename Start>
std::optional<Answer> await(Start start)
{
    std::optional<Answer> answer;
    QEventLoop loop;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    guard.start(15s);
    start([&](Answer got) {
        answer = std::move(got);
        loop.quit();
    });
    if (!answer)
        loop.exec();
    return answer;
}

std::optional<ReadAnswer> readNow(SecureStore& store, const QString& key)
{
    return await<ReadAnswer>([&](auto done) {
        store.read(key, [done](SecureStoreStatus status, const QByteArray& value) { done({status, value}); });
    });
}

std::optional<SecureStoreStatus> writeNow(SecureStore& store, const QString& key, const QByteArray& value)
{
    return await<SecureStoreStatus>([&](auto done) { store.write(key, value, done); });
}

std::optional<SecureStoreStatus> removeNow(SecureStore& store, const QString& key)
{
    return await<SecureStoreStatus>([&](auto done) { store.remove(key, done); });
}

// Every file under dir holding the secret as it is or base64-encoded.
QStringList filesHolding(const QString& dir, const QByteArray& secret)
{
    QStringList found;
    QDirIterator files(dir, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray content = file.readAll();
        if (content.contains(secret) || content.contains(secret.toBase64()))
            found.append(file.fileName());
    }
    return found;
}

QByteArray uniqueSecret()
{
    return "corvane-secret-" + QByteArray::number(QRandomGenerator::global()->generate64(), 36) + "-p\xc3\xa4ss";
}

// A process with nothing of the outer session: its own HOME and runtime
// directory, no display, no session bus until a case sets one.
class SecureStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_delegated = runInChild();
        if (m_delegated)
            return;
        ASSERT_TRUE(m_home.isValid() && m_runtime.isValid());
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("XDG_DATA_HOME", (m_home.path() + QStringLiteral("/.local/share")).toUtf8());
        qputenv("XDG_CONFIG_HOME", (m_home.path() + QStringLiteral("/.config")).toUtf8());
        qputenv("XDG_CACHE_HOME", (m_home.path() + QStringLiteral("/.cache")).toUtf8());
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toUtf8());
        for (const char* name : {"DBUS_SESSION_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION"})
            qunsetenv(name);
    }

    // True in the process that had the case run in a child: nothing is left to do here.
    [[nodiscard]] bool delegatedToChild() const { return m_delegated; }
    [[nodiscard]] QString service() const { return QStringLiteral("CORVANE Radio test"); }

    bool m_delegated = false;

    QTemporaryDir m_home;
    QTemporaryDir m_runtime;
    PrivateSessionBus m_bus;
};

class SecureStoreOnKeyring : public SecureStoreTest
{
protected:
    void SetUp() override
    {
        SecureStoreTest::SetUp();
        if (delegatedToChild() || HasFatalFailure())
            return;
        ASSERT_TRUE(m_bus.start());
        ASSERT_TRUE(m_bus.startKeyring(m_home.path(), "keyring-password"));
        m_bus.useInThisProcess();
    }
};

TEST_F(SecureStoreOnKeyring, WriteReadRemoveRoundTrip)
{
    if (delegatedToChild())
        return;
    QtSecureStore store(service());
    const QByteArray secret = uniqueSecret();

    bool answeredInsideTheCall = false;
    store.write(QStringLiteral("pword"), secret, [&](SecureStoreStatus) { answeredInsideTheCall = true; });
    EXPECT_FALSE(answeredInsideTheCall);

    EXPECT_EQ(writeNow(store, QStringLiteral("uname"), "member@example.org"), SecureStoreStatus::Ok);
    EXPECT_EQ(writeNow(store, QStringLiteral("pword"), secret), SecureStoreStatus::Ok);
    const auto read = readNow(store, QStringLiteral("pword"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->status, SecureStoreStatus::Ok);
    EXPECT_EQ(read->value, secret);
    EXPECT_EQ(readNow(store, QStringLiteral("uname")).value().value, "member@example.org");

    // The keyring keeps it encrypted: nowhere in the clear.
    EXPECT_EQ(filesHolding(m_home.path(), secret), QStringList());

    EXPECT_EQ(removeNow(store, QStringLiteral("pword")), SecureStoreStatus::Ok);
    EXPECT_EQ(readNow(store, QStringLiteral("pword")).value().status, SecureStoreStatus::NotFound);
    EXPECT_EQ(readNow(store, QStringLiteral("uname")).value().status, SecureStoreStatus::Ok);
}

TEST_F(SecureStoreOnKeyring, MissingItemReadsAsNotFoundAndRemovesAsOk)
{
    if (delegatedToChild())
        return;
    QtSecureStore store(service());
    const auto read = readNow(store, QStringLiteral("never-written"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->status, SecureStoreStatus::NotFound);
    EXPECT_TRUE(read->value.isEmpty());
    EXPECT_EQ(removeNow(store, QStringLiteral("never-written")), SecureStoreStatus::Ok);
}

TEST_F(SecureStoreOnKeyring, LockedKeyringReadsAsNotFoundAndRefusesWrites)
{
    if (delegatedToChild())
        return;
    QtSecureStore store(service());
    ASSERT_EQ(writeNow(store, QStringLiteral("uname"), "member@example.org"), SecureStoreStatus::Ok);

    QDBusConnection bus = QDBusConnection::connectToBus(m_bus.address(), QStringLiteral("locker"));
    QDBusMessage lock = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.secrets"),
        QStringLiteral("/org/freedesktop/secrets"), QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("Lock"));
    lock << QVariant::fromValue(QList<QDBusObjectPath>{QDBusObjectPath(QStringLiteral("/org/freedesktop/secrets/collection/login"))});
    ASSERT_EQ(bus.call(lock).type(), QDBusMessage::ReplyMessage);

    // The store cannot tell a locked keyring from a missing item on a read.
    EXPECT_EQ(readNow(store, QStringLiteral("uname")).value().status, SecureStoreStatus::NotFound);
    EXPECT_EQ(writeNow(store, QStringLiteral("uname"), "other@example.org"), SecureStoreStatus::Unavailable);
    // A removal claims success and leaves the locked item where it was.
    qDBusRegisterMetaType<QMap<QString, QString>>();
    EXPECT_EQ(removeNow(store, QStringLiteral("uname")), SecureStoreStatus::Ok);
    QDBusMessage search = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.secrets"),
        QStringLiteral("/org/freedesktop/secrets"), QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("SearchItems"));
    search << QVariant::fromValue(QMap<QString, QString>{{QStringLiteral("user"), QStringLiteral("uname")}, {QStringLiteral("server"), service()}});
    const QDBusMessage found = bus.call(search);
    ASSERT_EQ(found.type(), QDBusMessage::ReplyMessage);
    ASSERT_EQ(found.arguments().size(), 2);
    EXPECT_EQ(qdbus_cast<QList<QDBusObjectPath>>(found.arguments().at(1)).size(), 1); // the locked matches
}

// A keyring that stops answering (frozen, or waiting on a prompt nobody sees)
// and comes back later.
TEST_F(SecureStoreOnKeyring, KeyringThatStopsAnsweringTimesOutAndItsLateAnswerIsIgnored)
{
    if (delegatedToChild())
        return;
    QtSecureStore store(service(), 500ms);
    ASSERT_EQ(writeNow(store, QStringLiteral("uname"), "member@example.org"), SecureStoreStatus::Ok);
    ASSERT_TRUE(m_bus.setKeyringPaused(true));

    std::vector<SecureStoreStatus> first;
    std::vector<SecureStoreStatus> second;
    store.read(QStringLiteral("uname"), [&](SecureStoreStatus status, const QByteArray&) { first.push_back(status); });
    // Made while the first waits, so it is still due when the first times out;
    // it then waits behind the first's job, which keeps the keychain busy.
    const auto secondAnswer = await<SecureStoreStatus>([&](auto done) {
        QTimer::singleShot(250ms, [&, done] {
            store.write(QStringLiteral("pword"), "never stored", [&, done](SecureStoreStatus status) {
                second.push_back(status);
                done(status);
            });
        });
    });
    EXPECT_EQ(first, std::vector{SecureStoreStatus::TimedOut});
    EXPECT_EQ(secondAnswer, SecureStoreStatus::TimedOut);

    // The first job now ends with a real answer, which is not passed on; the
    // timed-out write was never started, and the store serves requests again.
    ASSERT_TRUE(m_bus.setKeyringPaused(false));
    EXPECT_EQ(readNow(store, QStringLiteral("pword")).value().status, SecureStoreStatus::NotFound);
    EXPECT_EQ(readNow(store, QStringLiteral("uname")).value().value, "member@example.org");
    EXPECT_EQ(first.size(), 1u);
    EXPECT_EQ(second.size(), 1u);
}

// The desktop decides the keychain's backend: the Secret Service through
// libsecret, or KWallet for a KDE 4 session, whose plain-text fallback would
// write the secret into a settings file under HOME.
struct Desktop
{
    const char* name;
    const char* currentDesktop;
    const char* kdeSessionVersion;
    friend void PrintTo(const Desktop& desktop, std::ostream* out) { *out << desktop.name; }
};

class SecureStoreWithoutService : public SecureStoreTest, public ::testing::WithParamInterface<Desktop>
{
};

TEST_P(SecureStoreWithoutService, IsUnavailableAndLeavesNoFile)
{
    if (delegatedToChild())
        return;
    qputenv("XDG_CURRENT_DESKTOP", GetParam().currentDesktop);
    qputenv("KDE_SESSION_VERSION", GetParam().kdeSessionVersion);
    ASSERT_TRUE(m_bus.start());
    m_bus.useInThisProcess();
    QtSecureStore store(service()); // the default time-out: Unavailable comes well before it
    const QByteArray secret = uniqueSecret();

    EXPECT_EQ(writeNow(store, QStringLiteral("pword"), secret), SecureStoreStatus::Unavailable);
    EXPECT_EQ(readNow(store, QStringLiteral("pword")).value().status, SecureStoreStatus::Unavailable);
    EXPECT_EQ(filesHolding(m_home.path(), secret), QStringList());
    EXPECT_EQ(filesHolding(m_runtime.path(), secret), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Desktops, SecureStoreWithoutService,
    ::testing::Values(Desktop{"SecretService", "", ""}, Desktop{"KWallet", "KDE", "4"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SecureStoreTest, NoSessionBusWithADisplaySetAnswersWithoutHanging)
{
    if (delegatedToChild())
        return;
    // GLib then tries to start a bus for the display; there is no X server there.
    qputenv("DISPLAY", ":4711");
    QtSecureStore store(service());
    const auto read = readNow(store, QStringLiteral("uname"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->status, SecureStoreStatus::Unavailable);
}

} // namespace
