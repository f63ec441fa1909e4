#pragma once
#include <cstdint>
#include <ctime>
#include <memory>

namespace engine {

// Every reading of time goes through the installed clock.
class Clock {
public:
    virtual ~Clock() = default;
    // For double taps and elapsed-time checks.
    virtual int64_t monotonicMillis() const = 0;
    virtual double nowUnixSeconds() const = 0;
    virtual int64_t nowUnixNanos() const = 0;
    virtual int32_t utcOffsetSeconds() const = 0;
    virtual std::tm localTime(int64_t unixSeconds) const = 0;
    std::tm utcTime(int64_t unixSeconds) const;
    // The director reports each frame's dt; only the virtual clock uses it.
    virtual void onFrame(double /*dt*/) {}

    static Clock& get();
    // Null restores the system clock.
    static void install(std::unique_ptr<Clock> clock);
};

class SystemClock : public Clock {
public:
    int64_t monotonicMillis() const override;
    double nowUnixSeconds() const override;
    int64_t nowUnixNanos() const override;
    int32_t utcOffsetSeconds() const override;
    std::tm localTime(int64_t unixSeconds) const override;
};

// Headless time: monotonic time is the sum of frame steps; wall time is a settable epoch plus that
// time; local time is UTC plus a fixed offset, with no daylight saving.
class VirtualClock : public Clock {
public:
    // 2026-01-01 00:00:00 UTC unless set.
    static constexpr double kDefaultEpoch = 1767225600.0;

    int64_t monotonicMillis() const override;
    double nowUnixSeconds() const override;
    int64_t nowUnixNanos() const override;
    int32_t utcOffsetSeconds() const override { return utcOffset_; }
    std::tm localTime(int64_t unixSeconds) const override;
    void onFrame(double dt) override { virtualTime_ += dt; }

    void setNow(double unixSeconds);
    void advanceWallClock(double seconds) { wallOffset_ += seconds; }
    void setUtcOffset(int32_t seconds) { utcOffset_ = seconds; }
    double virtualTime() const { return virtualTime_; }

private:
    double virtualTime_ = 0;
    double wallOffset_ = kDefaultEpoch;
    int32_t utcOffset_ = 0;
};

// The installed clock when it is virtual, else null.
VirtualClock* virtualClock();

}  // namespace engine
