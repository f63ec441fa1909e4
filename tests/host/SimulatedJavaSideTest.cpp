// The host's simulated Java side on its own: answers a step after the message, in the declared shapes,
// with its state kept in files between runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "SimulatedJavaSide.h"
#include "engine/base/Json.h"
#include "engine/bridge/JavaBridge.h"
#include "javaside/Chaos.h"
#include "javaside/MonthTables.h"
#include "javaside/SampleFriends.h"
#include "javaside/Seasons.h"
#include "shop/MonthlyStamp.h"
#include "testing/EngineTest.h"
#include "testing/TempDir.h"

namespace {

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

constexpr const char* kGroup = "SimulatedJavaSideTest";

// Shared fixture: collect registers the answer names to watch, phone starts a Java side, and ask
// sends one message through the bridge and hands back what the watched names received. Answers
// under a name that was not collected never reach answers_, so a test has to collect before it
// asks.
class SimulatedJavaSideTest : public engine::testing::EngineTest {
protected:
    // A phone over the test's folder and cloud.
    std::unique_ptr<SimulatedJavaSide> phone(bool offline = false, bool declines = false) {
        SimulatedJavaSide::Options options;
        // Both folders belong to the fixture and outlive each phone, so destroying one phone and
        // making another stands for the next run: it starts from what the first left on disk.
        options.folder = folder_.path();
        options.cloudFolder = cloud_.path();
        options.offline = offline;
        options.storeDeclines = declines;
        return std::make_unique<SimulatedJavaSide>(options, nullptr);
    }
    // Every answer of that name, from now on.
    void collect(const std::string& name) {
        engine::JavaBridge::getInstance()->addReplyHandler(kGroup, name,
                                                           [this, name](engine::Node*, const Value& v) {
                                                               answers_.push_back({name, v});
                                                           });
    }
    // The answers after one message and a step.
    std::vector<std::pair<std::string, Value>> ask(const std::string& message,
                                                   const Value& params = Value()) {
        // Cleared first, so the result holds only what arrives during this call; a late answer to
        // an earlier message would still be counted here.
        answers_.clear();
        engine::JavaBridge::getInstance()->send(message, params);
        // A reply sent from inside send would already be in answers_, hence the check before the
        // one step that delivers it.
        EXPECT_TRUE(answers_.empty()) << "no answer inside the send";
        step();
        return answers_;
    }
    static std::string text(const Value& v) { return engine::json::toText(v); }

