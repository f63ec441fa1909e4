#pragma once
#include <chrono>
#include <cstdint>
#include <ctime>
#include <string>

// A time point: system-clock nanoseconds since the Unix epoch (years 1678 to 2262).
using QMTime = std::chrono::time_point<std::chrono::system_clock, std::chrono::nanoseconds>;

// A calendar value. Unlike a C calendar record the month runs 1 to 12 and the year is the full year.
class QMtm {
public:
    QMtm() = default;
    explicit QMtm(const std::tm& record);
    QMtm(const QMtm&) = default;
    QMtm& operator=(const QMtm&) = default;
    virtual ~QMtm() = default;

    std::tm getC_tm() const;

    int32_t second = 0;
    int32_t minute = 0;
    int32_t hour = 0;
    int32_t day = 1;
    int32_t month = 1;
    int32_t year = 1900;
    int32_t weekday = 1;
    int32_t yearDay = 1;
    int32_t isDst = 0;
    int32_t gmtOffset = 0;  // seconds
    const char* zone = nullptr;
};

// Time helpers. All Unix-time arithmetic is 64-bit; whole seconds of a point are taken by floor, so
// the millisecond part is always 0 to 999. Every reading of "now" goes through the engine clock.

// Truncated to whole milliseconds.
double getSeconds(const QMTime& point);
// The fraction is dropped; values beyond the range of a point are clamped to it.
QMTime getQMTimeBySeconds(double seconds);
int getMillisecond(const QMTime& point);
std::tm getLocalTime(const QMTime& point);
std::tm getUTCTime(const QMTime& point);
// "YYYY-MM-DDTHH:MM:SS.<ms>Z" in local time, the milliseconds without leading zeros; for log lines.
std::string getLocalString(const QMTime& point);
// "YYYY-MM-DD" in local time.
std::string getLocalYearMonthDayString(const QMTime& point);
// "YYYY-MM-DDTHH:MM:SS" in UTC.
std::string getStringWithoutMS(const QMTime& point);
// Unix seconds of a record read as UTC; weekday, day of year and daylight flag are ignored, other
// fields out of their range carry over (month 12 is January of the next year).
int64_t timegm_reimplementer(const std::tm& record);
// Reads the text before its last "." as UTC "YYYY-MM-DDTHH:MM:SS"; text that does not read gives
// 1900-01-01 00:00:00 (logged).
QMTime getQMTimeWithoutMS(const std::string& text);
QMTime ToQMTime(const QMtm& qmtm);
// UTC fields.
QMtm ToQMtm(const QMTime& point);
QMtm ToQMtm(const std::string& text);
std::string ToStringWithoutMS(const QMtm& qmtm);
// The device clock's now, in UTC fields.
QMtm getDeviceQMtm();
// Now in whole Unix seconds.
double getNowTimeStampDouble();
int64_t getNowTimeStamp64();
// For 32-bit callers (the notification fire time); clamped to the 32-bit range.
int32_t getNowTimeStampLong();
