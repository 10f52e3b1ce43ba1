/*
 * Command line of the episode maker, with two modes: one test clip, or a whole demo set. The
 * arguments are parsed into option objects, checked, and copied into the settings structure of the
 * chosen mode, which then does the work. Both modes share the reading of the file layout options.
 * The exit code is 0 on success, 1 when making the files failed, and 2 when the tool stopped
 * before starting on them.
 */
#include "DemoContent.h"
#include "DemoSet.h"
#include "TestClip.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

extern "C" {
#include <libavutil/log.h>
}

using namespace Qt::StringLiterals;

namespace {

// The same objects register the options and look up their values, so a name is spelled only once.
// The numeric options carry a default as text, which goes through the same parsing as a value
// given by the user.
struct Options
{
    QCommandLineOption demo { u"demo"_s, u"Make the demo set of episodes in --out."_s };
    QCommandLineOption out { u"out"_s, u"Directory of the demo set."_s, u"dir"_s };
    QCommandLineOption test { u"test"_s, u"Short, deterministic tone episodes (for the tests)."_s };
    QCommandLineOption tone { u"tone"_s, u"The test tone instead of speech."_s };
    QCommandLineOption benchmark { u"long"_s, u"Also make the hour-long benchmark episode."_s };
    QCommandLineOption force { u"force"_s, u"Make the set even when it is up to date."_s };
    QCommandLineOption clip { u"clip"_s, u"Make one test clip at this path."_s, u"file"_s };
    QCommandLineOption seconds { u"seconds"_s, u"Length of the clip."_s, u"seconds"_s, u"10"_s };
    QCommandLineOption sampleRate { u"sample-rate"_s, u"Sample rate of the clip."_s, u"hz"_s, u"44100"_s };
    QCommandLineOption channels { u"channels"_s, u"Channels of the clip (1 or 2)."_s, u"n"_s, u"2"_s };
    QCommandLineOption bitRate { u"bitrate"_s, u"Bit rate of the clip."_s, u"bps"_s, u"80000"_s };
    QCommandLineOption chapters { u"chapters"_s, u"Chapters of equal length in the clip."_s, u"n"_s, u"3"_s };
    QCommandLineOption noPns { u"no-pns"_s, u"Switch off the encoder's noise substitution (aac_pns 0)."_s };
    QCommandLineOption indexAtEnd { u"index-at-end"_s, u"Leave the index at the end of the file (no faststart); for a clip or a demo set."_s };
    QCommandLineOption fragmented { u"fragmented"_s, u"Fragments after an index without samples (empty_moov)."_s };
    QCommandLineOption cover { u"cover-bytes"_s, u"A picture of this many bytes in the index (covr)."_s, u"bytes"_s, u"0"_s };
    QCommandLineOption zeroLength { u"zero-length"_s, u"Headers that say the length is 0."_s };
};

int fail(const QString& message)
{
    QTextStream(stderr) << "episode-maker: " << message << '\n';
    return 2;
}

// The layout options, for a clip and for a demo set alike; false when a number is not one.
bool readLayout(const QCommandLineParser& parser, const Options& o, AacSettings& aac)
{
    // Without --cover-bytes the default "0" is parsed, so this becomes true and no picture is
    // added.
    bool number = false;
    aac.indexAtFront = !parser.isSet(o.indexAtEnd);
    aac.fragmented = parser.isSet(o.fragmented);
    aac.coverBytes = parser.value(o.cover).toInt(&number);
    aac.zeroLength = parser.isSet(o.zeroLength);
    // The upper limit is 64 MiB, 67108864 bytes; a negative count is refused as well.
    return number && aac.coverBytes >= 0 && aac.coverBytes <= 64 * 1024 * 1024;
}

int runClip(const QCommandLineParser& parser, const Options& o)
{
    // One success flag per parsed number, the last one for the layout. A text such as "abc" is
    // converted to 0, which would pass as a chapter count, so the flags are checked besides the
    // ranges.
    bool numbers[6] = {};
    ClipOptions clip;
    clip.path = parser.value(o.clip);
    clip.seconds = parser.value(o.seconds).toDouble(&numbers[0]);
    clip.aac.sampleRate = parser.value(o.sampleRate).toInt(&numbers[1]);
    clip.aac.channels = parser.value(o.channels).toInt(&numbers[2]);
    clip.aac.bitRate = parser.value(o.bitRate).toInt(&numbers[3]);
    clip.chapters = parser.value(o.chapters).toInt(&numbers[4]);
    clip.aac.noiseSubstitution = !parser.isSet(o.noPns);
    numbers[5] = readLayout(parser, o, clip.aac);
    // The limits are inclusive except that the length must be above 0: up to four hours (14400 s),
    // 8000 to 96000 Hz, one or two channels, 0 to 100 chapters. The length is tested by
    // comparisons that must hold, so "nan" fails them and "inf" exceeds the upper one.
    const bool valid = std::all_of(std::begin(numbers), std::end(numbers), [](bool ok) { return ok; })
        && clip.seconds > 0.0 && clip.seconds <= 4 * 3600.0 && clip.aac.sampleRate >= 8000 && clip.aac.sampleRate <= 96000
        && (clip.aac.channels == 1 || clip.aac.channels == 2) && clip.chapters >= 0 && clip.chapters <= 100
        && clip.aac.bitRate >= 16000 && clip.aac.bitRate <= 512000;
    if (!valid)
        return fail(u"invalid clip options"_s);
    return makeClip(clip) ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"episode-maker"_s);
    av_log_set_level(AV_LOG_ERROR);

    Options o;
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Makes the demo publisher's episodes and test clips (AAC in MP4, with chapters)."_s);
    parser.addHelpOption();
    parser.addOptions({ o.demo, o.out, o.test, o.tone, o.benchmark, o.force, o.clip, o.seconds, o.sampleRate,
                        o.channels, o.bitRate, o.chapters, o.noPns, o.indexAtEnd, o.fragmented, o.cover,
                        o.zeroLength });
    // Ends the process itself after printing the help or on an unknown option, so the code below
    // sees only arguments that were parsed.
    parser.process(app);

    // The clip mode wins when --demo is given too.
    if (parser.isSet(o.clip))
        return runClip(parser, o);
    if (!parser.isSet(o.demo) || !parser.isSet(o.out))
        return fail(u"give --demo --out DIR, or --clip FILE (see --help)"_s);
    const std::optional<DemoContent> content = DemoContent::load();
    if (!content)
        return fail(u"the built-in demo content is missing"_s);
    // The layout is filled in separately by readLayout. The clip's own options, such as
    // --sample-rate or --no-pns, have no effect on a demo set; there --test decides about noise
    // substitution.
    DemoSetOptions options {
        .outDir = parser.value(o.out),
        .test = parser.isSet(o.test),
        .tone = parser.isSet(o.tone),
        .benchmark = parser.isSet(o.benchmark),
        .force = parser.isSet(o.force),
    };
    if (!readLayout(parser, o, options.layout))
        return fail(u"invalid --cover-bytes"_s);
    // A set that was already up to date counts as success and also gives 0.
    return makeDemoSet(*content, options) ? 0 : 1;
}
