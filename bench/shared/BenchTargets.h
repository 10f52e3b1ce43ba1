#pragma once

#include <string>
#include <vector>

// The figures a program holds to its targets: each printed beside its target
// with "met" or "MISSED", then one line for the whole program, so that a miss
// stands out in a long run of benchmarks.
class BenchTargets
{
public:
    explicit BenchTargets(std::string program) : m_program(std::move(program)) {}

    void atMost(const std::string& figure, double value, double target, const char* unit = "");
    void atLeast(const std::string& figure, double value, double target, const char* unit = "");
    // "<program>: all N targets met" or "<program>: MISSED k of N targets: ...".
    void printSummary() const;

private:
    void add(const std::string& figure, double value, bool met, const char* relation, double target, const char* unit);

    std::string m_program;
    int m_count = 0;
    std::vector<std::string> m_missed;
};
