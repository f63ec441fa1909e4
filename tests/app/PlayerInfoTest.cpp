/*
 * Checks PlayerInfo, a shared record of player counters saved encrypted in player.json, and
 * TimeCounter, which gives lives back as time passes. A typical test writes a save, loads it into
 * the one PlayerInfo instance, changes the record through its methods, then compares the getters,
 * the written file and the events posted. The timer tests also depend on a pair of integers in
 * KeyValueStore, "timeLeftInSeconds" and "timestamp", which must be set before the first tick.
 * Restoring from a value vector and loading from the file are held to the same limits.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "PlayerInfo.h"
#include "ShellFixture.h"
#include "TimeCounter.h"
#include "engine/base/Json.h"
#include "engine/director/Director.h"
#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Scene.h"
#include "testing/LogCapture.h"

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

namespace {

// Gives the plain text of a save with one record; writeSave() encrypts it on the way to disk. The
// key names must match the ones PlayerInfo reads, or a counter would silently load as missing.
std::string playerJson(int lives, int hearts, long long gems, int beans, int rows, int avatar) {
    return "{\"entry\":[{\"Lives\":" + std::to_string(lives) + ",\"Hearts\":" + std::to_string(hearts) +
           ",\"Gems\":" + std::to_string(gems) + ",\"Beans\":" + std::to_string(beans) +
           ",\"Petboxrows\":" + std::to_string(rows) + ",\"Avatar\":" + std::to_string(avatar) + "}]}";
}

// Counts the four PlayerInfo events by name, so that a test can tell how often a change was
// announced, or that it wasn't announced at all.
class PlayerInfoTest : public ShellFixture {
protected:
    PlayerInfoTest() {
        // reset() renews both files from the asset folder, so both defaults have to be installed
        // there.
        useSampleAsset("player.json");
        useSampleAsset("map.json");
        // The tests read the counts straight after the call that posts, without stepping a frame,
        // so they rely on listeners running before that call returns.
        for (const char* name : {PlayerInfo::kEventGems, PlayerInfo::kEventBeans, PlayerInfo::kEventLives,
                                 PlayerInfo::kEventPetBoxRows}) {
            dispatcher()->addCustomEventListener(name, [this](engine::CustomEvent* e) {
                ++posted_[e->getEventName()];
                // The event carries the record itself as its user data, and that must be the
                // shared instance.
                EXPECT_EQ(e->getUserData(), PlayerInfo::getInstance());
            });
        }
    }

    static engine::EventDispatcher* dispatcher() {
        return engine::Director::getInstance()->getEventDispatcher();
    }
    // Loads the record from a player.json of these counters.
    PlayerInfo* playerWith(int lives, int hearts = 5, long long gems = 10, int beans = 100, int rows = 4) {
        writeSave("player.json", playerJson(lives, hearts, gems, beans, rows, 1));
        PlayerInfo* p = PlayerInfo::getInstance();
        p->loadPlayerInfo();
        // Drops whatever loading posted, so the counts start with the test's own first change.
        posted_.clear();
        return p;
    }
    int posted(const char* event) const {
        // Uses find() because operator[] would insert an entry for an event that never came, and
        // can't be called on a const map.
        const auto it = posted_.find(event);
        return it == posted_.end() ? 0 : it->second;
    }
    int postedInAll() const {
        int n = 0;
        for (const auto& [name, count] : posted_)
            n += count;
        return n;
    }

    std::map<std::string, int> posted_;
};

// Whole seconds, because the time stamps are stored as integers and compared for equality.
int64_t now() {
    return static_cast<int64_t>(std::floor(engine::Clock::get().nowUnixSeconds()));
}

}  // namespace

// Each row is one tick after a pause. Take "one life, 900 s into the next": 1000 s have passed and
// 100 were left, so one life is granted and 900 s already count towards the next, leaving 1800 -
// 900 = 900. In "three lives overdue", 3900 s remain after the first life, enough for two more;
// that makes 5, and a full record puts the timer back to 1800 instead of keeping the remainder.
TEST_F(PlayerInfoTest, LifeTimerTable) {
    const int64_t kNow = now();
    const struct {
        const char* name;
        int lives;
        int hearts;
        // "timeLeftInSeconds" as it stands before the tick.
        int left;
        int64_t last;  // "timestamp"
        unsigned expectLives;
        int expectLeft;
        // Whether the tick writes player.json, which is expected just in the rows where a life is
        // gained.
        bool expectSaved;
    } cases[] = {
        {"one life due", 4, 5, 100, kNow - 150, 5, 1800, true},
        {"three lives overdue", 2, 5, 100, kNow - 4000, 5, 1800, true},
        {"one life, 900 s into the next", 2, 5, 100, kNow - 1000, 3, 900, true},
        {"remaining exactly 0", 3, 5, 100, kNow - 100, 4, 1800, true},
        {"not due yet", 3, 5, 1000, kNow - 400, 3, 600, false},
        {"full lives: only the time stamp", 5, 5, 777, kNow - 5000, 5, 777, false},
        // Hearts below 5 hold the lives down; the passed periods still count (overdue now - 100).
        {"capped by hearts, never ticked", 2, 3, 100, 0, 3,
         static_cast<int>(1800 - ((kNow - 100 - 1) % 1800 + 1)), true},
    };
    auto* store = engine::KeyValueStore::getInstance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerInfo* player = playerWith(c.lives, c.hearts);
        // With the save gone, a player.json found after the tick can only have been written by the
        // tick.
        removeSave("player.json");
        store->setIntegerForKey("timeLeftInSeconds", c.left);
        store->setIntegerForKey("timestamp", static_cast<int>(c.last));

        // Called directly on a node that is in no scene, so the result depends on the stored pair
        // and the clock alone, not on frame timing.
        TimeCounter::create()->tick();

        EXPECT_EQ(player->getNumOfLives(), c.expectLives);
        EXPECT_EQ(store->getIntegerForKey("timeLeftInSeconds"), c.expectLeft);
        // The stamp moves to the present in every row, even with full lives; otherwise the same
        // pause would be counted again at the next tick.
        EXPECT_EQ(store->getIntegerForKey("timestamp"), kNow);
        EXPECT_EQ(saveExists("player.json"), c.expectSaved);
        if (c.expectSaved) {
            EXPECT_EQ(readSave("player.json")["entry"][0]["Lives"].GetInt(), static_cast<int>(c.expectLives));
        }
        // Bounds the number of posts, however many periods have passed. With a stamp of 0 the tick
        // covers all the time since the epoch, and one event per period would flood the listeners.
        EXPECT_LE(posted(PlayerInfo::kEventLives), 4);
    }
}

// The same countdown driven by the scheduler. Starting from 3 s, two ticks leave 1; the third
// reaches 0, grants the fifth life and sets the timer back to 1800.
TEST_F(PlayerInfoTest, TimerOnARunningSceneGivesTheLifeBackWhenItsTimeIsUp) {
    PlayerInfo* player = playerWith(4);
    auto* store = engine::KeyValueStore::getInstance();
    store->setIntegerForKey("timeLeftInSeconds", 3);
    store->setIntegerForKey("timestamp", static_cast<int>(now()));
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(TimeCounter::create());
    engine::Director::getInstance()->runWithScene(scene);

    // Stopping halfway between two ticks keeps the check clear of rounding in the frame times.
    runFor(2.5f);  // ticks near 1 s and 2 s
    EXPECT_EQ(player->getNumOfLives(), 4u);
    EXPECT_EQ(store->getIntegerForKey("timeLeftInSeconds"), 1);
    runFor(1.0f);
    EXPECT_EQ(player->getNumOfLives(), 5u);
    EXPECT_EQ(store->getIntegerForKey("timeLeftInSeconds"), 1800);
}

// The store may hold back its file writes, but the clock pair must not lag far behind on disk, or
// a killed game would lose waiting time. The test checks both sides of that bargain: how old the
// file may get and how few writes are spent on it.
TEST_F(PlayerInfoTest, TheTimersClockReachesTheFileWithinTenSecondsOfPlay) {
    auto* store = engine::KeyValueStore::getInstance();
    store->reset();  // backed by the file
    const std::string file = writablePath() + engine::KeyValueStore::kFileName;
    int writes = 0;
    engine::FileUtils::getInstance()->setIoObserver(
        [&](engine::FileUtils::IoEvent event, const std::string& path) {
            // Counts a write when a file is renamed to the store's path, so activity on other
            // files, player.json included, is left out.
            writes += event == engine::FileUtils::IoEvent::Rename && path == file ? 1 : 0;
        });
    auto onDisk = [&](const char* key) {
        const Value v = engine::json::toValue(engine::FileUtils::getInstance()->getStringFromFile(file));
        // Gives -1 if the content doesn't parse to a map, a value that makes the comparisons below
        // fail instead of passing by chance.
        return v.getType() == Value::Type::MAP ? engine::lookup(v.asValueMap(), key).asInt() : -1;
    };
    PlayerInfo* player = playerWith(3);
    store->setIntegerForKey("timeLeftInSeconds", 1000);
    store->setIntegerForKey("timestamp", static_cast<int>(now()));
    // Puts the starting pair on disk before counting begins, so that the first frame already has
    // something to compare.
    store->flush();
    writes = 0;
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(TimeCounter::create());
    engine::Director::getInstance()->runWithScene(scene);

    // A minute of play: the stored pair always names the same next life as the running one, and its
    // time stamp is at most 10 s old.
    for (int frame = 0; frame < 60 * 60; ++frame) {
        step();
        const int storedStamp = onDisk("timestamp");
        ASSERT_LE(store->getIntegerForKey("timestamp") - storedStamp, 10) << "frame " << frame;
        // Stamp plus time left is the moment the next life is due. Ten ticks turn T and 1000 into
        // T + 10 and 990, so the sum stays T + 1000. An older pair on disk is therefore still
        // right, provided both numbers were written together.
        ASSERT_EQ(storedStamp + onDisk("timeLeftInSeconds"),
                  store->getIntegerForKey("timestamp") + store->getIntegerForKey("timeLeftInSeconds"))
            << "frame " << frame;
    }
    EXPECT_EQ(player->getNumOfLives(), 3u);
    // Sixty seconds with a write about every ten; one write per tick would give sixty.
    EXPECT_LE(writes, 6);

    // With full lives the clock waits for the next write the game makes (once what was due is out).
    player->addLive(2);
    // Lets the write that was still pending go out first, so that it isn't counted in the quiet
    // minute.
    runFor(TimeCounter::kClockWriteSeconds + 1);
    writes = 0;
    runFor(60);
    EXPECT_EQ(writes, 0);
    // The running store kept counting although nothing was written, and an explicit flush brings
    // the file level with it.
    store->flush();
    EXPECT_EQ(onDisk("timestamp"), store->getIntegerForKey("timestamp"));
}

// Deductions are all or nothing: asking for 10 gems with 9 in hand returns false and leaves the 9
// alone, while asking for exactly 9 succeeds and leaves 0.
TEST_F(PlayerInfoTest, ChangesPostTheirEventAndRefusedDeductionsChangeNothing) {
    PlayerInfo* player = playerWith(0, 5, 9, 100, 4);

    EXPECT_FALSE(player->deductGems(10));
    EXPECT_FALSE(player->deductBeans(101));
    EXPECT_FALSE(player->deductLive());
    EXPECT_EQ(player->getNumOfGems(), 9u);
    EXPECT_EQ(player->getNumOfBeans(), 100u);
    EXPECT_EQ(player->getNumOfLives(), 0u);
    // Refusals are silent, so a listener can take an event as the sign of an accepted call.
    EXPECT_EQ(postedInAll(), 0);

    EXPECT_TRUE(player->deductGems(9));
    EXPECT_TRUE(player->deductBeans(100));
    EXPECT_EQ(player->getNumOfGems(), 0u);
    EXPECT_EQ(player->getNumOfBeans(), 0u);
    player->addLive(3);
    player->addLive(3);  // capped at the 5 hearts, still posted
    EXPECT_EQ(player->getNumOfLives(), 5u);
    EXPECT_TRUE(player->deductLive());
    player->addPetBoxRow();
    EXPECT_EQ(player->getNumOfPetBoxRows(), 5u);
    // Five spaces to a row, so five rows give 25.
    EXPECT_EQ(player->getNumOfPetBoxSpaces(), 25u);
    EXPECT_EQ(posted(PlayerInfo::kEventGems), 1);
    EXPECT_EQ(posted(PlayerInfo::kEventBeans), 1);
    // Two additions and one deduction. The second addition counts although the cap let just 2 of
    // its 3 lives in.
    EXPECT_EQ(posted(PlayerInfo::kEventLives), 3);
    EXPECT_EQ(posted(PlayerInfo::kEventPetBoxRows), 1);
}

// Gems start 3 below the cap and get 10, and 2147483000 + 65535 would go past 2147483647. Both
// counters must stop at kMaxCounter instead of wrapping round.
TEST_F(PlayerInfoTest, AdditionsSaturate) {
    PlayerInfo* player = playerWith(5, 5, PlayerInfo::kMaxCounter - 3, 2147483000);
    player->addGem(10);
    player->addBeans(65535);
    EXPECT_EQ(player->getNumOfGems(), PlayerInfo::kMaxCounter);
    EXPECT_EQ(player->getNumOfBeans(), PlayerInfo::kMaxCounter);
    EXPECT_EQ(posted(PlayerInfo::kEventGems), 1);
    EXPECT_EQ(posted(PlayerInfo::kEventBeans), 1);
    // The largest count must also survive the trip through the file, where a narrower or signed
    // parse could spoil it.
    player->savePlayerInfo();
    player->loadPlayerInfo();
    EXPECT_EQ(player->getNumOfGems(), PlayerInfo::kMaxCounter);
}

// PlayerInfo must not hold a lock while it posts. If it did, the calls the listener makes back
// into the record would wait for their own thread, and the test would hang instead of failing.
TEST_F(PlayerInfoTest, ListenerThatCallsBackIntoTheRecordDoesNotDeadlock) {
    PlayerInfo* player = playerWith(3, 5, 10, 100);
    int calls = 0;
    dispatcher()->addCustomEventListener(PlayerInfo::kEventGems, [&](engine::CustomEvent*) {
        ++calls;
        PlayerInfo* p = PlayerInfo::getInstance();
        EXPECT_TRUE(p->deductBeans(1));  // posts in turn, from inside the first dispatch
        p->addLive(1);
        p->savePlayerInfo();
        EXPECT_EQ(p->getValueVector().size(), 1u);
    });
    player->addGem(5);
    // The nested changes touch beans and lives, not gems, so the listener isn't entered a second
    // time.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(player->getNumOfGems(), 15u);
    EXPECT_EQ(player->getNumOfBeans(), 99u);
    // The file was written from inside the dispatch, after the life was added, so it already holds
    // 3 + 1.
    EXPECT_EQ(readSave("player.json")["entry"][0]["Lives"].GetInt(), 4);
}

TEST_F(PlayerInfoTest, LoadReadsMissingKeysAsTheTableSays) {
    // Has to come before getInstance(): the test makes no load call, so the record is read when
    // the instance is first asked for.
    writeSave("player.json", R"({"entry":[{"Lives":3,"Hearts":5,"Gems":-4,"Petboxrows":"2"}]})");
    PlayerInfo* player = PlayerInfo::getInstance();
    EXPECT_EQ(player->getNumOfLives(), 3u);
    EXPECT_EQ(player->getNumOfBeans(), 0u);
    // Avatar falls back to 1 where the counters fall back to 0.
    EXPECT_EQ(player->getAvatar(), 1);
    EXPECT_EQ(player->getNumOfGems(), 0u);        // negative: no wrap to four billion
    EXPECT_EQ(player->getNumOfPetBoxRows(), 0u);  // not an integer: as missing
}

// Restoring judges each key by itself: a bad one is logged and keeps or clamps its value, while
// the others still apply. Input without a map in it is refused as a whole. "missing and mistyped
// keys" logs six lines, three for the wrong types and three for the absent keys; 2.5 counts as
// mistyped because it isn't whole.
TEST_F(PlayerInfoTest, RestoreTakesOnlySoundValues) {
    PlayerInfo* player = playerWith(3, 5, 10, 100, 4);
    player->setAvatar(2);
    player->savePlayerInfo();
    // A copy of the record that each row reloads below, so a row needs to list just the keys it
    // changes. The avatar is set to 2 to match the JSON used there.
    const ValueMap current = player->getValueVector()[0].asValueMap();

    const struct {
        const char* name;
        ValueVector input;
        bool applied;
        ValueMap expect;  // keys that differ from the current record
        int refusals;     // log lines with WARN or Error
    } cases[] = {
        {"empty vector", {}, false, {}, 1},
        {"no map", {Value(7)}, false, {}, 1},
        {"all keys",
         {Value(ValueMap{{"Lives", Value(1)},
                         {"Hearts", Value(4)},
                         {"Gems", Value(50)},
                         {"Beans", Value(7)},
                         {"Petboxrows", Value(9)},
                         {"Avatar", Value(6)}})},
         true,
         {{"Lives", Value(1)},
          {"Hearts", Value(4)},
          {"Gems", Value(50)},
          {"Beans", Value(7)},
          {"Petboxrows", Value(9)},
          {"Avatar", Value(6)}},
         0},
        {"missing and mistyped keys keep the value",
         {Value(ValueMap{{"Gems", Value("500")}, {"Beans", Value(true)}, {"Lives", Value(2.5)}})},
         true,
         {},
         6},
        {"negatives become 0",
         {Value(ValueMap{{"Lives", Value(-2)},
                         {"Hearts", Value(5)},
                         {"Gems", Value(-1)},
                         {"Beans", Value(-9)},
                         {"Petboxrows", Value(4)},
                         {"Avatar", Value(-3)}})},
         true,
         {{"Lives", Value(0)}, {"Gems", Value(0)}, {"Beans", Value(0)}, {"Avatar", Value(0)}},
         4},
        {"caps",
         {Value(ValueMap{{"Lives", Value(40)},
                         {"Hearts", Value(99)},
                         {"Gems", Value(3.0e9)},
                         {"Beans", Value(100)},
                         {"Petboxrows", Value(100000)},
                         {"Avatar", Value(2)}})},
         true,
         {{"Lives", Value(5)}, {"Hearts", Value(5)}, {"Gems", Value(2147483647)}, {"Petboxrows", Value(100)}},
         4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeSave("player.json", playerJson(3, 5, 10, 100, 4, 2));
        player->loadPlayerInfo();
        removeSave("player.json");
        posted_.clear();
        // Created after the load, so that the lines counted come from the restore alone.
        engine::testing::LogCapture log;

        EXPECT_EQ(player->restoreFromValueVector(c.input), c.applied);

        ValueMap expect = current;
        for (const auto& [key, value] : c.expect)
            expect[key] = value;
        EXPECT_EQ(Value(player->getValueVector()[0]), Value(expect));
        // An accepted restore saves at once, and a refused one leaves the disk alone.
        EXPECT_EQ(saveExists("player.json"), c.applied);
        // A restore posts none of the four events, so views must be refreshed by whoever calls it.
        EXPECT_EQ(postedInAll(), 0);
        EXPECT_EQ(static_cast<int>(log.count("WARN") + log.count("Error")), c.refusals) << log.text();
    }
}

// Feeds the same records through the file and through a restore and expects equal results, so
// neither path can let in a count the other would stop. Hearts stop at 5, rows at 100, and the
// larger counts at 2147483647. A whole number written as 2.0 is accepted, but 1.5 is not.
TEST_F(PlayerInfoTest, FileCountsAreBoundedAsTheCloudsAre) {
    const struct {
        const char* record;
        ValueMap expect;
    } cases[] = {
        {R"({"Lives":40,"Hearts":3000000,"Gems":3000000000,"Beans":-9,"Petboxrows":100000,"Avatar":2})",
         {{"Lives", Value(5)},
          {"Hearts", Value(5)},
          {"Gems", Value(2147483647)},
          {"Beans", Value(0)},
          {"Petboxrows", Value(100)},
          {"Avatar", Value(2)}}},
        {R"({"Lives":2.0,"Hearts":4,"Gems":1.5,"Beans":7,"Petboxrows":3,"Avatar":5000000000})",
         {{"Lives", Value(2)},
          {"Hearts", Value(4)},
          {"Gems", Value(0)},
          {"Beans", Value(7)},
          {"Petboxrows", Value(3)},
          {"Avatar", Value(2147483647)}}},
    };
    PlayerInfo* player = PlayerInfo::getInstance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record);
        writeSave("player.json", std::string("{\"entry\":[") + c.record + "]}");
        player->loadPlayerInfo();
        EXPECT_EQ(player->getValueVector()[0], Value(c.expect))
            << player->getValueVector()[0].getDescription();

        // Starts the restore from zeros because the two paths treat a bad value differently:
        // loading takes 1.5 gems as missing, giving 0, while restoring keeps the old count. With 0
        // as the old count both end up the same.
        writeSave("player.json", playerJson(0, 0, 0, 0, 0, 1));
        player->loadPlayerInfo();
        ASSERT_TRUE(player->restoreFromValueVector({engine::json::toValue(c.record)}));
        EXPECT_EQ(player->getValueVector()[0], Value(c.expect))
            << player->getValueVector()[0].getDescription();
    }
}

// Pointers to the record may be held for the whole run, so a reset has to refill the object in
// place. The expected counters are those of the sample player.json.
TEST_F(PlayerInfoTest, ResetRenewsTheSameRecordFromTheDefaults) {
    PlayerInfo* held = playerWith(1, 5, 999, 5, 20);
    writeSave("map.json", R"({"entry":[{"MapPosition":7}]})");
    held->setAvatar(9);

    PlayerInfo::getInstance()->reset();

    EXPECT_EQ(PlayerInfo::getInstance(), held);
    EXPECT_EQ(held->getNumOfLives(), 5u);
    EXPECT_EQ(held->getNumOfHearts(), 5u);
    EXPECT_EQ(held->getNumOfGems(), 10u);
    EXPECT_EQ(held->getNumOfBeans(), 100u);
    EXPECT_EQ(held->getNumOfPetBoxRows(), 4u);
    EXPECT_EQ(held->getAvatar(), 1);
    EXPECT_EQ(postedInAll(), 0);
    // The player's files are gone; fresh copies of the defaults stand in their place.
    EXPECT_EQ(readRaw(savePath("player.json")), readRaw(assetPath("player.json")));
    // Compares the raw encrypted bytes, so the new file must match the asset exactly, not just
    // parse to the same values.
    EXPECT_EQ(readRaw(savePath("map.json")), readRaw(assetPath("map.json")));
}

// The number of pets comes from a callback, and the room left is worked out on each call. Two rows
// make 10 spaces: 9 pets leave 1, and 12 pets give -2, since an overfull box isn't clamped to 0.
TEST_F(PlayerInfoTest, PetBoxRoomComesFromThePetBox) {
    PlayerInfo* player = playerWith(5, 5, 10, 100, 2);
    size_t pets = 9;
    PlayerInfo::setPetBoxSizeSource([&] { return pets; });
    EXPECT_FALSE(player->isPetBoxFull());
    EXPECT_EQ(player->getPetBoxEmptySlots(), 1);
    pets = 12;
    EXPECT_TRUE(player->isPetBoxFull());
    EXPECT_EQ(player->getPetBoxEmptySlots(), -2);
    // The callback refers to the local pets, so it has to be removed before that variable goes out
    // of scope.
    PlayerInfo::setPetBoxSizeSource(nullptr);
}