    engine::testing::TempDir folder_{"gf-phone"};
    engine::testing::TempDir cloud_{"gf-cloud"};
    std::vector<std::pair<std::string, Value>> answers_;
};

TEST_F(SimulatedJavaSideTest, TheLoginLastsAcrossRunsUntilTheLogoutAndANewPhoneFindsTheSave) {
    collect("fbLoginCallback");
    collect("WorldMapIsFacebookConnectedSucceed");
    const Value connected(ValueMap{{"CallbackName", Value("WorldMapIsFacebookConnectedSucceed")}});
    {
        auto first = phone();
        EXPECT_EQ(text(ask("isFacebookConnected", connected).at(0).second),
                  R"({"Connected":"NO","success":true})");
        const auto login = ask("loginFacebook", Value(ValueMap{}));
        ASSERT_EQ(login.size(), 1u);
        // who points into login, a local copy; the next ask clears answers_ but leaves this map
        // intact.
        const ValueMap& who = login[0].second.asValueMap();
        EXPECT_TRUE(who.at("success").asBool());
        EXPECT_TRUE(who.at("isNew").asBool());
        EXPECT_EQ(who.at("fbId").asString(), "1000001");
        EXPECT_EQ(who.at("fbGender").asString(), "female");
        EXPECT_EQ(who.at("errCode").getType(), Value::Type::INTEGER);
        ask("savePlayerData",
            Value(ValueMap{{"UserID", Value("1000001")},
                           {"Player", Value(ValueVector{Value(ValueMap{{"Gems", Value(77)}})})}}));
    }
    {
        // The next run, and a second phone on the same cloud: logged in, no longer a new player.
        auto second = phone();
        EXPECT_EQ(text(ask("isFacebookConnected", connected).at(0).second),
                  R"({"Connected":"YES","success":true})");
        EXPECT_FALSE(ask("loginFacebook").at(0).second.asValueMap().at("isNew").asBool());
        collect("afterOnlineDataLoaded");
        // Only the Player part comes back; the UserID sent with the save is not in it.
        EXPECT_EQ(text(ask("loadPlayerData").at(0).second), R"({"Player":[{"Gems":77}]})");
        ask("logoutFacebook");
    }
    auto third = phone();
    EXPECT_EQ(text(ask("isFacebookConnected", connected).at(0).second),
              R"({"Connected":"NO","success":true})");
    // Offline nobody ever logs in.
    third.reset();
    auto offline = phone(true);
    // Copied into a value, because the vector that ask returns is gone at the end of the statement
    // and a reference into it would dangle.
    const ValueMap refused = ask("loginFacebook").at(0).second.asValueMap();
    EXPECT_FALSE(refused.at("success").asBool());
    EXPECT_EQ(refused.at("errCode").asInt(), 1);
}

TEST_F(SimulatedJavaSideTest, EachPurchaseIsReportedOnceWithItsOwnOrderIdOrAllAreDeclined) {
    collect("afterProductPurchased");
    const Value gem6(ValueMap{{"productId", Value("com.glimmerfin.game.gem6")}});
    std::vector<std::string> orders;
    {
        auto store = phone();
        for (int i = 0; i < 2; ++i) {
            const auto answer = ask("purchaseProduct", gem6);
            ASSERT_EQ(answer.size(), 1u);
            const ValueMap& bought = answer[0].second.asValueMap();
            EXPECT_TRUE(bought.at("success").asBool());
            EXPECT_EQ(bought.at("productId").asString(), "com.glimmerfin.game.gem6");
            orders.push_back(bought.at("orderId").asString());
        }
        // answers_ still holds the one answer of the second purchase; a repeated report in these
        // frames would make it two.
        runFrames(3);
        EXPECT_EQ(answers_.size(), 1u) << "reported once";
        EXPECT_TRUE(ask("queryForOwnedProducts").empty()) << "nothing waits unconsumed";
        // The ending gem6 is the same and only the prefix differs: such a product is answered with
        // success false, not with silence.
        EXPECT_FALSE(ask("purchaseProduct", Value(ValueMap{{"productId", Value("com.other.gem6")}}))
                         .at(0)
                         .second.asValueMap()
                         .at("success")
                         .asBool());
    }
    EXPECT_NE(orders[0], orders[1]);
    EXPECT_FALSE(orders[0].empty());
    // The order ids go on across runs.
    auto again = phone();
    // A counter that began again with each run would hand out orders[0] a second time here, so
    // both earlier ids are compared.
    const std::string third = ask("purchaseProduct", gem6).at(0).second.asValueMap().at("orderId").asString();
    EXPECT_NE(third, orders[0]);
    EXPECT_NE(third, orders[1]);

    again.reset();
    auto declining = phone(false, true);
    const ValueMap declined = ask("purchaseProduct", gem6).at(0).second.asValueMap();
    EXPECT_FALSE(declined.at("success").asBool());
    EXPECT_EQ(declined.count("orderId"), 0u);
}

TEST_F(SimulatedJavaSideTest, EveryMonthTableIsOneTheCalendarTakes) {
    // The months cover 29 and 28 days of February, 31 of January and December and 30 of April,
    // with December also the end of the year.
    for (const char* month : {"2024-02", "2025-02", "2026-01", "2026-04", "2026-12"}) {
        const Value table = javaside::monthTable(month);
        ASSERT_EQ(table.getType(), Value::Type::MAP) << month;
        // The calendar is a singleton that keeps its last month, so the yearMonth check after this
        // shows that the new table replaced the earlier one.
        EXPECT_TRUE(MonthlyStamp::Instance()->restoreFromValueMap(table.asValueMap())) << month;
        EXPECT_EQ(*MonthlyStamp::Instance()->yearMonth, month);
    }
    EXPECT_EQ(javaside::monthTable("2024-02")
                  .asValueMap()
                  .at("entry")
                  .asValueVector()[0]
                  .asValueMap()
                  .at("bonus")
                  .asValueVector()
                  .size(),
              29u);
    // In turn: empty, a thirteenth month, a one-digit month, a two-digit year with a day, and the
    // right length and dash but no digits. Each gives null and no half-filled table.
    for (const char* bad : {"", "2026-13", "2026-1", "26-01-01", "abcd-ef"})
        EXPECT_TRUE(javaside::monthTable(bad).isNull()) << bad;
}

TEST_F(SimulatedJavaSideTest, SeasonsFollowEachOtherAndTheRankingOrdersFloorsThenScores) {
    const double now = clock().nowUnixSeconds();
    const int season = javaside::Seasons::seasonAt(now);
    // A season includes its start and excludes its end, and the end equals the next start, so a
    // moment on the border belongs to the later season alone.
    EXPECT_LE(javaside::Seasons::seasonStart(season), now);
    EXPECT_GT(javaside::Seasons::seasonEnd(season), now);
    EXPECT_EQ(javaside::Seasons::seasonEnd(season), javaside::Seasons::seasonStart(season + 1));

    collect("getGlobalPlayerArenaWithSeasonProcessed");
    collect("fbLoginCallback");
    auto arena = phone();
    // A player of the cloud is ranked in the running season, with 0 until they play.
    ask("loginFacebook");
    ask("savePlayerData", Value(ValueMap{{"UserID", Value("1000001")}}));
    const ValueMap answer = ask("getGlobalPlayerArenaWithSeason",
                                Value(ValueMap{{"season", Value(season)},
                                               {"callerName", Value("downloadCurrentGlobalPlayerArena")}}))
                                .at(0)
                                .second.asValueMap();
    EXPECT_EQ(answer.at("callerName").asString(), "downloadCurrentGlobalPlayerArena");
    const ValueVector& rows = answer.at("PlayerArenaList").asValueVector();
    ASSERT_EQ(rows.size(), javaside::sampleFriends().size() + 1);
    // The save carried no score, so the player stands at floor 0 and is expected in the last row,
    // below the sample friends.
    const ValueMap& last = rows.back().asValueMap();
    EXPECT_EQ(last.at("FBIdFromParse").asString(), "1000001");
    EXPECT_EQ(last.at("FBName").asString(), "Robin");
    EXPECT_EQ(last.at("Floor").asInt(), 0);
    EXPECT_EQ(answer.at("PlayerStatusList").asValueVector().size(), rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const ValueMap& row = rows[i].asValueMap();
        EXPECT_EQ(row.at("Rank").asInt(), static_cast<int>(i) + 1);
        EXPECT_EQ(row.at("Season").asInt(), season);
        EXPECT_EQ(row.at("TimeFrom").getType(), Value::Type::DOUBLE);
        if (i > 0) {
            const ValueMap& before = rows[i - 1].asValueMap();
            // Higher floor first, and on the same floor the higher score: floor 12 with score 10
            // comes before floor 11 with score 900. Equal pairs may stand in either order.
            EXPECT_TRUE(before.at("Floor").asInt() > row.at("Floor").asInt() ||
                        (before.at("Floor").asInt() == row.at("Floor").asInt() &&
                         before.at("Score").asInt() >= row.at("Score").asInt()));
        }
    }
}

}  // namespace

