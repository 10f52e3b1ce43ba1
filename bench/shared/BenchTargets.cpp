/*
 * Checks each figure against its bound, prints the verdict at once and keeps the names of the
 * misses for a closing summary, which therefore belongs after the last check.
 */
#include "shared/BenchTargets.h"

#include <cstdio>

void BenchTargets::atMost(const std::string& figure, double value, double target, const char* unit)
{
    // A value equal to the target meets it; a NaN compares false and counts as missed.
    add(figure, value, value <= target, "at most", target, unit);
}

void BenchTargets::atLeast(const std::string& figure, double value, double target, const char* unit)
{
    add(figure, value, value >= target, "at least", target, unit);
}

void BenchTargets::add(const std::string& figure, double value, bool met, const char* relation, double target, const char* unit)
{
    ++m_count;
    if (!met)
        m_missed.push_back(figure);
    std::printf("%-62s %10.3f%s   target %s %.4g%s: %s\n", figure.c_str(), value, unit, relation, target, unit, met ? "met" : "MISSED");
}

void BenchTargets::printSummary() const
{
    // Tested first, because without targets m_missed is empty too and the next branch would report
    // all 0 met.
    if (m_count == 0) {
        std::printf("== %s: no targets, figures only\n", m_program.c_str());
        return;
    }
    if (m_missed.empty()) {
        std::printf("== %s: all %d targets met\n", m_program.c_str(), m_count);
        return;
    }
    std::string names;
    // Misses a and b are joined as "a; b".
    for (const std::string& figure : m_missed)
        names += (names.empty() ? "" : "; ") + figure;
    std::printf("== %s: MISSED %zu of %d targets: %s\n", m_program.c_str(), m_missed.size(), m_count, names.c_str());
}
