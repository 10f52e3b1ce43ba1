/*
 * Checks how a core count, a clock in MHz and a memory size in bytes turn into a year, first each
 * factor alone and then all three together. The single-factor tests walk tables of inputs and
 * expected years, where year 0 stands for an unknown factor. The last test passes whole machines
 * to yearClass and expects the median of the factors that are known.
 */
#include "platform/YearClass.h"

#include <gtest/gtest.h>

namespace {

constexpr qint64 MiB = 1024 * 1024;

// The value is 64 bits wide because the memory rows exceed an int; the core and clock tests narrow
// it back.
struct FactorCase
{
    qint64 value;
    int year;
};

TEST(YearClass, CoresMapToYears)
{
    // Counts between two rows take the lower one: 3 cores rank as 2, and 5 as 4. A negative count
    // is unknown, like zero.
    for (const auto& [cores, year] : {FactorCase{0, 0}, FactorCase{-1, 0}, FactorCase{1, 2008}, FactorCase{2, 2011},
                                      FactorCase{3, 2011}, FactorCase{4, 2012}, FactorCase{5, 2012},
                                      FactorCase{6, 2014}, FactorCase{7, 2014}, FactorCase{8, 2016},
                                      FactorCase{64, 2016}})
        EXPECT_EQ(yearClassForCores(int(cores)), year) << cores << " cores";
}

TEST(YearClass, ClockMapsToYearsAtRowEdges)
{
    // A row includes its upper edge: 528 MHz is still 2008, and 529 is the first of 2009.
    for (const auto& [mhz, year] :
         {FactorCase{0, 0}, FactorCase{1, 2008}, FactorCase{528, 2008}, FactorCase{529, 2009}, FactorCase{620, 2009},
          FactorCase{621, 2010}, FactorCase{1020, 2010}, FactorCase{1220, 2011}, FactorCase{1520, 2012},
          FactorCase{1920, 2013}, FactorCase{1921, 2014}, FactorCase{2020, 2014}, FactorCase{2100, 2015},
          FactorCase{2101, 2016}, FactorCase{5000, 2016}})
        EXPECT_EQ(yearClassForClock(int(mhz)), year) << mhz << " MHz";
}

TEST(YearClass, MemoryMapsToYearsAtRowEdges)
{
    for (const auto& [bytes, year] :
         {FactorCase{0, 0}, FactorCase{192 * MiB, 2008}, FactorCase{192 * MiB + 1, 2009}, FactorCase{290 * MiB, 2009},
          FactorCase{512 * MiB, 2010}, FactorCase{1024 * MiB, 2011}, FactorCase{1536 * MiB, 2012},
          FactorCase{2048 * MiB, 2013}, FactorCase{2560 * MiB, 2014}, FactorCase{3072 * MiB, 2015},
          FactorCase{3072 * MiB + 1, 2016}, FactorCase{64 * 1024 * MiB, 2016}})
        EXPECT_EQ(yearClassForMemory(bytes), year) << bytes << " bytes";
}

struct MachineCase
{
    const char* what;
    int cores;
    int mhz;
    qint64 memory;
    int year;
};

TEST(YearClass, CombinesTheFactorsByTheirMedian)
{
    // With three known factors the middle year wins: 4 cores give 2012, 2500 MHz 2016 and 2048 MiB
    // 2013, so the result is 2013.
    const MachineCase cases[] = {
        {"current desktop saturates at the top year", 16, 4700, 32 * 1024 * MiB, 2016},
        {"a 2016 flagship phone (4 GB, of which the system sees less)", 4, 2150, 3700 * MiB, 2016},
        {"a 2014 phone", 4, 2500, 2048 * MiB, 2013},
        {"two cores, fast clock, much memory", 2, 2445, 8 * 1024 * MiB, 2016},
        {"two cores, 2 GHz, much memory", 2, 2000, 8 * 1024 * MiB, 2014},
        {"single core, slow, little memory", 1, 600, 256 * MiB, 2009},
        {"quad core, 1.2 GHz, 1 GiB", 4, 1200, 1024 * MiB, 2011},
        {"unknown clock: the lower of the other two", 8, 0, 1024 * MiB, 2011},
        {"only the core count known", 4, 0, 0, 2012},
        {"nothing known", 0, 0, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(yearClass(c.cores, c.mhz, c.memory), c.year) << c.what;
}

} // namespace
