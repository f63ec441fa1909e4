/*
 * Checks RequestSent, a log of sent requests kept in requestsent.json. Saving does two jobs in one
 * pass: it drops old records from the log, then appends the new requests stamped with the current
 * time. The time of the last free draw is read from that same log, so what the pruning keeps
 * decides how long a draw is remembered. The tests move the virtual clock or write records of
 * chosen ages, then look at what is left in the file.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "RequestSent.h"
#include "ShellFixture.h"
#include "testing/LogCapture.h"

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

namespace {

// Carries more than the log needs: "data" and "extra" are there to show that they aren't copied
// into the record.
Value request(const std::string& type, const std::string& to) {
    return Value(ValueMap{{"toUserID", Value(to)},
                          {"messageObject", Value(ValueMap{{"type", Value(type)}, {"data", Value(3)}})},
                          {"extra", Value(true)}});
}

// Fixed notation with three decimals keeps each digit of the seconds, which the tests near the
// 12-hour edge need.
std::string num(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.3f", v);
    return buf;
}

class RequestSentTest : public ShellFixture {
protected:
    RequestSentTest() { useSampleAsset("requestsent.json"); }

    double now() const { return std::floor(engine::Clock::get().nowUnixSeconds()); }
    // The "toUserID" of every record of the writable log, in order.
    std::vector<std::string> logged() const {
        const rapidjson::Document doc = readSave("requestsent.json");
        std::vector<std::string> out;
        for (const auto& r : doc["entry"].GetArray())
            out.push_back(r["toUserID"].GetString());
        return out;
    }
};

}  // namespace

// Age decides for each type except "facebook_connect", which stays even after a year. The limit is
// 43200 s: a record 43190 s old stays, while one of exactly 43200 s goes. Records without a
// numeric time, and entries that aren't objects, are dropped too. The two edge records are 20 s
// apart, whereas floats near 1.7 billion are 128 apart, so the times must be handled as doubles.
TEST_F(RequestSentTest, SaveKeepsConnectGiftsAndEverythingYoungerThan12Hours) {
    const double t = now();
    // Ages near the 12-hour edge differ by less than a float can tell at today's times.
    writeSave("requestsent.json",
              "{\"entry\":["
              "{\"type\":\"facebook_connect\",\"toUserID\":\"connect-1y\",\"requestTime\":" +
                  num(t - 365 * 86400.0) +
                  "},"
                  "{\"type\":\"shop_free_draw\",\"toUserID\":\"draw-11h\",\"requestTime\":" +
                  num(t - 11 * 3600.0) +
                  "},"
                  "{\"type\":\"life\",\"toUserID\":\"life-13h\",\"requestTime\":" +
                  num(t - 13 * 3600.0) +
                  "},"
                  "{\"toUserID\":\"untyped-11h\",\"requestTime\":" +
                  num(t - 11 * 3600.0) +
                  "},"
                  "{\"toUserID\":\"untyped-13h\",\"requestTime\":" +
                  num(t - 13 * 3600.0) +
                  "},"
                  "{\"type\":\"key\",\"toUserID\":\"key-edge-10s-inside\",\"requestTime\":" +
                  num(t - 43190.0) +
                  "},"
                  "{\"type\":\"key\",\"toUserID\":\"key-edge-10s-outside\",\"requestTime\":" +
                  num(t - 43210.0) +
                  "},"
                  "{\"type\":\"key\",\"toUserID\":\"key-exactly-12h\",\"requestTime\":" +
                  num(t - 43200.0) +
                  "},"
                  "{\"type\":\"key\",\"toUserID\":\"key-no-time\"},"
                  "{\"type\":\"key\",\"toUserID\":\"key-text-time\",\"requestTime\":\"soon\"},"
                  "7]}");

    // An empty request list still prunes the log and writes it back.
    RequestSent::saveRequest({});
    EXPECT_EQ(logged(),
              (std::vector<std::string>{"connect-1y", "draw-11h", "untyped-11h", "key-edge-10s-inside"}));

    // The plain number in the middle is skipped without stopping the request after it.
    RequestSent::saveRequest({request("life", "u2"), Value(5), request("key", "u3")});
    EXPECT_EQ(logged(), (std::vector<std::string>{"connect-1y", "draw-11h", "untyped-11h",
                                                  "key-edge-10s-inside", "u2", "u3"}));
    const rapidjson::Document doc = readSave("requestsent.json");
    // Index 4 is the first new record, as four old ones survived and new ones go to the end.
    const rapidjson::Value& added = doc["entry"][4];
    // Just "type", "toUserID" and "requestTime" are stored.
    EXPECT_EQ(added.MemberCount(), 3u);
    EXPECT_STREQ(added["type"].GetString(), "life");
    EXPECT_TRUE(added["requestTime"].IsDouble());
    EXPECT_EQ(added["requestTime"].GetDouble(), t);
}

// A numeric "toUserID" is enough to have the request refused. The log must say that something was
// skipped, but must not print the ids, neither the bad one nor the sender's.
TEST_F(RequestSentTest, ARefusedRequestIsLoggedWithoutItsIdentifiers) {
    engine::testing::LogCapture logs;
    RequestSent::saveRequest({Value(ValueMap{{"toUserID", Value(4711)},
                                             {"fromUserID", Value("u-private-1")},
                                             {"messageObject", Value(ValueMap{{"type", Value("life")}})}})});
    EXPECT_TRUE(logs.contains("skipped")) << logs.text();
    EXPECT_FALSE(logs.contains("u-private-1")) << logs.text();
    EXPECT_FALSE(logs.contains("4711")) << logs.text();
}

// Follows one log over 20 hours: a draw at 0 h, a gift at 1 h, a second draw at 8 h and a key a
// second after 20 h. At 8 h both draws are on file, and the later one has to win.
TEST_F(RequestSentTest, FreeDrawWaitSurvivesLaterRequestsFor12Hours) {
    EXPECT_EQ(RequestSent::getLastFreeDrawTime(), 0.0);  // the asset default, no writable copy yet
    // Reading the time falls back to the asset and must not create a writable copy.
    EXPECT_FALSE(saveExists("requestsent.json"));

    const double drawn = now();
    RequestSent::saveRequest({request("shop_free_draw", "SELF")});
    clock().advanceWallClock(3600);
    RequestSent::saveRequest({request("life", "u2")});
    EXPECT_EQ(RequestSent::getLastFreeDrawTime(), drawn);

    clock().advanceWallClock(7 * 3600);  // the next free draw, 8 hours after the first
    const double drawnAgain = now();
    RequestSent::saveRequest({request("shop_free_draw", "SELF")});
    EXPECT_EQ(RequestSent::getLastFreeDrawTime(), drawnAgain);

    // One second past 12 hours after the second draw, so the next save prunes both draws and the
    // gift, and the time reads 0 again.
    clock().advanceWallClock(12 * 3600 + 1);
    RequestSent::saveRequest({request("key", "u4")});
    EXPECT_EQ(RequestSent::getLastFreeDrawTime(), 0.0);
    EXPECT_EQ(logged(), (std::vector<std::string>{"u4"}));
}
