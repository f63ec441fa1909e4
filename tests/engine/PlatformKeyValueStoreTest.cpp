#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/base/Json.h"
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
    // As after a restart: the next use reads the file again.
    void restart() { store->reset(); }
    std::string file() const { return writable.file("keyvalues.json"); }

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

    // Plain JSON, written at every set; a whole double stays a double.
    const Value onDisk = engine::json::toValue(FileUtils::getInstance()->getStringFromFile(file()));
    ASSERT_EQ(onDisk.getType(), Value::Type::MAP);
    EXPECT_EQ(onDisk.asValueMap().size(), 4u);
    EXPECT_EQ(engine::lookup(onDisk.asValueMap(), "ratio").getType(), Value::Type::DOUBLE);
    EXPECT_FALSE(std::filesystem::exists(file() + ".tmp"));

    restart();
    expectReads(store);

    // A set of another kind replaces the type; a delete is written through too.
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
    EXPECT_TRUE(log.contains("KeyValueStore"));
    EXPECT_EQ(store->getIntegerForKey("timestamp"), 8);
    std::filesystem::create_directories(writable.path());
    store->flush();  // retries what the failed write left unsaved
    restart();
    EXPECT_EQ(store->getIntegerForKey("timestamp"), 8);
}
