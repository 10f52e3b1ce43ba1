#include "platform/YearClass.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace {

constexpr int TopYear = 2016;

// Rows of (largest value of the row, year); values above the last row are TopYear.
template <std::size_t N>
int lookUp(qint64 value, const std::array<std::pair<qint64, int>, N>& rows)
{
    if (value <= 0)
        return 0;
    for (const auto& [upTo, year] : rows)
        if (value <= upTo)
            return year;
    return TopYear;
}

constexpr std::array<std::pair<qint64, int>, 4> CoreRows{{{1, 2008}, {3, 2011}, {5, 2012}, {7, 2014}}};

constexpr std::array<std::pair<qint64, int>, 8> ClockRows{
    {{528, 2008}, {620, 2009}, {1020, 2010}, {1220, 2011}, {1520, 2012}, {1920, 2013}, {2020, 2014}, {2100, 2015}}};

constexpr std::array<std::pair<qint64, int>, 8> MemoryMibRows{
    {{192, 2008}, {290, 2009}, {512, 2010}, {1024, 2011}, {1536, 2012}, {2048, 2013}, {2560, 2014}, {3072, 2015}}};

} // namespace

int yearClassForCores(int cores)
{
    return lookUp(cores, CoreRows);
}

int yearClassForClock(int maxMhz)
{
    return lookUp(maxMhz, ClockRows);
}

int yearClassForMemory(qint64 totalMemoryBytes)
{
    if (totalMemoryBytes <= 0)
        return 0;
    // Round up to whole MiB so that a machine just over a row's size moves to the next row.
    constexpr qint64 Mib = 1024 * 1024;
    return lookUp((totalMemoryBytes + Mib - 1) / Mib, MemoryMibRows);
}

int yearClass(int cores, int maxMhz, qint64 totalMemoryBytes)
{
    std::vector<int> years;
    for (int year : {yearClassForCores(cores), yearClassForClock(maxMhz), yearClassForMemory(totalMemoryBytes)})
        if (year > 0)
            years.push_back(year);
    if (years.empty())
        return 0;
    std::sort(years.begin(), years.end());
    // The median; with an even count the lower of the middle two.
    return years[(years.size() - 1) / 2];
}
