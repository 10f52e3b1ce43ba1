#include "support/FakePlatform.h"

#include "app/CORVANE_Radio_a.h"

#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>

#include <ctime>

namespace {

constexpr qint64 kWeekMs = 7LL * 24 * 60 * 60 * 1000;

// A moment on a local calendar, and the year that calendar shows then.
struct Moment
{
    const char* zone;
    QDate date;
    QTime time;
    int localYear;
};

// Moments where a date computed in the wrong zone, or by adding days to a
// local time, comes out wrong.
const Moment kMoments[] = {
    {"Europe/London", {2026, 12, 31}, {23, 59, 30}, 2026},
    {"Pacific/Kiritimati", {2027, 1, 1}, {0, 0, 30}, 2027},    // UTC+14: still 2026 in UTC
    {"Pacific/Auckland", {2027, 1, 1}, {0, 30, 0}, 2027},      // UTC+13 in summer
    {"America/New_York", {2026, 12, 31}, {20, 0, 0}, 2026},    // already 2027 in UTC
    {"Europe/London", {2028, 2, 29}, {12, 0, 0}, 2028},
    {"Europe/London", {2027, 3, 28}, {0, 59, 30}, 2027},       // the clocks go forward at 01:00
    {"America/New_York", {2027, 11, 7}, {1, 59, 30}, 2027},    // the clocks go back at 02:00
};

// The process's time zone for the life of a test, as TZ sets it for the C library and Qt.
class ZoneScope
{
public:
    explicit ZoneScope(const char* zone) : m_before(qgetenv("TZ")), m_had(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ZoneScope()
    {
        if (m_had)
            qputenv("TZ", m_before);
        else
            qunsetenv("TZ");
        tzset();
    }
    ZoneScope(const ZoneScope&) = delete;
    ZoneScope& operator=(const ZoneScope&) = delete;

private:
    QByteArray m_before;
    bool m_had;
};

TEST(Calendar, TheFooterShowsTheLocalYearAndTheReminderComesAWeekLater)
{
    for (const Moment& moment : kMoments) {
        SCOPED_TRACE(std::string(moment.zone) + ' ' + moment.date.toString(Qt::ISODate).toStdString());
        const ZoneScope zone(moment.zone);
        const qint64 epochMs = QDateTime(moment.date, moment.time, QTimeZone(moment.zone)).toMSecsSinceEpoch();
        FakePlatform fakes(epochMs);
        CORVANE_Radio_a radio(fakes.platform, Config{});
        radio.init();

        const QString footer = radio.shell()->footer()->text();
        EXPECT_TRUE(footer.contains(QStringLiteral("\u00A9 ") + QString::number(moment.localYear))) << qPrintable(footer);
        const auto& scheduled = fakes.device.notifications().scheduled();
        ASSERT_EQ(scheduled.count(100), 1u);
        // A week of elapsed time, whatever the clocks of the zone do meanwhile.
        EXPECT_EQ(scheduled.at(100).firstTimeMs, epochMs + kWeekMs);
    }
}

} // namespace