// ---------------------------------------------------------------- the chaos mode

TEST_F(SimulatedJavaSideTest,
       InChaosEachAnswerComesAsItIsLateTwiceOutOfOrderNeverOrHostileAndTheSeedReplaysIt) {
    using javaside::Chaos;
    collect("afterProductsLoaded");
    const Value query(ValueMap{{"productIds", Value(ValueVector{Value("com.glimmerfin.game.gem6")})}});
    // Plays 60 product queries through a chaos made from the seed and returns the log of what it
    // did, kind and value in order, for comparison between runs.
    auto play = [&](uint32_t seed) {
        Chaos::Options options;
        options.seed = seed;
        options.share = 0.6;
        options.maxDelaySeconds = 2;
        auto chaos = std::make_shared<Chaos>(options);
        std::vector<std::string> seen;
        chaos->setObserver([&seen](const Chaos::Event& e) {
            seen.push_back(std::string(Chaos::kindName(e.kind)) + " " + engine::json::toText(e.value));
        });
        SimulatedJavaSide::Options sideOptions;
        sideOptions.folder = folder_.path();
        sideOptions.cloudFolder = cloud_.path();
        sideOptions.chaos = chaos;
        SimulatedJavaSide side(sideOptions, nullptr);
        answers_.clear();
        for (int i = 0; i < 60; ++i) {
            engine::JavaBridge::getInstance()->send("queryForProducts", query);
            // Two frames are short beside the delay of up to 2 seconds, so a held answer can be
            // overtaken by later ones.
            runFrames(2);
        }
        // With a maximum delay of 2 this waits 2 * 2 + 2 = 6 seconds, past the longest hold.
        runFor(2 * options.maxDelaySeconds + 2);
        EXPECT_EQ(side.pendingReplies(), 0u) << "every held answer goes in the end";
        // Counts are indexed by Kind. With 9 drops and 7 repeats, 60 - 9 + 7 = 58 answers would
        // reach the handler.
        const std::vector<uint64_t>& n = chaos->counts();
        // Each copy delivered is one the handler saw; a drop none, a repeat two.
        EXPECT_EQ(answers_.size(), 60 - n[size_t(Chaos::Kind::Drop)] + n[size_t(Chaos::Kind::Repeat)]);
        // Index 0 is skipped. A seed that never draws one of the other kinds in 60 answers fails
        // here, so the seeds below have to be ones that do.
        for (size_t k = 1; k < n.size(); ++k)
            EXPECT_GT(n[k], 0u) << Chaos::kindName(Chaos::Kind(k));
        return seen;
    };
    const std::vector<std::string> first = play(7);
    // This second run starts later on the clock and over the files of the first, so the log may
    // depend on neither.
    EXPECT_EQ(play(7), first) << "the same seed, the same disturbances";
    EXPECT_NE(play(8), first);
}

