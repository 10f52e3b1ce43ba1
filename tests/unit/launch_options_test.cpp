/*
 * Hands argument lists to parseLaunchOptions and checks which alternative comes back:
 * LaunchOptions to start with, LaunchError with a message, or LaunchInfo with text to print.
 * Settings are layered, a settings file first, then environment variables, then the command line,
 * and the later layer wins. Because the environment is shared by the whole process, the fixture
 * points XDG_CONFIG_HOME at a temporary directory before a test and clears the variables
 * afterwards. The last test checks how a setting's key becomes the name of its variable.
 */
#include "app/LaunchOptions.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <variant>

namespace {

// Puts a program name in front, as a real argument list has one, so args({}) stands for a start
// without options. The strings are copied, which lets callers pass constData() of a temporary.
QStringList args(std::initializer_list<const char*> list)
{
    QStringList out{QStringLiteral("corvane-radio")};
    for (const char* a : list)
        out << QString::fromUtf8(a);
    return out;
}

class LaunchOptionsTest : public ::testing::Test
{
protected:
    // No test reads the settings file of whoever runs it.
    void SetUp() override { qputenv("XDG_CONFIG_HOME", dir.path().toUtf8()); }
    // A variable left set would leak into the next test in the same process, so one that a new
    // test sets has to be added to this list.
    void TearDown() override
    {
        for (const char* name : {"CORVANE_FEED_SERVER_BASE", "CORVANE_ARCHIVE_FEED", "CORVANE_QUIT_AFTER", "CORVANE_CONFIG", "XDG_CONFIG_HOME"})
            qunsetenv(name);
    }
    // Each call overwrites the same corvane.ini, so a test can have just one such file at a time.
    // The text reaches the disk when the QFile is destroyed on return. The name differs from the
    // user's own settings file, so it is read only when passed with --config.
    QString writeConfig(const QByteArray& text)
    {
        const QString path = dir.filePath(QStringLiteral("corvane.ini"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }
    QTemporaryDir dir;
};

TEST_F(LaunchOptionsTest, DefaultsPointAtTheDemoPublisher)
{
    auto parsed = parseLaunchOptions(args({}));
    ASSERT_TRUE(std::holds_alternative<LaunchOptions>(parsed));
    const auto& options = std::get<LaunchOptions>(parsed);
    EXPECT_EQ(options.config.feedUrl(QStringLiteral("/RSS/radio/podcast/guid/x")).toString(),
              QStringLiteral("http://127.0.0.1:8390/RSS/radio/podcast/guid/x"));
    EXPECT_EQ(options.config.memberServerBase, QStringLiteral("http://127.0.0.1:8391"));
    // Without the option or its variable the delay is -1, which keeps "not asked for" apart from a
    // delay of 0 ms.
    EXPECT_EQ(options.quitAfterMs, -1);
    EXPECT_TRUE(options.screenshotFile.isEmpty());
}

TEST_F(LaunchOptionsTest, FileThenEnvironmentThenOptions)
{
    // The keys overlap on purpose: supportAddress is only in the file and survives, archiveFeed is
    // also in the environment, which wins, and feedServerBase is in all three places, where the
    // command line wins.
    const QString file = writeConfig(
        "[corvane]\nfeedServerBase=http://feeds.example\narchiveFeed=/from-file\nsupportAddress=help@example.org\n");
    qputenv("CORVANE_ARCHIVE_FEED", "/from-env");
    qputenv("CORVANE_FEED_SERVER_BASE", "http://env.example");
    qputenv("CORVANE_QUIT_AFTER", "250");
    auto parsed = parseLaunchOptions(args({"--config", file.toUtf8().constData(), "--feed-server", "http://127.0.0.1:9000",
                                           "--set", "todayFeed=/t", "--screenshot", "/tmp/x.png", "--screenshot-after", "10"}));
    // The text after << is evaluated only when the assertion fails, so std::get<LaunchError> does
    // not throw on a good result.
    ASSERT_TRUE(std::holds_alternative<LaunchOptions>(parsed)) << qPrintable(std::get<LaunchError>(parsed).message);
    const auto& options = std::get<LaunchOptions>(parsed);
    EXPECT_EQ(options.config.feedServerBase, QStringLiteral("http://127.0.0.1:9000"));
    EXPECT_EQ(options.config.archiveFeed, QStringLiteral("/from-env"));
    EXPECT_EQ(options.config.supportAddress, QStringLiteral("help@example.org"));
    EXPECT_EQ(options.config.todayFeed, QStringLiteral("/t"));
    EXPECT_EQ(options.quitAfterMs, 250);
    EXPECT_EQ(options.screenshotFile, QStringLiteral("/tmp/x.png"));
    EXPECT_EQ(options.screenshotAfterMs, 10);
}

TEST_F(LaunchOptionsTest, TheUsersOwnSettingsFileIsReadWhenNoOtherIsNamed)
{
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("corvane-radio")));
    QFile own(dir.filePath(QStringLiteral("corvane-radio/corvane-radio.ini")));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    // These lines stand without the [corvane] heading that the previous test writes; keys are
    // accepted both ways.
    own.write("feedServerBase=https://feeds.example\nmemberServerBase=https://members.example\n");
    // Closing flushes the text; the QFile lives to the end of the test, so without this the parser
    // could find an empty file.
    own.close();
    EXPECT_EQ(userConfigFile(), own.fileName());

