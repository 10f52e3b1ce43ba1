/*
 * Turns the command line, the environment and a configuration file into one set of launch options,
 * or into an error or a text to print. The configuration is built up in layers on one object, each
 * overwriting the one before, and it is checked only after the last layer. Storage, screenshot and
 * timing settings take their option or else an environment variable, not the file. The first
 * problem found ends the parsing.
 */
#include "app/LaunchOptions.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

#include <variant>

namespace {

QString env(const char* name)
{
    return qEnvironmentVariable(name);
}

// Gives nothing for text that is not a whole number, is negative or does not fit an int: "2500"
// gives 2500, while "2.5", "-1" and "3000000000" are refused. Zero is accepted.
std::optional<int> milliseconds(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < 0)
        return std::nullopt;
    return value;
}

QString versionLine()
{
    // The literals are joined at compile time, so CORVANE_VERSION has to be defined as a quoted
    // string.
    return QStringLiteral("CORVANE Radio " CORVANE_VERSION "\n");
}

// Qt's text names the program by its full path, or by a placeholder before
// the application object exists: the usage line names it as it is typed.
QString helpText(const QCommandLineParser& parser, const QString& program)
{
    QString text = parser.helpText();
    // Only the first line is replaced and its line break stays, so "/usr/bin/corvane-radio" leads
    // to "Usage: corvane-radio [options]" above Qt's own option list.
    const qsizetype usageEnd = text.indexOf(u'\n');
    text.replace(0, usageEnd, QStringLiteral("Usage: ") + QFileInfo(program).fileName() + QStringLiteral(" [options]"));
    return versionLine() + text;
}

} // namespace

QString userConfigFile()
{
    QString base = env("XDG_CONFIG_HOME");
    // A variable that is set but empty counts as unset. The path is only composed here; whether
    // the file exists is for the caller to test.
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/corvane-radio/corvane-radio.ini");
}

