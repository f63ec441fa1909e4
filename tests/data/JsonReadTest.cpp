#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data/JsonRead.h"
#include "data/LevelZone.h"
#include "data/ZoneLock.h"
#include "engine/base/RefPtr.h"

namespace {

rapidjson::Document parsed(const std::string& json) {
    rapidjson::Document doc;
    doc.Parse(json.c_str());
    return doc;
}

}  // namespace

// One integer rule for every table and save file: only a JSON integer counts, a number past the field's
// range stops at its bound, and nothing wraps.
TEST(JsonReadTest, IntegersAreJsonIntegersClampedIntoTheField) {
    const struct {
        const char* value;
        bool present;
        int64_t wide;
        uint16_t u16;
        int16_t i16;
    } cases[] = {
        {"3", true, 3, 3, 3},
        {"0", true, 0, 0, 0},
        {"-1", true, -1, 0, -1},
        {"65539", true, 65539, 65535, 32767},
        {"-40000", true, -40000, 0, -32768},
        {"9223372036854775807", true, INT64_MAX, 65535, 32767},
        {"18446744073709551615", true, INT64_MAX, 65535, 32767},  // no wrap to -1
        {"-9223372036854775808", true, INT64_MIN, 0, -32768},
        {"3.0", false, 7, 7, 7},  // a real is a data error: the fallback
        {"3.5", false, 7, 7, 7},
        {"1e2", false, 7, 7, 7},
        {"\"3\"", false, 7, 7, 7},
        {"true", false, 7, 7, 7},
        {"null", false, 7, 7, 7},
        {"[3]", false, 7, 7, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const rapidjson::Document doc = parsed(std::string("{\"n\":") + c.value + "}");
        ASSERT_FALSE(doc.HasParseError());
        int64_t wide = 7;
        EXPECT_EQ(JsonRead::getInt(doc, "n", wide), c.present);
        EXPECT_EQ(wide, c.wide);
        EXPECT_EQ(JsonRead::intOr(doc, "n", 7), c.wide);
        EXPECT_EQ(JsonRead::intAs<uint16_t>(doc, "n", 7), c.u16);
        EXPECT_EQ(JsonRead::intAs<int16_t>(doc, "n", 7), c.i16);
        EXPECT_EQ(JsonRead::getBool01(doc, "n"), c.present && c.wide == 1);
    }
    const rapidjson::Document doc = parsed(R"({"n":3})");
    EXPECT_EQ(JsonRead::intAs<uint16_t>(doc, "missing", 9), 9);
    EXPECT_EQ(JsonRead::intAs<uint16_t>(parsed("[1]"), "n", 9), 9);  // no object at all
}

// Number columns (integer or real) are cut towards zero and clamped the same way.
TEST(JsonReadTest, NumbersNarrowWithoutWrapping) {
    const struct {
        const char* value;
        int16_t i16;
    } cases[] = {{"5", 5}, {"5.9", 5}, {"-5.9", -5}, {"40000", 32767}, {"-1e9", -32768}, {"\"5\"", 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const rapidjson::Document doc = parsed(std::string("{\"n\":") + c.value + "}");
        EXPECT_EQ(JsonRead::numberAs<int16_t>(doc, "n", 9), c.i16);
    }
}

// What the game writes reads back as it was; a damaged number in a stored file stops at the field's
// bound instead of wrapping into a plausible other value (65539 stars were 3 stars, a lock of 65536 was
// open, a pet kind 70009 was kind 4473).
TEST(JsonReadTest, StoredProgressAndLocksReadTheirOwnValuesAndClampDamagedOnes) {
    const engine::RefPtr<LevelZone> zone(LevelZone::create());
    zone->loadStageProgressJson(parsed(R"([
        {"stars":3,"maxscore":4294967295,"locked":0,"boss":1,"lmaxscore":3600,"completed":7},
        {"stars":65539,"maxscore":-1,"locked":1,"boss":0,"lmaxscore":4294967296,"completed":2.0},
        {"zoneclear":1,"allstars":0,"bosskilled":70000}])"));
    const LevelZone::StageProgress kept = zone->getStageProgress(0);
    EXPECT_EQ(kept.stars, 3);
    EXPECT_EQ(kept.maxscore, 4294967295u);
    EXPECT_FALSE(kept.locked);
    EXPECT_TRUE(kept.boss);
    EXPECT_EQ(kept.lmaxscore, 3600u);
    EXPECT_EQ(kept.completed, 7u);
    const LevelZone::StageProgress damaged = zone->getStageProgress(1);
    EXPECT_EQ(damaged.stars, 65535);
    EXPECT_EQ(damaged.maxscore, 0u);
    EXPECT_TRUE(damaged.locked);
    EXPECT_EQ(damaged.lmaxscore, 4294967295u);
    EXPECT_EQ(damaged.completed, 0u);
    EXPECT_TRUE(zone->isZoneClear());
    EXPECT_EQ(zone->getBossKilledNum(), 65535);

    const struct {
        const char* locked;
        uint16_t expected;
    } locks[] = {{"0", 0}, {"1", 1}, {"65536", 1}, {"-1", 1}, {"1.0", 0}};
    for (const auto& c : locks) {
        SCOPED_TRACE(c.locked);
        const engine::RefPtr<ZoneLock> lock(ZoneLock::create());
        lock->loadJson(parsed(std::string(R"({"locked":)") + c.locked +
                              R"(,"keysNeed":3,"gemsNeed":40000,"gems":0,"starsNeed":20,"stars":0,
                                  "petDrops":[900,70009,-1,909,9.5],"filename":"red4"})"));
        EXPECT_EQ(lock->locked, c.expected);
        EXPECT_EQ(lock->keysNeed, 3);
        EXPECT_EQ(lock->gemsNeed, 32767);
        EXPECT_EQ(lock->starsNeed, 20);
        EXPECT_EQ(lock->petDrops, (std::vector<uint16_t>{900, 909}));
    }
}
