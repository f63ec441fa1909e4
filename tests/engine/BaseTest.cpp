/*
 * Tests the engine's base layer piece by piece: reference counting, values and JSON, random
 * numbers, clocks, the task queue, transforms and the log. Most parts are tried on local objects.
 * The live object count, the Random stream, the random device, the task queue and the log are
 * shared, so those tests compare with a starting count, seed again, put the default back or empty
 * what they filled.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/base/base.h"
#include "testing/LogCapture.h"

using namespace engine;

namespace {

// The smallest type makeRef() can build, used to watch the live object count.
class Counted : public Ref {
public:
    bool init() { return true; }
};

class FailsInit : public Ref {
public:
    bool init() { return false; }
};

}  // namespace

TEST(RefTest, CreatedObjectLivesUntilThePoolDrains) {
    // Other objects may be alive in the process, so the checks are relative to this count.
    long before = Ref::liveObjectCount();
    {
        ScopedAutoreleasePool pool;
        Counted* c = makeRef<Counted>();
        ASSERT_NE(c, nullptr);
        // The single reference is the pool's; the raw pointer adds none.
        EXPECT_EQ(c->getReferenceCount(), 1u);
        EXPECT_EQ(Ref::liveObjectCount(), before + 1);
    }
    EXPECT_EQ(Ref::liveObjectCount(), before);
}

TEST(RefTest, FailedInitGivesNullAndFreesTheObject) {
    long before = Ref::liveObjectCount();
    ScopedAutoreleasePool pool;
    EXPECT_EQ(makeRef<FailsInit>(), nullptr);
    // Checked while the pool is still open: a failed object is freed at once and does not wait for
    // the drain.
    EXPECT_EQ(Ref::liveObjectCount(), before);
}

TEST(RefTest, RetainingVectorAndRefPtrKeepObjectsAlive) {
    long before = Ref::liveObjectCount();
    Vector<Counted*> kept;
    RefPtr<Counted> ptr;
    {
        ScopedAutoreleasePool pool;
        Counted* a = makeRef<Counted>();
        Counted* b = makeRef<Counted>();
        kept.pushBack(a);
        kept.pushBack(b);
        ptr = b;
        Vector<Counted*> copy = kept;
        // One reference each from the pool, kept and copy. Copying a Vector retains its elements
        // again.
        EXPECT_EQ(a->getReferenceCount(), 3u);
    }
    EXPECT_EQ(Ref::liveObjectCount(), before + 2);
    // Takes b out of the vector, but ptr still holds it, so the number of live objects stays the
    // same until ptr is reset.
    kept.eraseObject(ptr.get());
    EXPECT_EQ(kept.size(), 1u);
    EXPECT_EQ(Ref::liveObjectCount(), before + 2);
    ptr.reset();
    EXPECT_EQ(Ref::liveObjectCount(), before + 1);
    kept.clear();
    EXPECT_EQ(Ref::liveObjectCount(), before);
}

TEST(ValueTest, ConvertersFollowTheTable) {
    struct Row {
        Value v;
        int asInt;
        double asDouble;
        bool asBool;
        std::string asString;
    };
    // Conversions never fail. Doubles are cut toward zero (-2.9 gives -2) and held to the int
    // range, so 1e12 gives INT_MAX. Text yields its leading number, "12abc" giving 12, and as a
    // bool it is false only for "", "0" and "false". A container gives zero, false and empty text.
    const Row rows[] = {
        {Value(), 0, 0.0, false, ""},
        {Value(42), 42, 42.0, true, "42"},
        {Value(-2.9), -2, -2.9, true, "-2.9"},
        {Value(1e12), INT_MAX, 1e12, true, "1e+12"},
        {Value(-1e12), INT_MIN, -1e12, true, "-1e+12"},
        {Value(0.1f), 0, static_cast<double>(0.1f), true, "0.1"},
        {Value(true), 1, 1.0, true, "true"},
        {Value(false), 0, 0.0, false, "false"},
        {Value("12abc"), 12, 12.0, true, "12abc"},
        {Value("abc"), 0, 0.0, true, "abc"},
        {Value("0"), 0, 0.0, false, "0"},
        {Value("false"), 0, 0.0, false, "false"},
        {Value(""), 0, 0.0, false, ""},
        {Value(ValueVector{Value(1)}), 0, 0.0, false, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.v.getDescription());
        EXPECT_EQ(r.v.asInt(), r.asInt);
        EXPECT_DOUBLE_EQ(r.v.asDouble(), r.asDouble);
        EXPECT_EQ(r.v.asBool(), r.asBool);
        EXPECT_EQ(r.v.asString(), r.asString);
    }
}

TEST(ValueTest, MapLookupDoesNotInsertButIndexingDoes) {
    ValueMap m{{"a", Value(1)}};
    // A missing key reads as a null value and the map keeps its size; indexing, as with any
    // std::map, adds the key.
    EXPECT_TRUE(lookup(m, "b").isNull());
    EXPECT_EQ(m.size(), 1u);
    EXPECT_EQ(m["b"].asString(), "");
    EXPECT_EQ(m.size(), 2u);
    // Asking for the wrong kind of container gives an empty one, so callers can read on without
    // checking the type.
    EXPECT_TRUE(Value(5).asValueMap().empty());
}

TEST(JsonTest, ReadingAndWritingFollowTheMapping) {
    Value v = json::toValue(R"({"i":3,"big":3000000000,"d":1.5,"s":"x","n":null,"b":true,"a":[1,"2"]})");
    const ValueMap& m = v.asValueMap();
    EXPECT_EQ(lookup(m, "i").getType(), Value::Type::INTEGER);
    // 3000000000 is above INT_MAX, so it becomes a double. It is written back as 3000000000.0,
    // which keeps it a double on the next read.
    EXPECT_EQ(lookup(m, "big").getType(), Value::Type::DOUBLE);
    EXPECT_EQ(lookup(m, "d").getType(), Value::Type::DOUBLE);
    EXPECT_EQ(lookup(m, "n").getType(), Value::Type::NONE);
    EXPECT_EQ(lookup(m, "b").getType(), Value::Type::BOOLEAN);
    EXPECT_EQ(lookup(m, "a").asValueVector().size(), 2u);

    // Integer keys turn into text but keep their numeric order: 2 comes before 10, where sorting
    // as text would put "10" first.
    ValueMapIntKey ik{{2, Value("two")}, {10, Value()}};
    EXPECT_EQ(json::toText(Value(ik)), R"({"2":"two","10":null})");
    EXPECT_EQ(json::toText(v), R"({"a":[1,"2"],"b":true,"big":3000000000.0,"d":1.5,"i":3,"n":null,"s":"x"})");
}

TEST(JsonTest, MalformedTextGivesNullAndALogLine) {
    engine::testing::LogCapture log;
    EXPECT_TRUE(json::toValue("{\"a\":").isNull());
    EXPECT_TRUE(log.contains("json::toValue() Error"));
}

TEST(JsonTest, NumbersReadBackExactly) {
    const double big = 1111111111111111111111111.0;
    EXPECT_EQ(json::toValue("1111111111111111111111111").asDouble(), big);
    // The sum is not exactly 0.3, so the writer has to give enough digits for the same double to
    // come back.
    EXPECT_EQ(json::toValue(json::toText(Value(0.1 + 0.2))).asDouble(), 0.1 + 0.2);
    EXPECT_EQ(json::toValue(json::toText(Value(big))).asDouble(), big);
}

TEST(JsonTest, NestingDeeperThanTheLimitIsRefused) {
    // Wraps inner in the given number of arrays, one inside the other.
    auto nested = [](int levels, const std::string& inner) {
        return std::string(static_cast<size_t>(levels), '[') + inner +
               std::string(static_cast<size_t>(levels), ']');
    };
    // Brackets inside strings do not count.
    const std::string deepString = "\"" + std::string(200, '[') + "\"";
    // Exactly at the limit is still accepted, even with 200 more brackets inside the innermost
    // string.
    EXPECT_FALSE(json::toValue(nested(json::kMaxDepth, deepString)).isNull());
    // The string holds an escaped backslash and then an escaped quote. Whoever counts brackets
    // must follow both escapes, or the string would seem to end early and its brackets would
    // count.
    EXPECT_FALSE(json::toValue(R"({"a":"\\\"[[[","b":{}})").isNull());

    // The first value is one past the limit. The second is deep enough to exhaust the stack of a
    // parser that recursed into every level, so the depth has to be checked before that.
    for (int levels : {json::kMaxDepth + 1, 400000}) {
        SCOPED_TRACE(levels);
        engine::testing::LogCapture log;
        EXPECT_TRUE(json::toValue(nested(levels, "1")).isNull());
        EXPECT_TRUE(log.contains("deeper than 64")) << log.text();
    }
}

TEST(RandomTest, BoundedDrawIsPortableAndCountsDraws) {
    RandomStream s(1);
    // std::mt19937 seeded with 1 gives 1791095845 first (fixed by the standard).
    EXPECT_EQ(s.nextU32(), 1791095845u);
    // Seeding again restarts the sequence, so the bounded draw below uses the same first number:
    // 1791095845 modulo 10 is 5.
    s.seed(1);
    EXPECT_EQ(s.randomInt(0, 9), static_cast<int>(1791095845u % 10));
    const uint64_t draws = s.drawCount();
    // A range of one value needs no randomness and uses no draw, so the sequence that follows is
    // unchanged.
    EXPECT_EQ(s.randomInt(5, 5), 5);
    EXPECT_EQ(s.drawCount(), draws);
    engine::testing::LogCapture log;
    // Reversed bounds give the first argument back, with a log line and again no draw.
    EXPECT_EQ(s.randomInt(9, 3), 9);
    EXPECT_EQ(s.drawCount(), draws);
    EXPECT_TRUE(log.contains("randomInt"));
    RandomStream raw(5);
    RandomStream full(5);
    // The full int range has 2^32 values, which does not fit in 32 bits. One raw draw added to
    // INT_MIN covers it exactly, and the sum is made in 64 bits to avoid overflow.
    EXPECT_EQ(full.randomInt(INT_MIN, INT_MAX), static_cast<int>(static_cast<int64_t>(INT_MIN) + raw.nextU32()));
}

TEST(RandomTest, SameSeedSameShuffleAndFloatsInRange) {
    std::vector<int> a{1, 2, 3, 4, 5, 6, 7, 8}, b = a;
    Random::seed(77);
    Random::shuffle(a);
    float f = Random::random01();
    // Going back to the same seed must repeat both the shuffle and the float after it. It also
    // restarts the draw count, so the 8 below covers only the second round.
    Random::seed(77);
    Random::shuffle(b);
    EXPECT_EQ(a, b);
    EXPECT_EQ(Random::random01(), f);
    EXPECT_GE(f, 0.0f);
    EXPECT_LT(f, 1.0f);
    EXPECT_EQ(Random::drawCount(), 8u);  // 7 swaps + 1 float
}

namespace {
// Always gives the same number, so that the seed taken from the device is known.
class FixedDevice : public RandomDevice {
public:
    uint32_t next() override { return 99; }
};
}  // namespace

TEST(RandomTest, FirstUseSeedsFromTheInstalledDevice) {
    RandomDevice::install(std::make_unique<FixedDevice>());
    // Forgets the current seed, so the next draw has to ask the installed device for one.
    Random::reset();
    uint32_t first = Random::nextU32();
    RandomStream expected(99);
    EXPECT_EQ(first, expected.nextU32());
    // Removes the test's device, so that later tests do not seed from it.
    RandomDevice::install(nullptr);
}

TEST(ClockTest, VirtualClockFollowsFramesAndOffsets) {
    VirtualClock c;
    c.setNow(1714000000.0);
    // A frame moves both clocks. The monotonic one counts frame time only and ignores setNow() and
    // advanceWallClock().
    c.onFrame(1.5);
    EXPECT_DOUBLE_EQ(c.nowUnixSeconds(), 1714000001.5);
    EXPECT_EQ(c.monotonicMillis(), 1500);
    c.advanceWallClock(13 * 3600);
    EXPECT_EQ(c.monotonicMillis(), 1500);
    c.setUtcOffset(3600);
    // Second 0 is 1 January 1970, a Thursday, at midnight UTC; the offset of 3600 s makes it 01:00
    // local time.
    std::tm t = c.localTime(0);
    EXPECT_EQ(t.tm_year, 70);
    EXPECT_EQ(t.tm_hour, 1);
    EXPECT_EQ(t.tm_wday, 4);
}

TEST(ClockTest, CivilDatesBeyond2038Are64Bit) {
    VirtualClock c;
    // This count of seconds is beyond 2147483647, the largest value a signed 32-bit time can hold.
    std::tm t = c.utcTime(4102444800LL);  // 2100-01-01, a Friday
    EXPECT_EQ(t.tm_year + 1900, 2100);
    EXPECT_EQ(t.tm_mon, 0);
    EXPECT_EQ(t.tm_mday, 1);
    EXPECT_EQ(t.tm_wday, 5);
    std::tm leap = c.utcTime(951782400LL);  // 2000-02-29
    EXPECT_EQ(leap.tm_mon, 1);
    EXPECT_EQ(leap.tm_mday, 29);
    // Days of the year count from 0: 31 days of January and 28 of February come before the 29th.
    EXPECT_EQ(leap.tm_yday, 59);
}

TEST(TaskQueueTest, TasksPostedDuringADrainWaitForTheNext) {
    std::vector<int> order;
    // The outer task posts another one while the queue is being drained. It waits for the next
    // drain, so a task that keeps posting itself cannot hold up a drain forever.
    TaskQueue::post([&] {
        order.push_back(1);
        TaskQueue::post([&] { order.push_back(3); });
    });
    TaskQueue::post([&] { order.push_back(2); });
    TaskQueue::drain();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(TaskQueue::size(), 1u);
    // Also leaves the shared queue empty for other tests.
    TaskQueue::drain();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(GeometryTest, SingularTransformHasNoInside) {
    // A scale of 0 in x cannot be undone. The inverse must give a point that even a very large
    // rectangle rejects, so a squashed node cannot be hit.
    AffineTransform squashed = AffineTransform::scale(0, 1);
    const Vec2 p = squashed.inverse().apply(Vec2(1, 1));
    EXPECT_FALSE(Rect(-1000, -1000, 2000, 2000).containsPoint(p));
    const Vec2 q = AffineTransform::translation(5, 6).inverse().apply(Vec2(5, 6));
    EXPECT_EQ(q, Vec2(0, 0));
}

TEST(LogTest, ALineIsWholeWhateverItsLengthAndDroppedWhileDiscarded) {
    // Long enough to show that a line is not cut to some fixed buffer size.
    const std::string longWord(3000, 'w');
    {
        engine::testing::LogCapture log;
        // Newlines at the end are removed, so the captured line is just "short 7".
        engine::log("short %d\n\n", 7);
        engine::log("long %s end", longWord.c_str());
        engine::logLine("as it is");
        EXPECT_EQ(log.lines(),
                  (std::vector<std::string>{"short 7", "long " + longWord + " end", "as it is"}));

        engine::discardLog();
        engine::log("dropped %d", 1);
        engine::logLine("dropped too");
    }
    // A new capture starts hearing lines again after the discard, and nothing that was dropped
    // turns up in it.
    engine::testing::LogCapture after;
    engine::log("heard %d", 2);
    EXPECT_EQ(after.lines(), std::vector<std::string>{"heard 2"});
}