std::variant<LaunchOptions, LaunchError, LaunchInfo> parseLaunchOptions(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Listen to the radio programmes of your news publisher.\n"
                                                    "Without options it plays from the demo publisher on this machine."));
    const QCommandLineOption helpOpt = parser.addHelpOption();
    const QCommandLineOption versionOpt = parser.addVersionOption();
    const QCommandLineOption configOpt(QStringLiteral("config"), QStringLiteral("Read the settings of the build from FILE (by default ~/.config/corvane-radio/corvane-radio.ini, when it exists)."), QStringLiteral("FILE"));
    const QCommandLineOption feedOpt(QStringLiteral("feed-server"), QStringLiteral("The feed server's base address."), QStringLiteral("URL"));
    const QCommandLineOption memberOpt(QStringLiteral("member-server"), QStringLiteral("The member server's base address."), QStringLiteral("URL"));
    const QCommandLineOption setOpt(QStringLiteral("set"), QStringLiteral("Set any setting of the build."), QStringLiteral("KEY=VALUE"));
    const QCommandLineOption storageOpt(QStringLiteral("storage"), QStringLiteral("The private storage directory."), QStringLiteral("DIR"));
    const QCommandLineOption shotOpt(QStringLiteral("screenshot"), QStringLiteral("Write a PNG of the window to FILE."), QStringLiteral("FILE"));
    const QCommandLineOption shotAfterOpt(QStringLiteral("screenshot-after"), QStringLiteral("Take the screenshot after MS milliseconds."), QStringLiteral("MS"));
    const QCommandLineOption quitOpt(QStringLiteral("quit-after"), QStringLiteral("Quit after MS milliseconds."), QStringLiteral("MS"));
    parser.addOptions({configOpt, feedOpt, memberOpt, setOpt, storageOpt, shotOpt, shotAfterOpt, quitOpt});
    // parse() reports a failure to this function, where process() would print it and exit. It
    // takes the first argument as the program's name.
    if (!parser.parse(arguments))
        return LaunchError{parser.errorText()};
    if (!parser.positionalArguments().isEmpty())
        return LaunchError{QStringLiteral("Unexpected argument: ") + parser.positionalArguments().first()};
    // Answered before any file or variable is read, so a faulty configuration cannot block the
    // version or the help. The version wins when both are asked for.
    if (parser.isSet(versionOpt))
        return LaunchInfo{versionLine()};
    // value(0) gives an empty string for an empty list, where indexing would be out of range.
    if (parser.isSet(helpOpt))
        return LaunchInfo{helpText(parser, arguments.value(0))};

    LaunchOptions out;
    // The file first, then the environment, then the options.
    QString configFile = parser.isSet(configOpt) ? parser.value(configOpt) : env("CORVANE_CONFIG");
    // A start from the desktop's menu has no options: the user's own file, when there is one.
    if (configFile.isEmpty() && QFileInfo::exists(userConfigFile()))
        configFile = userConfigFile();
    // A file that was named but cannot be read is an error, while a missing default file is not,
    // since it is chosen only when it exists. One file at most is read; they are not merged.
    if (!configFile.isEmpty()) {
        if (!QFileInfo(configFile).isReadable())
            return LaunchError{QStringLiteral("Cannot read the configuration file ") + configFile};
        if (auto unknown = out.config.readFile(configFile))
            return LaunchError{QStringLiteral("Unknown setting in ") + configFile + QStringLiteral(": ") + *unknown};
    }
    out.config.readEnvironment();
    if (parser.isSet(feedOpt))
        out.config.feedServerBase = parser.value(feedOpt);
    if (parser.isSet(memberOpt))
        out.config.memberServerBase = parser.value(memberOpt);
    // These come after the two server options, so --set feedServerBase=… beats --feed-server, and
    // a later --set of the same key beats an earlier one.
    for (const QString& pair : parser.values(setOpt)) {
        // Only the first equals sign divides the pair: "supportAddress=a=b" stores "a=b". A
        // missing sign gives -1 and an empty key gives 0, and both are refused; "KEY=" with a
        // known key stores an empty value.
        const qsizetype eq = pair.indexOf(u'=');
        if (eq <= 0 || !out.config.setValue(pair.left(eq), pair.mid(eq + 1)))
            return LaunchError{QStringLiteral("Unknown setting: ") + pair};
    }
    // Checked after all layers, so the addresses are judged whichever source they came from. The
    // host test is needed because an address can be valid and still name no host.
    for (const QString& base : {out.config.feedServerBase, out.config.memberServerBase}) {
        const QUrl url(base, QUrl::StrictMode);
        if (!url.isValid() || (url.scheme() != QStringLiteral("http") && url.scheme() != QStringLiteral("https")) || url.host().isEmpty())
            return LaunchError{QStringLiteral("Not an http(s) server address: ") + base};
    }

    // The environment and --set can change the member fields too, so this also waits for the final
    // values.
    if (const auto problem = out.config.memberServicesProblem())
        return LaunchError{*problem};

    out.storageDir = parser.isSet(storageOpt) ? parser.value(storageOpt) : env("CORVANE_STORAGE");
    out.screenshotFile = parser.isSet(shotOpt) ? parser.value(shotOpt) : env("CORVANE_SCREENSHOT");
    const QString shotAfter = parser.isSet(shotAfterOpt) ? parser.value(shotAfterOpt) : env("CORVANE_SCREENSHOT_AFTER");
    const QString quitAfter = parser.isSet(quitOpt) ? parser.value(quitOpt) : env("CORVANE_QUIT_AFTER");
    // Empty text means no time was given, and the default of the options object stands.
    if (!shotAfter.isEmpty()) {
        auto ms = milliseconds(shotAfter);
        if (!ms)
            return LaunchError{QStringLiteral("Not a time in milliseconds: ") + shotAfter};
        out.screenshotAfterMs = *ms;
    }
    if (!quitAfter.isEmpty()) {
        auto ms = milliseconds(quitAfter);
        if (!ms)
            return LaunchError{QStringLiteral("Not a time in milliseconds: ") + quitAfter};
        out.quitAfterMs = *ms;
    }
    return out;
}
