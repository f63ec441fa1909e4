/*
 * Checks what the default LocalNotifications leaves in the Recorder and how an installed
 * replacement takes over its calls. The fixture resets the shared notification instance and clears
 * the Recorder first, so records of one test do not leak into the next. The tests act through
 * LocalNotifications::get() and then compare the recorded arguments.
 */
#include <gtest/gtest.h>

#include <climits>

#include "engine/base/Recorder.h"
#include "engine/bridge/LocalNotifications.h"
#include "testing/LogCapture.h"

using engine::LocalNotifications;
using engine::Recorder;
using engine::Value;
using engine::ValueVector;

namespace {
class NotificationTest : public ::testing::Test {
protected:
    void SetUp() override {
        LocalNotifications::reset();
        Recorder::get().clear();
    }
    void TearDown() override { LocalNotifications::reset(); }
};
}  // namespace

TEST_F(NotificationTest, ShowRecordsTheTimeBeforeAndAfterClampingTo32Bits) {
    struct Case {
        int64_t time;
        int32_t sent;
        bool logged;
    };
    // The limits themselves pass without a log line; one step beyond is cut to the nearest limit,
    // so 2147483648 is sent as 2147483647.
    const Case cases[] = {
        {1767225600, 1767225600, false},     {INT32_MAX, INT32_MAX, false},
        {INT32_MIN, INT32_MIN, false},       {int64_t{INT32_MAX} + 1, INT32_MAX, true},
        {int64_t{1} << 40, INT32_MAX, true}, {int64_t{INT32_MIN} - 1, INT32_MIN, true},
    };
    int id = 0;
    for (const auto& c : cases) {
        engine::testing::LogCapture log;
        Recorder::get().clear();
        LocalNotifications::get().show("Your pets miss you", c.time, ++id);
        EXPECT_EQ(log.contains("clamped"), c.logged) << c.time;
        const auto calls = Recorder::get().calls("notification", "show");
        ASSERT_EQ(calls.size(), 1u);
        // The requested time is recorded as a double, which holds these values exactly, next to
        // the clamped one.
        EXPECT_EQ(calls[0].args, (ValueVector{Value("Your pets miss you"), Value(static_cast<double>(c.time)),
                                              Value(c.sent), Value(id)}))
            << c.time;
    }
}

TEST_F(NotificationTest, CancelIsRecordedAndAnInstalledImplementationIsUsed) {
    LocalNotifications::get().cancel(3);
    EXPECT_EQ(Recorder::get().calls("notification", "cancel")[0].args, ValueVector{Value(3)});

    struct Counting : LocalNotifications {
        int shown = 0;
        void show(const std::string&, int64_t, int) override { ++shown; }
        void cancel(int) override {}
    };
    auto counting = std::make_unique<Counting>();
    // The unique_ptr is moved away on the next line, so this raw pointer is what remains for
    // reading the counter.
    Counting* raw = counting.get();
    LocalNotifications::install(std::move(counting));
    LocalNotifications::get().show("x", 1, 1);
    EXPECT_EQ(raw->shown, 1);
    EXPECT_EQ(Recorder::get().count("notification", "show"), 0u);
}
