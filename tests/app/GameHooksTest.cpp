/*
 * Checks the links that the launch sets between the player record, the settings and the analytics
 * on one side and the pet box and the stored identity on the other. One test finds them in place;
 * the other takes them away, watches the fallbacks and then sets them again with wireGameHooks(),
 * so the expected values of the two tests belong in pairs.
 */
#include <gtest/gtest.h>

#include <string>

#include "GameHooks.h"
#include "PlayerInfo.h"
#include "Settings.h"
#include "ShellFixture.h"
#include "data/PetBox.h"
#include "social/FBInfo.h"
#include "testing/LogCapture.h"
#include "utils/TrackingManager.h"

namespace {

// The part of the log text shared by the three hooks, used to count uses of a hook that was not
// set; the hook's name stands before it.
constexpr const char* kUnwired = "used before the launch wired it";

// The sample defaults, two pets in the box and a stored identity that the settings' logout flag clears.
class GameHooksTest : public ShellFixture {
protected:
    GameHooksTest() {
        for (const char* name :
             {"master.json", "player.json", "map.json", "petbox.json", "team.json", "id.json"})
            useSampleAsset(name);
        writeAsset("settings.json", R"({"entry":[{"Music":1,"Sound":1,"FBConnect":0}]})");
        writeSave("id.json", R"({"entry":[{"fbId":"42","fbName":"Ann","fbFirstName":"Ann","fbEmail":"",
                                          "fbGender":"female"}]})");
        PetBox::getInstance()->addPetToPetBoxById(900);
        PetBox::getInstance()->addPetToPetBoxById(909);
    }

    // Every hook once: the box size, the analytics kinds and the settings' word to the identity.
    static engine::ValueMap useEveryHook() {
        // The answer is dropped; the call is made for the pet box size hook alone.
        PlayerInfo::getInstance()->isPetBoxFull();
        // An instance made earlier would be handed out again, so it is dropped first to make the
        // settings run their identity hook anew.
        Settings::resetInstance();
        Settings::getInstance();
        return TrackingManager::getInstance()->getDefaultParams();
    }
};

}  // namespace

TEST_F(GameHooksTest, TheFixturesRunHasTheLaunchWiringAndLogsNoMissingHook) {
    engine::testing::LogCapture log;
    const engine::ValueMap params = useEveryHook();
    EXPECT_EQ(log.count(kUnwired), 0u) << log.text();
    // Four rows of five places less the two pets, 18.
    EXPECT_EQ(PlayerInfo::getInstance()->getPetBoxEmptySlots(), 4 * 5 - 2);
    EXPECT_EQ(params.at("Pets"), engine::Value("900,909"));
    EXPECT_EQ(FBInfo::Instance()->getId(), "") << "not connected: the settings cleared the identity";
}

TEST_F(GameHooksTest, AHookUsedBeforeTheWiringLogsOnceAndFallsBack) {
    PlayerInfo::setPetBoxSizeSource(nullptr);
    TrackingManager::setPetKindSources({});
    Settings::setFacebookIdentity({});
    engine::testing::LogCapture log;
    // Two rounds with three hooks missing give three lines and not six: a hook reports its absence
    // once.
    useEveryHook();
    const engine::ValueMap params = useEveryHook();
    EXPECT_EQ(log.count(kUnwired), 3u) << log.text();
    for (const char* hook :
         {"PlayerInfo pet box size", "TrackingManager pet kinds", "Settings Facebook identity"})
        EXPECT_EQ(log.count(std::string(hook) + " Error: " + kUnwired), 1u) << hook;
    // Without the hook no pet is counted, so all 20 places are free.
    EXPECT_EQ(PlayerInfo::getInstance()->getPetBoxEmptySlots(), 4 * 5);
    EXPECT_EQ(params.at("Pets"), engine::Value(""));
    EXPECT_EQ(FBInfo::Instance()->getId(), "42") << "nobody told the identity";

    log.clear();
    wireGameHooks();
    EXPECT_EQ(useEveryHook().at("Pets"), engine::Value("900,909"));
    EXPECT_EQ(log.count(kUnwired), 0u) << log.text();
}
