#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/base/Json.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "testing/LogCapture.h"
#include "testing/TempDir.h"

using engine::FileUtils;
using engine::KeyValueStore;
using engine::Value;

namespace {

class PlatformKeyValueStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        FileUtils::getInstance()->reset();
        FileUtils::getInstance()->setWritablePath(writable.path());
        store->reset();
    }
    void TearDown() override {
        store->reset();
        FileUtils::getInstance()->reset();
    }
    // As after a quit and a new launch: the next use reads the file again.
    void restart() {
        store->flush();
        crash();
    }
    // As after a kill: what memory held is gone.
    void crash() { store->reset(); }
    std::string file() const { return writable.file("keyvalues.json"); }
    // What the file holds now.
    engine::ValueMap onDisk() const {
        const Value v = engine::json::toValue(FileUtils::getInstance()->getStringFromFile(file()));
        return v.getType() == Value::Type::MAP ? v.asValueMap() : engine::ValueMap();
    }
    // Counts the writes of the file from now on.
    int* countWrites() {
        FileUtils::getInstance()->setIoObserver([this](FileUtils::IoEvent event, const std::string& path) {
            writes += event == FileUtils::IoEvent::Rename && path == file() ? 1 : 0;
        });
        return &writes;
    }
    int writes = 0;

    KeyValueStore* store = KeyValueStore::getInstance();
    engine::testing::TempDir writable;
};

// Each getter with a default that the stored values never equal.
struct Reads {
    bool b;
    int i;
    double d;
    std::string s;
};
Reads readAll(KeyValueStore* store, const std::string& key) {
    return {store->getBoolForKey(key, true), store->getIntegerForKey(key, -7),
            store->getDoubleForKey(key, -7.5), store->getStringForKey(key, "none")};
}

void expectReads(KeyValueStore* store) {
    struct Case {
        const char* key;
        Reads expected;
    };
    const Case cases[] = {
        {"gamestart", {false, -7, -7.5, "none"}}, {"timestamp", {true, 1767225600, -7.5, "none"}},
        {"ratio", {true, -7, 2.0, "none"}},       {"AvatarLastVisitedPlace", {true, -7, -7.5, "12"}},
        {"absent", {true, -7, -7.5, "none"}},
    };
    for (const auto& c : cases) {
        const Reads r = readAll(store, c.key);
        EXPECT_EQ(r.b, c.expected.b) << c.key;
        EXPECT_EQ(r.i, c.expected.i) << c.key;
        EXPECT_EQ(r.d, c.expected.d) << c.key;
        EXPECT_EQ(r.s, c.expected.s) << c.key;
    }
}

void setAll(KeyValueStore* store) {
    store->setBoolForKey("gamestart", false);
    store->setIntegerForKey("timestamp", 1767225600);
    store->setDoubleForKey("ratio", 2.0);
    store->setStringForKey("AvatarLastVisitedPlace", "12");
}

}  // namespace

TEST_F(PlatformKeyValueStoreTest, AValueKeepsItsTypeInMemoryAndAcrossARestart) {
    setAll(store);
    expectReads(store);

    // Plain JSON; a whole double stays a double.
    store->flush();
    const engine::ValueMap saved = onDisk();
    EXPECT_EQ(saved.size(), 4u);
    EXPECT_EQ(engine::lookup(saved, "ratio").getType(), Value::Type::DOUBLE);
    EXPECT_FALSE(std::filesystem::exists(file() + ".tmp"));

    restart();
    expectReads(store);

    // A set of another kind replaces the type; a delete is saved too.
    store->setStringForKey("timestamp", "later");
    store->deleteValueForKey("gamestart");
    restart();
    EXPECT_EQ(store->getIntegerForKey("timestamp", -1), -1);
    EXPECT_EQ(store->getStringForKey("timestamp"), "later");
    EXPECT_TRUE(store->getBoolForKey("gamestart", true));
}

TEST_F(PlatformKeyValueStoreTest, InMemoryStoreWritesNothing) {
    store->useInMemory();
    setAll(store);
    store->flush();
    expectReads(store);
    EXPECT_FALSE(std::filesystem::exists(file()));
}

TEST_F(PlatformKeyValueStoreTest, ValuesSetBeforeTheWritablePathIsKnownJoinTheFile) {
    std::ofstream(file()) << R"({"timestamp": 5, "gamestart": true})";
    FileUtils::getInstance()->reset();
    store->setBoolForKey("gamestart", false);
    EXPECT_FALSE(std::filesystem::exists(file() + ".tmp"));

    FileUtils::getInstance()->setWritablePath(writable.path());
    EXPECT_EQ(store->getIntegerForKey("timestamp"), 5);
    EXPECT_FALSE(store->getBoolForKey("gamestart", true));  // the later set wins
    restart();
    EXPECT_FALSE(store->getBoolForKey("gamestart", true));
    EXPECT_EQ(store->getIntegerForKey("timestamp"), 5);
}

