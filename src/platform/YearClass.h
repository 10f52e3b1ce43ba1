#pragma once

#include <QtGlobal>

// The year class: the year in which a typical phone had hardware like this
// machine's, used to decide whether the device can afford the speed path.
//
// Each factor maps to a year on its own (0 when the factor is unknown, that is 0 or less):
//
//   cores         max clock (MHz)    total memory (MiB)   year
//   1             <= 528             <= 192               2008
//                 <= 620             <= 290               2009
//                 <= 1020            <= 512               2010
//   2-3           <= 1220            <= 1024              2011
//   4-5           <= 1520            <= 1536              2012
//                 <= 1920            <= 2048              2013
//   6-7           <= 2020            <= 2560              2014
//                 <= 2100            <= 3072              2015
//   8 or more     above 2100         above 3072           2016
//
// The year class is the median of the known factors' years; of two known
// factors the lower one counts (a doubtful machine rates lower, not higher);
// with none known it is 0.
//
// The scale tops out at 2016 on purpose: the app rates 2014 to 2016 as its
// best class and every later year as its lowest, so a machine at least as
// strong as a 2016 flagship phone (four cores at 2.15 GHz, 4 GB), which any
// current desktop is, rates 2016 and never a later year.
[[nodiscard]] int yearClassForCores(int cores);
[[nodiscard]] int yearClassForClock(int maxMhz);
[[nodiscard]] int yearClassForMemory(qint64 totalMemoryBytes);
[[nodiscard]] int yearClass(int cores, int maxMhz, qint64 totalMemoryBytes);
