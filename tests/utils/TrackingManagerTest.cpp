/*
 * Checks what the tracking code sends to the Java side: events with their default parameters, the
 * start-up exchange for an id, and the compact text for long pet lists. A scripted Java side
 * records each message and can answer it, so the tests set up saves, assets and replies first,
 * then call the manager and read the last parameters. The id passes through a save file: a run
 * that has none asks for one, stores the reply and sends it at the next init. A last test follows
 * a local notification from its localized text to the recorder.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../app/ShellFixture.h"
#include "PlayerInfo.h"
#include "engine/bridge/JavaBridge.h"
#include "engine/platform/FileUtils.h"
#include "testing/LogCapture.h"
#include "testing/ScriptedJavaSide.h"
#include "utils/LangDict.h"
#include "utils/LocalNotification.h"
#include "utils/TrackingManager.h"

using engine::Value;
using engine::ValueMap;

namespace {

class TrackingManagerTest : public ShellFixture {
protected:
    TrackingManagerTest() {
        useSampleAsset("player.json");
        useSampleAsset("map.json");
    }
    // The sources are set through a static call and outlive the fixture, so they are emptied here
    // to keep one test's pets out of the next.
    ~TrackingManagerTest() override { TrackingManager::setPetKindSources({}); }

    engine::testing::ScriptedJavaSide java_;
};

std::vector<int> repeated(int id, size_t n) {
    return std::vector<int>(n, id);
}

}  // namespace

// A list whose joined text is longer than 255 characters becomes a string of 255 characters with
// six kinds in each, starting at kind 800. Kind k sets bit (k - 800) % 6 of character (k - 800) /
// 6, added to '0'. Repeated kinds set the same bit, so this form tells which kinds are present but
// not how many.
TEST(TrackingManagerEncoding, PetListsAsTextOrBitString) {
    // 64 kinds of three digits join to 255 characters, the longest text that stays as it is.
    const std::string joined = TrackingManager::getEncodedPetArrString(repeated(900, 64));
    std::vector<int> longWith801 = repeated(900, 64);
    longWith801.push_back(801);
    std::vector<int> longWith800And805 = repeated(900, 64);
    longWith800And805.insert(longWith800And805.end(), {800, 805, 2329, 2330, 799});

    EXPECT_EQ(TrackingManager::getEncodedPetArrString({801, 801, 845}), "801,801,845");
    EXPECT_EQ(TrackingManager::getEncodedPetArrString({}), "");
    EXPECT_EQ(joined.size(), 255u);
    EXPECT_EQ(joined.substr(0, 8), "900,900,");

    const std::string bits = TrackingManager::getEncodedPetArrString(longWith801);
    ASSERT_EQ(bits.size(), 255u);
    EXPECT_EQ(bits[0], '2');  // kind 801: bit 1
    // Kind 900 is offset 100, so it sets bit 4 of character 16.
    EXPECT_EQ(bits[(900 - 800) / 6], '0' + (1 << ((900 - 800) % 6)));
    const std::string bits2 = TrackingManager::getEncodedPetArrString(longWith800And805);
    // 48 is '0', and bits 0 and 5 add 1 + 32.
    EXPECT_EQ(bits2[0], 48 + 33);           // kinds 800 and 805
    // 255 * 6 = 1530 kinds reach from 800 to 2329. Offset 1529 is bit 5 of character 254, and 2330
    // would need a character past the end.
    EXPECT_EQ(bits2[254], '0' + (1 << 5));  // 2329, the last kind with a bit; 2330 and 799 have none
}

TEST_F(TrackingManagerTest, EventsCarryTheDefaultsWhichWinOverTheEventsOwnKeys) {
    // The first source supplies Pets and the second Teams.
    TrackingManager::setPetKindSources({[] {
                                            return std::vector<int>{801, 801, 845};
                                        },
                                        [] { return std::vector<int>{801}; }});
    PlayerInfo::getInstance()->addGem(5);  // 15 gems, 5 lives, 5 hearts, 4 rows by default
    // Lives is also a default key, so the 99 given here must give way to the player's 5, while
    // Stage and Area pass through unchanged.
    const ValueMap own{{"Lives", Value(99)}, {"Stage", Value(3)}, {"Area", Value("red1")}};

    TrackingManager::logEvent("Action Game Start", own);
    TrackingManager::startTimedEvent("Duration Game", own);
    TrackingManager::endTimedEvent("Duration Game", own);

    const ValueMap expectParams{{"Pets", Value("801,801,845")}, {"Teams", Value("801")},
                                {"FlurryId", Value("")},        {"Lives", Value(5)},
                                {"Hearts", Value(5)},           {"Gems", Value(15)},
                                {"Petboxrows", Value(4)},       {"Stage", Value(3)},
                                {"Area", Value("red1")}};
    const struct {
        const char* message;
        const char* event;
    } cases[] = {{"logFlurryEvent", "Action Game Start"},
                 {"startTimedFlurryEvent", "Duration Game"},
                 {"endTimedFlurryEvent", "Duration Game"}};
    // All three calls wrap their parameters alike, ending a timed event included, so one expected
    // map serves for each message.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(java_.count(c.message), 1u);
        EXPECT_EQ(java_.lastParams(c.message),
                  Value(ValueMap{{"eventName", Value(c.event)}, {"eventParams", Value(expectParams)}}));
    }
    EXPECT_TRUE(java_.malformed().empty());
}

TEST_F(TrackingManagerTest, FirstStartAsksForAnIdAndTheNextStartSendsIt) {
    TrackingManager* tm = TrackingManager::getInstance();
    tm->init();
    EXPECT_EQ(java_.lastParams("initFlurry"), Value(ValueMap{{"generateId", Value(true)}}));
    // The reply handlers are registered while an id is awaited and removed once the reply has been
    // handled, so both states are checked around the wait.
    EXPECT_TRUE(engine::JavaBridge::getInstance()->hasGroup(TrackingManager::kSelectors));

    ASSERT_TRUE(runUntil([this] { return java_.pendingReplies() == 0; }, 1.0f));
    EXPECT_FALSE(engine::JavaBridge::getInstance()->hasGroup(TrackingManager::kSelectors));
    EXPECT_EQ(readFlurryId(), "test-flurry-id");
    // The reply is stored in the file but not taken into the running manager. The second init
    // below reads it from there.
    EXPECT_EQ(tm->getFlurryId(), "");  // events of this run still carry no id
    EXPECT_EQ(tm->getDefaultParams().at("FlurryId"), Value(""));

    tm->init();  // as at the next start
    EXPECT_EQ(java_.lastParams("initFlurry"),
              Value(ValueMap{{"generateId", Value(false)}, {"flurryId", Value("test-flurry-id")}}));
    EXPECT_EQ(tm->getFlurryId(), "test-flurry-id");
    EXPECT_EQ(tm->getValueVector()[0], Value(ValueMap{{"flurryId", Value("test-flurry-id")}}));
    runFrames(3);
    EXPECT_EQ(java_.delivered().size(), 1u);  // nothing answers an id that is known
}

TEST_F(TrackingManagerTest, AnIdOfTheWrongKindIsRefusedWithoutLoggingIt) {
    // The reply is scripted before init, because init sends the message it answers. The id is a
    // number where text is expected, so nothing is saved, and the log reports the refusal without
    // showing the value.
    java_.on("initFlurry").replyNamed("setAndSaveFlurryId", ValueMap{{"flurryId", Value(471108)}});
    engine::testing::LogCapture logs;
    TrackingManager::getInstance()->init();
    runFrames(2);
    EXPECT_EQ(readFlurryId(), "");
    EXPECT_TRUE(logs.contains("without an id")) << logs.text();
    EXPECT_FALSE(logs.contains("471108")) << logs.text();
}

TEST_F(TrackingManagerTest, AnUnreadableIdFileAsksForANewId) {
    // A file that does not parse is treated like a missing one, so init goes on and asks for an
    // id.
    writeSave("flurry.json", "not json");
    TrackingManager::getInstance()->init();
    EXPECT_EQ(java_.lastParams("initFlurry"), Value(ValueMap{{"generateId", Value(true)}}));
}

TEST_F(TrackingManagerTest, FreeDrawNotificationIsRecordedWithTextAbsoluteTimeAndId) {
    writeAsset("lang.json", R"({"entry":[{"You have a free draw available.":"Free draw!"}]})");
    // The lookup replaces the English key with "Free draw!", so the recorded text shows that the
    // translation reached the notification.
    const int64_t fireTime = static_cast<int64_t>(engine::Clock::get().nowUnixSeconds()) + 28800;

    LocalNotification::show(LangDict::Instance()->getLocalizedString("You have a free draw available."),
                            fireTime, 1);

    const auto shown = engine::Recorder::get().calls("notification", "show");
    ASSERT_EQ(shown.size(), 1u);
    // The arguments are the text, the absolute time in seconds as a double, the same time as an
    // int, and the notification id.
    EXPECT_EQ(shown[0].args[0], Value("Free draw!"));
    EXPECT_EQ(shown[0].args[1].asDouble(), static_cast<double>(fireTime));
    EXPECT_EQ(shown[0].args[2].asInt(), static_cast<int>(fireTime));
    EXPECT_EQ(shown[0].args[3], Value(1));
}
