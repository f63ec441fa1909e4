/*
 * Checks conversions between calendar records, ISO-like text, Unix seconds and QMTime points, on
 * both sides of 1970 and of the 32-bit limit. Expected points are built from whole seconds by a
 * small helper, so the text and number conversions are measured against plain integer arithmetic.
 * Tests that depend on the present time or the local offset set the engine clock first, then call
 * the functions that read it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "testing/EngineTest.h"
#include "utils/QMtm.h"

namespace {

class QMtmTest : public engine::testing::EngineTest {};

// Takes a calendar year and a month from 1 to 12, and shifts them to std::tm's years since 1900
// and months from 0. Fields not set here, such as weekday and day of the year, stay zero.
std::tm utcRecord(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}

// Works in integer nanoseconds, so no rounding enters the expected values. A negative extraMillis
// gives a point before the second: pointAt(0, -1) is one millisecond before 1970.
QMTime pointAt(int64_t seconds, int64_t extraMillis = 0) {
    return QMTime(std::chrono::nanoseconds(seconds * 1000000000 + extraMillis * 1000000));
}

TEST_F(QMtmTest, UnixSecondsOfCalendarRecordsAre64BitPlainDates) {
    struct Case {
        std::tm record;
        int64_t seconds;
    };
    std::tm monthTwelve = utcRecord(2016, 1, 1);
    monthTwelve.tm_mon = 12;  // carries into January 2017
    std::tm monthMinusOne = utcRecord(2016, 1, 1);
    monthMinusOne.tm_mon = -1;  // December 2015
    const Case cases[] = {
        {utcRecord(1970, 1, 1), 0},
        {utcRecord(2000, 3, 1), 951868800},
        {utcRecord(2016, 2, 29, 23, 59, 59), 1456790399},
        {utcRecord(2038, 1, 19, 3, 14, 8), 2147483648LL},  // one past the 32-bit range
        {utcRecord(2100, 2, 28), 4107456000LL},            // 2100 is no leap year
        {utcRecord(2100, 3, 1), 4107542400LL},
        {utcRecord(1969, 12, 31, 23, 59, 59), -1},
        {monthTwelve, 1483228800},
        {monthMinusOne, 1448928000},
    };
    // The two 2100 cases lie 86400 seconds apart, so 1 March directly follows 28 February.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(timegm_reimplementer(c.record), c.seconds);
    }
}

TEST_F(QMtmTest, CalendarValuesOfFarDatesKeepTheirFieldsAndWeekday) {
    struct Case {
        const char* text;
        int year, month, day, weekday, yearDay;
    };
    // Weekdays count from Sunday as 0 and yearDay from 0. 1 March 2100 and 29 February 2016 both
    // have yearDay 59, because 31 + 28 days precede each of them.
    const Case cases[] = {
        {"2038-01-19T03:14:08", 2038, 1, 19, 2, 18},
        {"2100-02-28T12:00:00", 2100, 2, 28, 0, 58},
        {"2100-03-01T00:00:00", 2100, 3, 1, 1, 59},
        {"2016-02-29T23:59:59", 2016, 2, 29, 1, 59},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QMtm t = ToQMtm(std::string(c.text));
        EXPECT_EQ(t.year, c.year);
        EXPECT_EQ(t.month, c.month);
        EXPECT_EQ(t.day, c.day);
        EXPECT_EQ(t.weekday, c.weekday);
        EXPECT_EQ(t.yearDay, c.yearDay);
        EXPECT_EQ(ToStringWithoutMS(t), c.text);
    }
}

TEST_F(QMtmTest, TextWithFractionOrGarbage) {
    EXPECT_EQ(getQMTimeWithoutMS("2016-02-29T23:59:59.123Z"), pointAt(1456790399));
    EXPECT_EQ(getQMTimeWithoutMS("2016-02-29T23:59:59"), pointAt(1456790399));
    // What does not read falls back to the default date, like a missing one.
    const QMTime defaultDate = ToQMTime(QMtm());
    EXPECT_EQ(getStringWithoutMS(defaultDate), "1900-01-01T00:00:00");
    // Covers empty text, a month of 13, a space in place of the T, and hour 24.
    for (const char* bad :
         {"", "garbage", "2016-13-01T00:00:00", "2016-02-29 23:59:59", "2016-02-29T24:00:00"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(getQMTimeWithoutMS(bad), defaultDate);
    }
}

TEST_F(QMtmTest, SecondsMillisecondsAndStrings) {
    const QMTime point = pointAt(1456790399, 5);
    EXPECT_EQ(getMillisecond(point), 5);
    EXPECT_DOUBLE_EQ(getSeconds(point), 1456790399.005);
    // The digits below a millisecond are cut, not rounded: 1.23456789 s reads as 1.234.
    EXPECT_DOUBLE_EQ(getSeconds(QMTime(std::chrono::nanoseconds(1234567890))), 1.234);
    EXPECT_EQ(getQMTimeBySeconds(1456790399.987), pointAt(1456790399));
    EXPECT_EQ(getMillisecond(pointAt(0, -1)), 999);  // the part after the (earlier) whole second
    EXPECT_EQ(getStringWithoutMS(point), "2016-02-29T23:59:59");

    // Local time follows the clock's offset.
    clock().setUtcOffset(3600);
    EXPECT_EQ(getLocalString(point), "2016-03-01T00:59:59.5Z");
    EXPECT_EQ(getLocalYearMonthDayString(point), "2016-03-01");
    EXPECT_EQ(getLocalTime(point).tm_hour, 0);
    EXPECT_EQ(getUTCTime(point).tm_hour, 23);
}

TEST_F(QMtmTest, NowComesFromTheEngineClock) {
    // The fraction .75 shows that all three stamps, even the double, give whole seconds.
    clock().setNow(1456790399.75);
    EXPECT_EQ(getNowTimeStamp64(), 1456790399);
    EXPECT_DOUBLE_EQ(getNowTimeStampDouble(), 1456790399.0);
    EXPECT_EQ(getNowTimeStampLong(), 1456790399);
    const QMtm now = getDeviceQMtm();
    EXPECT_EQ(ToStringWithoutMS(now), "2016-02-29T23:59:59");

    // After 2038 the 32-bit stamp is clamped, never wrapped; the 64-bit one goes on.
    clock().setNow(4107542400.0);
    EXPECT_EQ(getNowTimeStamp64(), 4107542400LL);
    EXPECT_EQ(getNowTimeStampLong(), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(getDeviceQMtm().year, 2100);
}

}  // namespace
