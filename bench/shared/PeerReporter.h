#pragma once

#include "shared/BenchTargets.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>

// Reports as usual and keeps the CPU time of each benchmark, so that a
// program can print its figure beside its peer's.
class PeerReporter final : public benchmark::ConsoleReporter
{
public:
    PeerReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            m_cpuTime[run.benchmark_name()] = run.GetAdjustedCPUTime();
            m_cpuMs[run.benchmark_name()] = run.GetAdjustedCPUTime() * 1000.0 / benchmark::GetTimeUnitMultiplier(run.time_unit);
            for (const auto& [name, counter] : run.counters)
                m_counters[run.benchmark_name() + '/' + name] = counter.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // CPU time of `subject` over that of `peer`; nothing when either did not run.
    [[nodiscard]] std::optional<double> ratio(const std::string& subject, const std::string& peer) const
    {
        const auto s = m_cpuTime.find(subject);
        const auto p = m_cpuTime.find(peer);
        if (s == m_cpuTime.end() || p == m_cpuTime.end() || p->second <= 0)
            return std::nullopt;
        return s->second / p->second;
    }

    // CPU time of one iteration of `name` in milliseconds; nothing when it did not run.
    [[nodiscard]] std::optional<double> cpuMs(const std::string& name) const
    {
        const auto found = m_cpuMs.find(name);
        return found == m_cpuMs.end() ? std::nullopt : std::optional<double>(found->second);
    }

    // A counter the benchmark `name` set; nothing when it did not run.
    [[nodiscard]] std::optional<double> counter(const std::string& name, const std::string& counter) const
    {
        const auto it = m_counters.find(name + '/' + counter);
        return it == m_counters.end() ? std::nullopt : std::optional(it->second);
    }

private:
    std::map<std::string, double> m_cpuTime;
    std::map<std::string, double> m_cpuMs;
    std::map<std::string, double> m_counters;
};

// Runs the program's benchmarks with a PeerReporter and hands it to `report`
// afterwards, to print each figure beside its peer's and hold the figures to
// their targets; the targets' summary line comes last.
template<class Report>
int runBesidePeers(int argc, char** argv, Report report)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    PeerReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    BenchTargets targets(QFileInfo(QString::fromLocal8Bit(argv[0])).fileName().toStdString());
    report(reporter, targets);
    targets.printSummary();
    benchmark::Shutdown();
    return 0;
}
