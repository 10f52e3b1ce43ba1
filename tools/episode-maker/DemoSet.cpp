/*
 * Turns the demo content into a directory of episodes with a manifest, and skips the work when a
 * fitting set is already there. The options are first reduced to a plan whose content key says
 * what the files are made from, and that key is compared with the one in the manifest on disk. On
 * a match the set is kept, or gains just the benchmark episode. Otherwise the episodes are encoded
 * in parallel into a directory of this process's own, the manifest is written after them, and
 * renames put the result in place.
 */
#include "DemoSet.h"

#include "DemoContent.h"
#include "EpisodeMaker.h"
#include "SpeechSynthesizer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <future>

using namespace Qt::StringLiterals;

namespace {

constexpr int testChapterSeconds = 2;
// Raised whenever the maker makes different files from the same content, so
// that sets made by an older maker are made again.
constexpr int makerRevision = 1;

QTextStream& err()
{
    static QTextStream stream(stderr);
    return stream;
}

// The settings hold for the whole set except the hue, which makeEpisodes fills in per episode;
// signal and contentKey go into the manifest.
struct Plan
{
    EpisodeSettings settings;
    QString signal;
    QString contentKey;
};

Plan planFor(const DemoContent& content, const DemoSetOptions& options)
{
    Plan plan;
    // The result of this check ends up in the key, so a tone set made without espeak-ng is made
    // again once speech is available.
    const bool speech = !options.test && !options.tone && SpeechSynthesizer::isAvailable();
    plan.settings.signal = speech ? SignalKind::Speech : SignalKind::Tone;
    plan.settings.aac.noiseSubstitution = !options.test;
    // Just these four fields come from the layout; sample rate, channels and bit rate keep their
    // defaults, so the key need not name them.
    plan.settings.aac.indexAtFront = options.layout.indexAtFront;
    plan.settings.aac.fragmented = options.layout.fragmented;
    plan.settings.aac.coverBytes = options.layout.coverBytes;
    plan.settings.aac.zeroLength = options.layout.zeroLength;
    plan.settings.chapterSeconds = options.test ? testChapterSeconds : 0;
    plan.signal = speech ? u"speech"_s : u"tone"_s;
    const AacSettings& layout = options.layout;
    const QString layoutKey = u"%1%2%3%4"_s.arg(layout.indexAtFront ? QString() : u":end"_s,
                                               layout.fragmented ? u":frag"_s : QString(),
                                               layout.coverBytes ? u":cover%1"_s.arg(layout.coverBytes) : QString(),
                                               layout.zeroLength ? u":zero"_s : QString());
    // With --test and a 5000-byte cover this gives the fingerprint followed by
    // ":r1:tone:test:cover5000"; the default layout adds nothing. The benchmark option stays out
    // of the key, because that episode can be added to a set already made.
    plan.contentKey = u"%1:r%2:%3%4%5"_s.arg(QString::fromLatin1(content.fingerprint()))
                          .arg(makerRevision)
                          .arg(plan.signal, options.test ? u":test"_s : QString(), layoutKey);
    return plan;
}

// Looks only for the existence of the audio file and picture named by each entry; their contents
// are not read.
bool isComplete(const EpisodeManifest& manifest, const QString& dir)
{
    const QDir audio(EpisodeSetLayout::audioDir(dir));
    const QDir images(EpisodeSetLayout::imageDir(dir));
    for (const ManifestEpisode& episode : manifest.episodes) {
        if (!QFileInfo::exists(audio.filePath(episode.audio)) || !QFileInfo::exists(images.filePath(episode.image)))
            return false;
    }
    return true;
}

bool hasBenchmark(const EpisodeManifest& manifest)
{
    return std::any_of(manifest.episodes.begin(), manifest.episodes.end(),
                       [](const ManifestEpisode& episode) { return episode.benchmark; });
}

// Makes the episodes one thread each; the encoder is the slow part and runs in parallel.
bool makeEpisodes(const QList<EpisodeScript>& scripts, const DemoContent& content, const Plan& plan,
                  const QString& dir, EpisodeManifest& manifest)
{
    std::vector<std::future<std::optional<ManifestEpisode>>> jobs;
    for (const EpisodeScript& script : scripts) {
        EpisodeSettings settings = plan.settings;
        settings.hue = content.hue(script.programme);
        // The lambda holds copies, so a job does not depend on the loop's variables, and the async
        // policy starts it on its own thread at once.
        jobs.push_back(std::async(std::launch::async, [script, settings, dir] { return makeEpisode(script, settings, dir); }));
    }
    bool ok = true;
    // Collecting in the order of the scripts keeps the manifest's order the same whichever job
    // ends first. After a failure the remaining jobs are still waited for, and both callers then
    // leave the manifest unwritten.
    for (auto& job : jobs) {
        std::optional<ManifestEpisode> episode = job.get();
        ok = ok && episode.has_value();
        if (episode)
            manifest.episodes.append(*episode);
    }
    return ok;
}

bool renameDir(const QString& from, const QString& to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// Puts a finished set in place of whatever is at outDir.
bool install(const QString& made, const QString& outDir, const QString& contentKey, bool force)
{
    // On POSIX systems this works when outDir is absent or an empty directory; a filled one makes
    // the rename fail and leads to the steps below.
    if (renameDir(made, outDir))
        return true;
    // Another maker may have finished the same set first.
    const std::optional<EpisodeManifest> there = readEpisodeManifest(EpisodeSetLayout::manifestPath(outDir));
    if (!force && there && there->contentKey == contentKey && isComplete(*there, outDir)) {
        QDir(made).removeRecursively();
        return true;
    }
    const QString old = outDir + u".old-"_s + QString::number(QCoreApplication::applicationPid());
    if (!renameDir(outDir, old) || !renameDir(made, outDir))
        return false;
    // The previous set is deleted only once the new one has its name.
    QDir(old).removeRecursively();
    return true;
}

bool addBenchmark(const DemoContent& content, const Plan& plan, const QString& dir, EpisodeManifest manifest)
{
    err() << "episode-maker: making the hour-long episode in " << dir << '\n';
    err().flush();
    // The manifest on disk is replaced after the episode is made, so a failed encoding leaves the
    // old list as it was.
    if (!makeEpisodes({ content.benchmarkEpisode() }, content, plan, dir, manifest))
        return false;
    return writeEpisodeManifest(manifest, EpisodeSetLayout::manifestPath(dir));
}

} // namespace

bool makeDemoSet(const DemoContent& content, const DemoSetOptions& options)
{
    // A trailing slash has to go, since suffixes are appended to this path: "/x/demo/" becomes
    // "/x/demo", and the working directory "/x/demo.making-42" lies beside it, not inside.
    const QString outDir = QDir::cleanPath(QDir(options.outDir).absolutePath());
    const Plan plan = planFor(content, options);

    const std::optional<EpisodeManifest> existing = readEpisodeManifest(EpisodeSetLayout::manifestPath(outDir));
    if (!options.force && existing && existing->contentKey == plan.contentKey && isComplete(*existing, outDir)) {
        if (options.benchmark && !hasBenchmark(*existing))
            return addBenchmark(content, plan, outDir, *existing);
        err() << "episode-maker: " << outDir << " is up to date\n";
        return true;
    }

    const QString made = outDir + u".making-"_s + QString::number(QCoreApplication::applicationPid());
    // An interrupted run with the same process id may have left files here.
    QDir(made).removeRecursively();
    if (!QDir().mkpath(EpisodeSetLayout::audioDir(made)) || !QDir().mkpath(EpisodeSetLayout::imageDir(made))) {
        err() << "episode-maker: cannot create " << made << '\n';
        return false;
    }
    EpisodeManifest manifest { plan.contentKey, plan.signal, {} };
    QList<EpisodeScript> scripts = content.episodes();
    if (options.benchmark)
        scripts.append(content.benchmarkEpisode());
    err() << "episode-maker: making " << scripts.size() << " episodes (" << plan.signal << ") in " << outDir << '\n';
    err().flush();
    // The order matters: the manifest is written only if all episodes were made, and the set is
    // installed only with its manifest inside.
    if (!makeEpisodes(scripts, content, plan, made, manifest)
        || !writeEpisodeManifest(manifest, EpisodeSetLayout::manifestPath(made))
        || !install(made, outDir, plan.contentKey, options.force)) {
        QDir(made).removeRecursively();
        err() << "episode-maker: could not make the demo set in " << outDir << '\n';
        return false;
    }
    return true;
}
