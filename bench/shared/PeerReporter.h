#pragma once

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
        for (const Run& run : runs)
            m_cpuTime[run.benchmark_name()] = run.GetAdjustedCPUTime();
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

private:
    std::map<std::string, double> m_cpuTime;
};
