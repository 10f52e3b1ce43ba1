/*
 * Turns the command line into a complete PublisherOptions, or prints why not and returns
 * std::nullopt. Syntax comes first, then help, numbers, the required directory and the day, and
 * the first problem ends the run. Help also gives std::nullopt, so the caller starts no server.
 */
#include "PublisherOptions.h"

#include <QCommandLineParser>
#include <QTextStream>

using namespace Qt::StringLiterals;

namespace {

std::optional<int> port(const QString& text)
{
    bool ok = false;
    // toInt returns 0 for text that is no number, so without `ok` a mistyped port would pass as 0,
    // any free port.
    const int value = text.toInt(&ok);
    return ok && value >= 0 && value <= 65535 ? std::optional<int>(value) : std::nullopt;
}

} // namespace

std::optional<PublisherOptions> parsePublisherOptions(const QStringList& arguments)
{
    // The parser returns these default texts when an option is absent, so they decide the ports,
    // not the initialisers in PublisherOptions.
    const QCommandLineOption feedPort(u"port"_s, u"Port of the feed server (0: any free port)."_s, u"port"_s, u"8390"_s);
    const QCommandLineOption memberPort(u"member-port"_s, u"Port of the member server (0: any free port)."_s, u"port"_s, u"8391"_s);
    const QCommandLineOption data(u"data"_s, u"Directory made by episode-maker --demo."_s, u"dir"_s);
    const QCommandLineOption settings(u"settings"_s, u"The publisher's settings (demo members)."_s, u"file"_s);
    const QCommandLineOption log(u"log"_s, u"Append a line per request to this file."_s, u"file"_s);
    const QCommandLineOption rate(u"rate"_s, u"Send audio at most this many bytes a second."_s, u"bytes"_s, u"0"_s);
    const QCommandLineOption today(u"today"_s, u"Work the feeds out for this day (YYYY-MM-DD) instead of the real date."_s, u"date"_s);

    QCommandLineParser parser;
    parser.setApplicationDescription(u"The embedded demo publisher: feeds, episode lookup, audio and member services on 127.0.0.1."_s);
    parser.addHelpOption();
    parser.addOptions({ feedPort, memberPort, data, settings, log, rate, today });
    QTextStream err(stderr);
    // parse reports an error to this function, where process would end the program itself.
    if (!parser.parse(arguments)) {
        err << "demo-publisher: " << parser.errorText() << '\n';
        return std::nullopt;
    }
    // Tested before the required --data, so --help works alone.
    if (parser.isSet(u"help"_s)) {
        QTextStream(stdout) << parser.helpText();
        return std::nullopt;
    }

    PublisherOptions options;
    const std::optional<int> feed = port(parser.value(feedPort));
    const std::optional<int> member = port(parser.value(memberPort));
    bool rateOk = false;
    options.audioRate = parser.value(rate).toLongLong(&rateOk);
    if (!feed || !member || !rateOk || options.audioRate < 0) {
        err << "demo-publisher: bad --port, --member-port or --rate\n";
        return std::nullopt;
    }
    if (!parser.isSet(data)) {
        err << "demo-publisher: --data DIR is required (make it with: episode-maker --demo --out DIR)\n";
        return std::nullopt;
    }
    // Without --today the date stays invalid, which means the calendar is followed. A given day
    // must exist: 2024-02-30 is refused.
    if (parser.isSet(today)) {
        options.today = QDate::fromString(parser.value(today), Qt::ISODate);
        if (!options.today.isValid()) {
            err << "demo-publisher: bad --today (expected YYYY-MM-DD)\n";
            return std::nullopt;
        }
    }
    options.feedPort = *feed;
    options.memberPort = *member;
    options.dataDir = parser.value(data);
    // Absent --settings and --log come out as empty paths, meaning no members and a log in memory
    // only.
    options.settingsFile = parser.value(settings);
    options.logFile = parser.value(log);
    return options;
}
