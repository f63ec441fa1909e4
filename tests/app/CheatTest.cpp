// The debug switches: off unless a build with the debug tools turns one on, and then read by the
// player record, the settings and the network time.
#include <gtest/gtest.h>

#include <type_traits>
#include <utility>

#include "Cheat.h"
#include "PlayerInfo.h"
#include "Settings.h"
#include "ShellFixture.h"
#include "shop/MonthlyStamp.h"
#include "testing/FakeHttpClient.h"
#include "utils/QMNetworkTime.h"

namespace {

// Detects at compile time whether a caller may use editSwitches(): when that expression is
// ill-formed or the method is not accessible, the specialisation below drops out and this false
// answer stays.
template <class T, class = void>
struct CanEditSwitches : std::false_type {};
template <class T>
struct CanEditSwitches<T, std::void_t<decltype(std::declval<T&>().editSwitches())>> : std::true_type {};

#ifdef GF_DEBUG_TOOLS
static_assert(CanEditSwitches<Cheat>::value);
#else
static_assert(!CanEditSwitches<Cheat>::value, "a release build cannot turn a debug switch on");
#endif

// Reads the shared instance as it stands, so it also depends on other tests putting their switches
// back.
TEST(CheatTest, EverySwitchIsOffAfterConstruction) {
    const Cheat::Switches& c = Cheat::Instance()->switches();
    EXPECT_EQ(c.tutorialWalker, nullptr);
    EXPECT_EQ(c.stageWalker, nullptr);
    for (bool on : {c.master,         c.starterPicked,       c.gems,         c.beans,
                    c.lives,          c.petBoxRows,          c.networkDay,   c.zoneLock,
                    c.petBoxLoad,     c.arenaSeasonDownload, c.bossUnlock,   c.arena,
                    c.livesOnLoad,    c.rowsOnLoad,          c.openAllZones, c.openAllStages,
                    c.stageCellScore, c.stageInstantWin,     c.menuBar,      c.monthlyStampDialog})
        EXPECT_FALSE(on);
    EXPECT_EQ(c.petButtonsAlwaysEnabled, 0);
    EXPECT_EQ(c.arenaScore, 1000);
    EXPECT_EQ(c.rowsOnLoadValue, 1);
}

#ifdef GF_DEBUG_TOOLS

class CheatWiringTest : public ShellFixture {
protected:
    CheatWiringTest() {
        useSampleAsset("player.json");
        useSampleAsset("map.json");
        useSampleAsset("settings.json");
    }
    // The switches live in a singleton and would outlast the test, turning up in whichever test
    // runs next in the same process.
    ~CheatWiringTest() override { Cheat::Instance()->reset(); }
    static Cheat::Switches& cheat() { return Cheat::Instance()->editSwitches(); }
};

// lives and starterPicked are set while master is off, so the saved 2 lives and the unpicked
// starter still show. Once master is on, 9 lives and the picked starter take their place.
TEST_F(CheatWiringTest, CounterAndStarterOverridesNeedTheMasterSwitch) {
    writeSave("player.json",
              R"({"entry":[{"Lives":2,"Hearts":5,"Gems":10,"Beans":100,"Petboxrows":4,"Avatar":1}]})");
    cheat().lives = true;
    cheat().livesValue = 9;
    cheat().starterPicked = true;
    PlayerInfo* player = PlayerInfo::getInstance();
    player->loadPlayerInfo();
    Settings* settings = Settings::getInstance();
    ASSERT_FALSE(settings->isStarterPicked()) << "the sample default";
    EXPECT_EQ(player->getNumOfLives(), 2u);

    cheat().master = true;
    player->reset();  // the debug copies are taken when the record is made
    EXPECT_EQ(player->getNumOfLives(), 9u);
    // The settings are not made again: the object fetched earlier gives the new answer as soon as
    // master is on.
    EXPECT_TRUE(settings->isStarterPicked());
}

// Only the day of the month is replaced: the server's 15 November 1994 08:12:31 becomes 3
// November, with the month, year and time kept.
TEST_F(CheatWiringTest, NetworkDaySwitchReplacesTheDayOfAReceivedDate) {
    engine::testing::ScopedFakeHttpClient fake;
    const char kServer[] = "https://time-a.glimmerfin.invalid/";
    QMNetworkTime* time = QMNetworkTime::Instance();
    time->setServers(kServer, "");
    cheat().networkDay = true;
    cheat().networkDayOfMonth = 3;
    ASSERT_TRUE(time->requestNetworkTime(10));
    // The answer goes to the request that requestNetworkTime has just left pending; the date
    // travels in its Date header.
    fake->respond(fake->findPending(kServer), 200, "",
                  "HTTP/1.1 200 OK\r\nDate: Tue, 15 Nov 1994 08:12:31 GMT\r\n");
    runFrames(2);
    EXPECT_EQ(time->getLastRecord().tm_mday, 3);
    // Stops here on null, since the next line dereferences the pointer.
    ASSERT_NE(MonthlyStamp::Instance()->today, nullptr);
    EXPECT_EQ(ToStringWithoutMS(*MonthlyStamp::Instance()->today), "1994-11-03T08:12:31");
}

#endif

}  // namespace