    auto parsed = parseLaunchOptions(args({}));
    ASSERT_TRUE(std::holds_alternative<LaunchOptions>(parsed)) << qPrintable(std::get<LaunchError>(parsed).message);
    EXPECT_EQ(std::get<LaunchOptions>(parsed).config.feedServerBase, QStringLiteral("https://feeds.example"));
    EXPECT_FALSE(std::get<LaunchOptions>(parsed).config.feedServerIsDemo());

    // A file named on the command line is read instead, not on top.
    const QString named = writeConfig("memberServerBase=https://other.example\n");
    // The named file sets only memberServerBase. The feed server falling back to the demo shows
    // that nothing from the user's own file was mixed in.
    parsed = parseLaunchOptions(args({"--config", named.toUtf8().constData()}));
    ASSERT_TRUE(std::holds_alternative<LaunchOptions>(parsed));
    EXPECT_EQ(std::get<LaunchOptions>(parsed).config.memberServerBase, QStringLiteral("https://other.example"));
    EXPECT_TRUE(std::get<LaunchOptions>(parsed).config.feedServerIsDemo());
}

TEST_F(LaunchOptionsTest, MistakesAreRefusedWithAMessage)
{
    // The key lacks the "Base" of feedServerBase; an unknown key in a file is an error and is not
    // skipped.
    const QString unknownKey = writeConfig("feedServer=http://typo.example\n");
    // Each list holds a single mistake, so a refusal can be put down to that one.
    const std::vector<QStringList> cases = {
        args({"--config", unknownKey.toUtf8().constData()}),
        args({"--config", "/nonexistent/corvane.ini"}),
        args({"--feed-server", "ftp://127.0.0.1"}),
        args({"--member-server", "not a url"}),
        args({"--set", "nosuchkey=1"}),
        args({"--quit-after", "-5"}),
        args({"--screenshot-after", "soon"}),
        args({"stray"}),
        // Credentials never travel in the address, and the two fields need two names.
        args({"--set", "memberMethod=GET"}),
        args({"--set", "memberPasswordField="}),
        args({"--set", "memberNameField=password"}),
    };
    for (const auto& c : cases) {
        auto parsed = parseLaunchOptions(c);
        ASSERT_TRUE(std::holds_alternative<LaunchError>(parsed)) << qPrintable(c.join(u' '));
        EXPECT_FALSE(std::get<LaunchError>(parsed).message.isEmpty());
    }
}

// Asked for help or the version, the app prints and does not start, whatever else was given.
TEST_F(LaunchOptionsTest, HelpAndVersionArePrintedInsteadOfStarting)
{
    const QString version = QStringLiteral("CORVANE Radio " CORVANE_VERSION "\n");
    struct Case
    {
        QStringList arguments;
        bool help;
    };
    // The -h case also names a config file that cannot be read, which is an error on its own, yet
    // help wins. The last case starts from a full path, while the usage line still shows the bare
    // program name.
    for (const Case& c : {Case{args({"--version"}), false}, Case{args({"-v"}), false}, Case{args({"--help"}), true},
                          Case{args({"-h", "--config", "/nonexistent/corvane.ini"}), true},
                          Case{{QStringLiteral("/opt/bin/corvane-radio"), QStringLiteral("--help")}, true}}) {
        auto parsed = parseLaunchOptions(c.arguments);
        ASSERT_TRUE(std::holds_alternative<LaunchInfo>(parsed)) << qPrintable(c.arguments.join(u' '));
        const QString text = std::get<LaunchInfo>(parsed).text;
        // The version text must match exactly; help opens with that same line and is then checked
        // only for its usage line and a few options.
        if (!c.help) {
            EXPECT_EQ(text, version);
            continue;
        }
        EXPECT_TRUE(text.startsWith(version + QStringLiteral("Usage: corvane-radio [options]\n"))) << qPrintable(text);
        for (const char* option : {"--feed-server <URL>", "--storage <DIR>", "--version", "--quit-after <MS>"})
            EXPECT_TRUE(text.contains(QString::fromLatin1(option))) << option;
    }
}

TEST(Config, EnvironmentNames)
{
    // An underscore goes before each inner capital, then all is upper-cased behind the CORVANE_
    // prefix: loginUser gives CORVANE_LOGIN_USER.
    EXPECT_EQ(Config::environmentName(QStringLiteral("feedServerBase")), QStringLiteral("CORVANE_FEED_SERVER_BASE"));
    EXPECT_EQ(Config::environmentName(QStringLiteral("loginUser")), QStringLiteral("CORVANE_LOGIN_USER"));
    // Adding or removing a setting changes this count, so it has to be updated along with the
    // keys.
    EXPECT_EQ(Config::keys().size(), 14);
}

} // namespace