TEST_F(PlatformKeyValueStoreTest, AnUnreadableFileIsKeptAsideAndAFailedWriteKeepsTheValue) {
    std::ofstream(file()) << "{\"timestamp\": 5,";
    engine::testing::LogCapture log;
    EXPECT_EQ(store->getIntegerForKey("timestamp"), 0);
    EXPECT_TRUE(std::filesystem::exists(file() + ".broken"));
    store->setIntegerForKey("timestamp", 6);
    restart();
    EXPECT_EQ(store->getIntegerForKey("timestamp"), 6);

    // Values of kinds the store does not keep are dropped with a log line.
    std::ofstream(file()) << R"({"list": [1], "timestamp": 7})";
    restart();
    log.clear();
    EXPECT_EQ(store->getIntegerForKey("timestamp"), 7);
    EXPECT_TRUE(log.contains("\"list\""));

    std::filesystem::remove_all(writable.path());
    log.clear();
    store->setIntegerForKey("timestamp", 8);
    store->flush();
    EXPECT_TRUE(log.contains("KeyValueStore"));
    EXPECT_EQ(store->getIntegerForKey("timestamp"), 8);
    std::filesystem::create_directories(writable.path());
    store->flush();  // retries what the failed write left unsaved
    restart();
    EXPECT_EQ(store->getIntegerForKey("timestamp"), 8);
}

TEST_F(PlatformKeyValueStoreTest, ChangesReachTheFileOnceAtTheEndOfTheirFrameOrAtOnceWhenFlushed) {
    int* writes = countWrites();
    setAll(store);
    store->setIntegerForKey("timestamp", 1767225599);
    store->setIntegerForKey("timestamp", 1767225601);
    EXPECT_FALSE(std::filesystem::exists(file())) << "nothing is written inside the frame";
    engine::Director::getInstance()->step(1.0f / 60);
    EXPECT_EQ(*writes, 1);
    EXPECT_EQ(engine::lookup(onDisk(), "timestamp").asInt(), 1767225601);

    // Nothing changed: no write, whatever was set.
    store->setBoolForKey("gamestart", false);
    store->setStringForKey("AvatarLastVisitedPlace", "12");
    store->setIntegerForKey("timestamp", 1767225601);
    store->endFrame(1.0 / 60);
    store->flush();
    EXPECT_EQ(*writes, 1);

    // A flag flushed after its set survives a kill in the same frame.
    store->setBoolForKey("gamestart", true);
    store->flush();
    EXPECT_EQ(*writes, 2);
    crash();
    EXPECT_TRUE(store->getBoolForKey("gamestart"));
    store->setBoolForKey("JustLogoutFB", true);  // not flushed: lost with the frame
    crash();
    EXPECT_FALSE(store->getBoolForKey("JustLogoutFB", false));

    // Pausing the game writes at once too.
    store->setStringForKey("AvatarLastVisitedPlace", "3");
    engine::Director::getInstance()->pause();
    engine::Director::getInstance()->resume();
    EXPECT_EQ(engine::lookup(onDisk(), "AvatarLastVisitedPlace").asString(), "3");
}

TEST_F(PlatformKeyValueStoreTest, LazyChangesWaitForTheirDelayOrTheNextWrite) {
    int* writes = countWrites();
    constexpr double kFrame = 1.0 / 60;
    // A clock set every second, allowed to lag 10 s: the file is never further behind than that.
    int lastWriteFrame = -1;
    int stored = 0;
    for (int frame = 0; frame <= 60 * 60; ++frame) {
        if (frame % 60 == 0)
            store->setIntegerForKeyLazily("timestamp", frame / 60, 10);
        const int before = *writes;
        store->endFrame(frame * kFrame);
        if (*writes != before) {
            if (lastWriteFrame >= 0) {
                EXPECT_GE(frame - lastWriteFrame, 600) << "at frame " << frame;
            }
            lastWriteFrame = frame;
            stored = engine::lookup(onDisk(), "timestamp").asInt();
        }
        EXPECT_LE(frame / 60 - stored, 11) << "at frame " << frame;
    }
    EXPECT_LE(*writes, 6);
    EXPECT_GE(*writes, 5);

    // Without a deadline a lazy change only rides along with another write.
    store->flush();
    const int before = *writes;
    for (int frame = 0; frame < 60 * 60; ++frame) {
        if (frame % 60 == 0)
            store->setIntegerForKeyLazily("timestamp", 100 + frame / 60, KeyValueStore::kWithNextWrite);
        store->endFrame(frame * kFrame);
    }
    EXPECT_EQ(*writes, before);
    store->setBoolForKey("gamestart", true);
    store->endFrame(60);
    EXPECT_EQ(*writes, before + 1);
    EXPECT_EQ(engine::lookup(onDisk(), "timestamp").asInt(), 159);
}
