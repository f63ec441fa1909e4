/*
 * Supplies the time through one process-wide clock slot that is filled on demand. The system clock
 * reads the operating system, while the virtual one derives both its times from summed frame
 * steps. UTC and virtual local time share one calendar conversion that uses no time zone data.
 */
#include "engine/base/Clock.h"

#include <chrono>
#include <cmath>

namespace engine {

namespace {

std::unique_ptr<Clock>& installedClock() {
    static std::unique_ptr<Clock> clock;
    return clock;
}

// Days from 1970-01-01 to a civil date and back (proleptic Gregorian), in 64 bits.
std::tm civilFromUnix(int64_t t) {
    int64_t days = t / 86400;
    int64_t secs = t % 86400;
    // Division truncates towards zero, so times before 1970 need a borrow: -1 becomes day -1,
    // second 86399, which is 1969-12-31 23:59:59.
    if (secs < 0) {
        secs += 86400;
        --days;
    }
    std::tm out{};
    out.tm_hour = static_cast<int>(secs / 3600);
    out.tm_min = static_cast<int>((secs % 3600) / 60);
    out.tm_sec = static_cast<int>(secs % 60);
    // Adding 11 keeps the sum positive for negative days too: day 0 gives 4 (Thursday), day -1
    // gives 3.
    out.tm_wday = static_cast<int>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
    // Counts days from 0000-03-01, so the leap day falls at the end of the counted year. Day 0
    // gives era 4, year 1969 and day 306 of that year, hence month 1, day 1.
    int64_t z = days + 719468;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t y = yoe + era * 400;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    int64_t d = doy - (153 * mp + 2) / 5 + 1;
    int64_t m = mp < 10 ? mp + 3 : mp - 9;
    // January and February belong to the previous March-based year, so 1969 becomes 1970 here.
    if (m <= 2) ++y;
    out.tm_year = static_cast<int>(y - 1900);
    out.tm_mon = static_cast<int>(m - 1);
    out.tm_mday = static_cast<int>(d);
    static const int cumulative[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    out.tm_yday = cumulative[out.tm_mon] + out.tm_mday - 1 + ((leap && out.tm_mon > 1) ? 1 : 0);
    out.tm_isdst = 0;
    return out;
}

}  // namespace

std::tm Clock::utcTime(int64_t unixSeconds) const { return civilFromUnix(unixSeconds); }

Clock& Clock::get() {
    auto& clock = installedClock();
    // Also runs after install(nullptr), which only empties the slot. Installing destroys the
    // previous clock, so references from get() must not be kept across it.
    if (!clock) clock = std::make_unique<SystemClock>();
    return *clock;
}

void Clock::install(std::unique_ptr<Clock> clock) { installedClock() = std::move(clock); }

VirtualClock* virtualClock() { return dynamic_cast<VirtualClock*>(&Clock::get()); }

int64_t SystemClock::monotonicMillis() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

double SystemClock::nowUnixSeconds() const { return static_cast<double>(nowUnixNanos()) / 1e9; }

int64_t SystemClock::nowUnixNanos() const {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
}

int32_t SystemClock::utcOffsetSeconds() const {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return static_cast<int32_t>(local.tm_gmtoff);
}

std::tm SystemClock::localTime(int64_t unixSeconds) const {
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    localtime_r(&t, &local);
    return local;
}

// Rounds down, so a millisecond counts only once it is complete: 0.0166 s reads as 16.
int64_t VirtualClock::monotonicMillis() const { return static_cast<int64_t>(std::floor(virtualTime_ * 1000.0)); }

double VirtualClock::nowUnixSeconds() const { return wallOffset_ + virtualTime_; }

int64_t VirtualClock::nowUnixNanos() const { return static_cast<int64_t>(std::llround(nowUnixSeconds() * 1e9)); }

std::tm VirtualClock::localTime(int64_t unixSeconds) const { return civilFromUnix(unixSeconds + utcOffset_); }

// Moves only the wall time; the monotonic time is untouched. After 10 s of frames, setNow(100)
// stores 90, and the wall time reads 100.
void VirtualClock::setNow(double unixSeconds) { wallOffset_ = unixSeconds - virtualTime_; }

}  // namespace engine
