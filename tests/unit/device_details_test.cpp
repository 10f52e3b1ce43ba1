/*
 * Checks how facts about the device are read from the text files Linux keeps under proc and sys.
 * The two parsers are tried on strings first; then QtDeviceDetails reads a temporary directory
 * that takes the place of the file system's root. A memory figure that can't be read stays apart
 * from a real zero, while a missing clock is reported as 0.
 */
#include "platform/YearClass.h"
#include "platform/qt/QtDeviceDetails.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace {

constexpr char Meminfo[] = "MemTotal:       16318412 kB\n"
                           "MemFree:         1234567 kB\n"
                           "MemAvailable:    8123456 kB\n"
                           "HugePages_Total:       0\n";

TEST(DeviceDetails, MeminfoEntriesInBytes)
{
    // The kB of meminfo stands for 1024 bytes, so the number is multiplied by 1024.
    EXPECT_EQ(meminfoBytes(Meminfo, "MemAvailable"), 8123456LL * 1024);
    EXPECT_EQ(meminfoBytes(Meminfo, "MemTotal"), 16318412LL * 1024);
    EXPECT_EQ(meminfoBytes(Meminfo, "HugePages_Total"), 0) << "a count without a unit";
    // Mem begins three of the keys, so a search by prefix would wrongly find a figure here.
    EXPECT_EQ(meminfoBytes(Meminfo, "Mem"), std::nullopt) << "keys match whole";
    EXPECT_EQ(meminfoBytes("MemAvailable: lots kB\n", "MemAvailable"), std::nullopt);
    EXPECT_EQ(meminfoBytes("", "MemAvailable"), std::nullopt);
}

TEST(DeviceDetails, HighestCpuClock)
{
    EXPECT_EQ(cpuinfoMaxMhz("processor\t: 0\ncpu MHz\t\t: 2445.412\n\nprocessor\t: 1\ncpu MHz\t\t: 3600.0\n"), 3600);
    EXPECT_EQ(cpuinfoMaxMhz("processor\t: 0\nBogoMIPS\t: 48.00\n"), 0) << "no clock listed (many ARM machines)";
    // Many number parsers accept nan, but it has no integer value, so it has to count as no clock.
    EXPECT_EQ(cpuinfoMaxMhz("cpu MHz\t\t: nan\n"), 0);
}

class DeviceTree : public ::testing::Test
{
protected:
    QTemporaryDir root;

    // A failed ASSERT leaves only this helper and not the test that called it; the test then goes
    // on with the file missing or incomplete.
    void write(const QString& path, const QByteArray& text)
    {
        const QString full = QDir(root.path()).filePath(path);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(full).path()));
        QFile file(full);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(text), text.size());
    }
};

TEST_F(DeviceTree, ReadsMakerModelMemoryAndRatedClock)
{
    write(QStringLiteral("proc/meminfo"), Meminfo);
    write(QStringLiteral("proc/cpuinfo"), "cpu MHz\t\t: 800.000\n");
    // This file counts in kHz, so 4700000 means 4700 MHz.
    write(QStringLiteral("sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq"), "4700000\n");
    write(QStringLiteral("sys/class/dmi/id/sys_vendor"), "Example Computers Ltd\n");
    write(QStringLiteral("sys/class/dmi/id/product_name"), "Model 7\n");

    const DeviceDetails d = QtDeviceDetails(root.path()).read();
    EXPECT_EQ(d.manufacturer, QStringLiteral("Example Computers Ltd"));
    EXPECT_EQ(d.model, QStringLiteral("Model 7"));
    EXPECT_EQ(d.availableMemoryBytes, 8123456LL * 1024);
    // The tree written above holds nothing for these two, so they are only required to be filled.
    EXPECT_FALSE(d.osVersion.isEmpty());
    EXPECT_FALSE(d.deviceName.isEmpty());
    // The rated 4700 MHz counts, not the current 800 MHz: with 16 GB that rates
    // the top year whatever the number of cores.
    EXPECT_EQ(d.yearClass, 2016);
}

// With no memory figure, the year comes from the clock and the core count. The cores are those of
// the machine running the test, so the expected year is worked out and not fixed.
TEST_F(DeviceTree, MissingFilesGiveUnknownAndZero)
{
    write(QStringLiteral("proc/cpuinfo"), "cpu MHz\t\t: 1000.0\n");

    const DeviceDetails d = QtDeviceDetails(root.path()).read();
    EXPECT_EQ(d.manufacturer, QStringLiteral("Unknown"));
    EXPECT_EQ(d.model, QStringLiteral("Unknown"));
    EXPECT_FALSE(d.availableMemoryBytes.has_value()) << "an unknown figure is not 0";
    // The clock from /proc/cpuinfo when cpufreq is absent (1000 MHz: 2010), and
    // of two known factors the lower one.
    EXPECT_EQ(d.yearClass, std::min(2010, yearClassForCores(int(std::thread::hardware_concurrency()))));
}

} // namespace
