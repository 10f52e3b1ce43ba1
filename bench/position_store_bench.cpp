#include "app/CORVANE_Radio_a.h"
#include "platform/qt/QtSqlDatabase.h"
#include "shared/BareDecode.h"
#include "shared/BenchEpisodes.h"
#include "shared/PeerReporter.h"
#include "support/FakePlatform.h"
#include "support/FeedXml.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>

// An hour of playing on the virtual clock: the listening positions written in
// it, and the processor time those writes take (real SQLite in a temporary
// folder), beside a bare FFmpeg decode of an hour of sound, which playing
// costs at the least.

namespace {

constexpr qint64 kHourMs = 3'600'000;
// What main prints side by side.
double g_writeCpuMsPerHour = -1;
double g_decodeCpuMsPerHour = -1;

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The real database, timing the statements that write a position.
class TimedDatabase final : public Database
{
public:
    struct Tally
    {
        int writes = 0;
        double cpuMs = 0;
        double wallMs = 0;
    };
    TimedDatabase(std::unique_ptr<Database> real, Tally& tally) : m_real(std::move(real)), m_tally(tally) {}
    SqlResult exec(const QString& statement, const QVariantList& values) override
    {
        if (!statement.startsWith(QStringLiteral("INSERT INTO listeningpositions")))
            return m_real->exec(statement, values);
        QElapsedTimer wall;
        wall.start();
        const double cpu = cpuMs();
        SqlResult result = m_real->exec(statement, values);
        m_tally.cpuMs += cpuMs() - cpu;
        m_tally.wallMs += double(wall.nsecsElapsed()) / 1e6;
        ++m_tally.writes;
        return result;
    }

private:
    std::unique_ptr<Database> m_real;
    Tally& m_tally;
};

void BM_AnHourOfPlaying(benchmark::State& state)
{
    TimedDatabase::Tally tally;
    // The hours' own writes, without the one each app makes as it quits.
    TimedDatabase::Tally played;
    int hours = 0;
    for (auto _ : state) {
        state.PauseTiming();
        FakePlatform fakes;
        fakes.platform.openDatabase = [&tally](const QString& path) {
            DatabaseOpenResult opened = QtSqlDatabase::open(path);
            if (opened.database)
                opened.database = std::make_unique<TimedDatabase>(std::move(opened.database), tally);
            return opened;
        };
        CORVANE_Radio_a app(fakes.platform, Config{});
        app.init();
        (void)fakes.http.answer(fakes.http.last().id, todayFeedXml());
        app.playToday();
        (void)fakes.http.answer(fakes.http.last().id, todayFeedXml());
        FakeAudioSource& source = fakes.audioSources.last();
        source.setDecodedLength(Frames::fromMs(2 * kHourMs));
        source.open();
        source.progress(100, 100);
        source.complete();
        tally = {};
        state.ResumeTiming();
        for (qint64 ms = 0; ms < kHourMs; ms += 1000)
            fakes.clock.advance(1000);
        state.PauseTiming();
        if (!app.player()->playing())
            state.SkipWithError("the episode stopped playing");
        played.writes += tally.writes;
        played.cpuMs += tally.cpuMs;
        played.wallMs += tally.wallMs;
        ++hours;
        state.ResumeTiming();
    }
    state.counters["writes_per_hour"] = double(played.writes) / hours;
    state.counters["write_cpu_ms_per_hour"] = played.cpuMs / hours;
    state.counters["write_wall_ms_per_hour"] = played.wallMs / hours;
    g_writeCpuMsPerHour = played.cpuMs / hours;
}
BENCHMARK(BM_AnHourOfPlaying)->Unit(benchmark::kMillisecond)->Iterations(3);

// Six times the ten-minute episode: an hour of sound decoded, with nothing else.
void BM_BareDecodeOfAnHour(benchmark::State& state)
{
    const QString episode = BenchEpisodes::tenMinutes();
    if (episode.isEmpty()) {
        state.SkipWithError("no bench episode");
        return;
    }
    for (auto _ : state) {
        const double cpu = cpuMs();
        for (int i = 0; i < 6; ++i)
            benchmark::DoNotOptimize(bareFfmpegDecode(episode));
        g_decodeCpuMsPerHour = cpuMs() - cpu;
    }
}
BENCHMARK(BM_BareDecodeOfAnHour)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return runBesidePeers(argc, argv, [](const PeerReporter& reporter, BenchTargets& targets) {
        if (const auto writes = reporter.counter("BM_AnHourOfPlaying/iterations:3", "writes_per_hour"))
            targets.atMost("position writes per hour of playing", *writes, 360);
        if (g_writeCpuMsPerHour >= 0 && g_decodeCpuMsPerHour > 0)
            std::printf("position writes / bare decode, CPU time per hour of playing: %.1f ms / %.0f ms = %.5f\n",
                        g_writeCpuMsPerHour, g_decodeCpuMsPerHour, g_writeCpuMsPerHour / g_decodeCpuMsPerHour);
    });
}
