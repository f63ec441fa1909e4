/*
 * Converts between time points, C calendar records, QMtm values and date text. Calendar fields
 * become Unix seconds in timegm_reimplementer(), and pointFromSeconds() then clamps and scales
 * them to nanoseconds. The other way, a point is cut to whole seconds by floor and the engine
 * clock splits those into fields. Nothing here keeps state, and bad input gives a fixed or clamped
 * value rather than an error.
 */
#include "utils/QMtm.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"

namespace {

// The limits are the int64 range divided by a billion, about 9223372036 seconds either side of
// 1970, so multiplying a value within them by kNanosPerSecond cannot overflow.
constexpr int64_t kNanosPerSecond = 1000000000;
constexpr int64_t kMaxSeconds = std::numeric_limits<int64_t>::max() / kNanosPerSecond;
constexpr int64_t kMinSeconds = std::numeric_limits<int64_t>::min() / kNanosPerSecond;
// 1900-01-01 00:00:00 UTC, the default calendar value.
constexpr int64_t kDefaultDateSeconds = -2208988800;

// C++ division cuts toward zero, which would round times before 1970 up. One is taken off when
// there is a remainder and the signs differ: -1 / 1000 gives 0, corrected to -1. b must not be
// zero.
int64_t floorDiv(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

int64_t nanosOf(const QMTime& point) {
    return point.time_since_epoch().count();
}

int64_t wholeSecondsOf(const QMTime& point) {
    return floorDiv(nanosOf(point), kNanosPerSecond);
}

// The clamp has to come before the multiplication, because signed overflow is undefined behaviour.
QMTime pointFromSeconds(int64_t seconds) {
    if (seconds > kMaxSeconds || seconds < kMinSeconds) {
        engine::log("QMTime: %lld s is out of range; clamped", static_cast<long long>(seconds));
        seconds = seconds > kMaxSeconds ? kMaxSeconds : kMinSeconds;
    }
    return QMTime(std::chrono::nanoseconds(seconds * kNanosPerSecond));
}

// Days from 1970-01-01 to a proleptic Gregorian date; month 1 to 12.
int64_t daysFromCivil(int64_t y, int64_t m, int64_t d) {
    // Years are counted from March, so that a leap day is the last day of its year; January and
    // February belong to the year before.
    y -= m <= 2 ? 1 : 0;
    const int64_t era = floorDiv(y, 400);
    const int64_t yoe = y - era * 400;
    // Day of the March-based year: March 1 gives 0 and January 1 gives 306. For 1970-01-01, y is
    // 1969, era 4 and yoe 369, so doe is 135080; 4 * 146097 + 135080 - 719468 is 0.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

std::string dateTimeText(const std::tm& t) {
    char text[64];
    // The year is widened before 1900 is added, so a huge tm_year cannot overflow an int.
    std::snprintf(text, sizeof text, "%04lld-%02d-%02dT%02d:%02d:%02d",
                  static_cast<long long>(t.tm_year) + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min,
                  t.tm_sec);
    return text;
}

// Reads 1 to maxDigits decimal digits within [lo, hi].
bool readNumber(const std::string& s, size_t& pos, int maxDigits, int lo, int hi, int& out) {
    int value = 0;
    int digits = 0;
    // The digit limit keeps value from overflowing. Digits past it stay unread, so the next
    // readChar() fails on them.
    while (pos < s.size() && digits < maxDigits && s[pos] >= '0' && s[pos] <= '9') {
        value = value * 10 + (s[pos] - '0');
        ++pos;
        ++digits;
    }
    if (digits == 0 || value < lo || value > hi)
        return false;
    out = value;
    return true;
}

bool readChar(const std::string& s, size_t& pos, char c) {
    if (pos >= s.size() || s[pos] != c)
        return false;
    ++pos;
    return true;
}

}  // namespace

// Only the zone pointer is copied, not its text, so the text must outlive this object and its
// copies.
QMtm::QMtm(const std::tm& record)
    : second(record.tm_sec),
      minute(record.tm_min),
      hour(record.tm_hour),
      day(record.tm_mday),
      month(record.tm_mon + 1),
      year(record.tm_year + 1900),
      weekday(record.tm_wday),
      yearDay(record.tm_yday),
      isDst(record.tm_isdst),
      gmtOffset(static_cast<int32_t>(record.tm_gmtoff)),
      zone(record.tm_zone) {}

std::tm QMtm::getC_tm() const {
    std::tm out{};
    out.tm_sec = second;
    out.tm_min = minute;
    out.tm_hour = hour;
    out.tm_mday = day;
    out.tm_mon = month - 1;
    out.tm_year = year - 1900;
    out.tm_wday = weekday;
    out.tm_yday = yearDay;
    out.tm_isdst = isDst;
    out.tm_gmtoff = gmtOffset;
    out.tm_zone = zone;
    return out;
}

// Cutting toward zero differs from getMillisecond() before 1970: -1.5 ms gives -0.001 here, while
// the floor there counts it as -2 ms.
double getSeconds(const QMTime& point) {
    const int64_t millis = nanosOf(point) / 1000000;  // toward zero
    return static_cast<double>(millis) / 1000.0;
}

QMTime getQMTimeBySeconds(double seconds) {
    // NaN compares false with both limits and would reach the cast below, where converting it to
    // an integer is undefined. The limit checks keep values too large for int64 away from that
    // cast too.
    if (std::isnan(seconds))
        return pointFromSeconds(0);
    if (seconds >= static_cast<double>(kMaxSeconds))
        return pointFromSeconds(kMaxSeconds);
    if (seconds <= static_cast<double>(kMinSeconds))
        return pointFromSeconds(kMinSeconds);
    return pointFromSeconds(static_cast<int64_t>(seconds));
}

int getMillisecond(const QMTime& point) {
    // Floor on both steps keeps the result from 0 to 999: one nanosecond before 1970 is
    // millisecond -1, in second -1, which gives 999.
    const int64_t millis = floorDiv(nanosOf(point), 1000000);
    return static_cast<int>(millis - floorDiv(millis, 1000) * 1000);
}

std::tm getLocalTime(const QMTime& point) {
    return engine::Clock::get().localTime(wholeSecondsOf(point));
}

std::tm getUTCTime(const QMTime& point) {
    return engine::Clock::get().utcTime(wholeSecondsOf(point));
}

std::string getLocalString(const QMTime& point) {
    return dateTimeText(getLocalTime(point)) + "." + std::to_string(getMillisecond(point)) + "Z";
}

std::string getLocalYearMonthDayString(const QMTime& point) {
    const std::tm t = getLocalTime(point);
    char text[32];
    std::snprintf(text, sizeof text, "%04lld-%02d-%02d", static_cast<long long>(t.tm_year) + 1900,
                  t.tm_mon + 1, t.tm_mday);
    return text;
}

std::string getStringWithoutMS(const QMTime& point) {
    return dateTimeText(getUTCTime(point));
}

int64_t timegm_reimplementer(const std::tm& record) {
    // Fold the month into the year first, so that no field indexes past a table.
    int64_t year = static_cast<int64_t>(record.tm_year) + 1900;
    // Month 12 adds a year and becomes 0; month -1 takes a year off and becomes 11.
    int64_t month = record.tm_mon;
    year += floorDiv(month, 12);
    month -= floorDiv(month, 12) * 12;
    // Days are counted from the first of the month, so a day past its end runs on into the next:
    // February 31, 2023 becomes March 3.
    const int64_t days = daysFromCivil(year, month + 1, 1) + static_cast<int64_t>(record.tm_mday) - 1;
    return ((days * 24 + record.tm_hour) * 60 + record.tm_min) * 60 + record.tm_sec;
}

QMTime getQMTimeWithoutMS(const std::string& text) {
    // "2024-05-01T10:00:00.123Z" is read up to the dot. Without a dot the whole text is used, and
    // whatever follows the seconds is not checked.
    const size_t dot = text.rfind('.');
    const std::string s = dot == std::string::npos ? text : text.substr(0, dot);
    std::tm t{};
    int year = 0;
    int month = 0;
    size_t pos = 0;
    // The chain stops at the first part that fails, and each part starts where the one before left
    // pos. Second 60 is accepted and carries into the next minute.
    const bool ok = readNumber(s, pos, 4, 0, 9999, year) && readChar(s, pos, '-') &&
                    readNumber(s, pos, 2, 1, 12, month) && readChar(s, pos, '-') &&
                    readNumber(s, pos, 2, 1, 31, t.tm_mday) && readChar(s, pos, 'T') &&
                    readNumber(s, pos, 2, 0, 23, t.tm_hour) && readChar(s, pos, ':') &&
                    readNumber(s, pos, 2, 0, 59, t.tm_min) && readChar(s, pos, ':') &&
                    readNumber(s, pos, 2, 0, 60, t.tm_sec);
    if (!ok) {
        engine::log("getQMTimeWithoutMS() cannot read the time \"%s\"", text.c_str());
        return pointFromSeconds(kDefaultDateSeconds);
    }
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    return pointFromSeconds(timegm_reimplementer(t));
}

// The fields count as UTC whatever gmtOffset and zone hold, and the resulting point has no
// fraction of a second.
QMTime ToQMTime(const QMtm& qmtm) {
    return pointFromSeconds(timegm_reimplementer(qmtm.getC_tm()));
}

QMtm ToQMtm(const QMTime& point) {
    return QMtm(getUTCTime(point));
}

QMtm ToQMtm(const std::string& text) {
    return ToQMtm(getQMTimeWithoutMS(text));
}

// Going through a time point normalizes the fields, so month 13 prints as January of the next
// year.
std::string ToStringWithoutMS(const QMtm& qmtm) {
    return getStringWithoutMS(ToQMTime(qmtm));
}

QMtm getDeviceQMtm() {
    return ToQMtm(QMTime(std::chrono::nanoseconds(engine::Clock::get().nowUnixNanos())));
}

int64_t getNowTimeStamp64() {
    return floorDiv(engine::Clock::get().nowUnixNanos(), kNanosPerSecond);
}

double getNowTimeStampDouble() {
    return static_cast<double>(getNowTimeStamp64());
}

int32_t getNowTimeStampLong() {
    const int64_t now = getNowTimeStamp64();
    // Clamping holds later times at 2147483647; a plain narrowing could turn them negative.
    if (now > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (now < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(now);
}