TEST_F(SimulatedJavaSideTest, TheHostileTableCoversEveryKindAndSparesNamedAnswers) {
    using javaside::Chaos;
    // Holds a bool, an integer, a double, texts, maps and a list, some deeply nested, so each way
    // of spoiling an answer has something to work on.
    const Value answer(ValueMap{
        {"success", Value(true)},
        {"StampsDesc", Value(ValueMap{{"entry", Value(ValueVector{Value(ValueMap{
                                                    {"yearMonth", Value("2025-01")},
                                                    {"petID", Value(903)},
                                                    {"timeFrom", Value(1736942400.0)},
                                                })})}})},
        {"toUserID", Value("1000001")},
    });
    // With a share of 1.0 no answer gets off by chance; a None below can only come from the list
    // of spared names.
    Chaos chaos(Chaos::Options{3, 1.0, 1, {"spared"}});
    std::vector<std::string> kinds;
    for (int i = 0; i < 400; ++i) {
        std::string detail;
        const Value hostile = chaos.hostile(answer, detail);
        EXPECT_NE(hostile, answer) << detail;
        // Keeps the first word of the detail as the kind; a detail of one word has no space, so
        // find gives npos and substr keeps it whole.
        kinds.push_back(detail.substr(0, detail.find(' ')));
    }
    for (const char* kind : {"wrong", "negative", "huge", "emptied", "empty", "deeply", "missing", "another"})
        EXPECT_NE(std::find(kinds.begin(), kinds.end(), kind), kinds.end()) << kind;
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(chaos.decide("spared", answer).kind, Chaos::Kind::None);
}
