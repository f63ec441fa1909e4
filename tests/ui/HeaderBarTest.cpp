// The header bar: hearts and countdown, the counters following the player record's events, the life
// timer it carries, and what happens when it leaves or the record is reset.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "DialogFixture.h"
#include "PlayerInfo.h"
#include "TimeCounter.h"
#include "engine/base/Clock.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "testing/LogCapture.h"
#include "ui/HeaderBar.h"
#include "ui/SceneChange.h"

using engine::RefPtr;

namespace {

class HeaderBarTest : public DialogFixture {
protected:
    static PlayerInfo* player() { return PlayerInfo::getInstance(); }
    static engine::KeyValueStore* store() { return engine::KeyValueStore::getInstance(); }

    // From the default five lives down to n.
    static void setLives(unsigned n) {
        while (player()->getNumOfLives() > n)
            player()->deductLive();
    }
    // The life timer ticks from now with `left` seconds to the next life.
    void setTimeLeft(int left) {
        // Both keys are written together. With the timestamp at the current time, no seconds count
        // as already gone, so the countdown starts from exactly `left`. Tests that check the first
        // text call this before adding the bar.
        store()->setIntegerForKey("timestamp", static_cast<int>(engine::Clock::get().nowUnixSeconds()));
        store()->setIntegerForKey("timeLeftInSeconds", left);
    }
    // The scene owns the bar, so the returned pointer is good for as long as the bar stays in it.
    // A test that makes the bar leave must hold its own reference.
    HeaderBar* addBar() {
        HeaderBar* bar = HeaderBar::create();
        EXPECT_NE(bar, nullptr);
        scene->addChild(bar);
        return bar;
    }
    // Turns the hearts into words, left to right, so a failed comparison can be read. A heart
    // showing neither frame becomes "?" and can't pass for full or empty.
    static std::vector<std::string> heartFrames(const HeaderBar* bar) {
        auto* cache = engine::SpriteFrameCache::getInstance();
        std::vector<std::string> frames;
        for (const engine::Sprite* heart : bar->getHearts()) {
            frames.push_back(heart->isFrameDisplayed(cache->findSpriteFrame("heartsingle.png"))  ? "full"
                             : heart->isFrameDisplayed(cache->findSpriteFrame("heartempty.png")) ? "empty"
                                                                                                 : "?");
        }
        return frames;
    }
    // Takes the label's position as its middle, so half the width is subtracted: a label 40 wide
    // at x = 130 starts at 110.
    static float leftEdge(const engine::Label* label) {
        return label->getPositionX() - label->getContentSize().width * 0.5f;
    }
};

TEST_F(HeaderBarTest, BuildsTheTopBarWithCountersAndAHiddenMailIcon) {
    HeaderBar* bar = addBar();
    EXPECT_EQ(bar->getName(), "headerBar");
    EXPECT_TRUE(bar->isCascadeOpacityEnabled());

    const engine::Sprite* top = bar->getBar();
    ASSERT_NE(top, nullptr);
    EXPECT_TRUE(top->isFlippedY());
    EXPECT_EQ(top->getAnchorPoint(), engine::Vec2(0, 1));
    EXPECT_EQ(top->getPosition(), engine::Vec2(0, 480));

    ASSERT_NE(bar->getGemsLabel(), nullptr);
    ASSERT_NE(bar->getBeansLabel(), nullptr);
    EXPECT_EQ(bar->getGemsLabel()->getString(), "10");
    EXPECT_EQ(bar->getBeansLabel()->getString(), "100");
    EXPECT_FLOAT_EQ(bar->getGemsLabel()->getContentSize().width, 37);
    EXPECT_EQ(bar->getGemsLabel()->getHorizontalAlignment(), engine::TextHAlignment::CENTER);
    // Gem icon against the right edge, the bean icon 4 points left of it.
    const engine::Node* gems = bar->getGemsLabel()->getParent();
    const engine::Node* beans = bar->getBeansLabel()->getParent();
    // The icon's middle sits 5 points of margin and half of its 60 points in from the right, at
    // 285. The bean icon follows a full width and the gap further left, at 285 - 64 = 221.
    EXPECT_FLOAT_EQ(gems->getPositionX(), 320 - 5 - 30);
    EXPECT_FLOAT_EQ(beans->getPositionX(), gems->getPositionX() - 60 - 4);

    const engine::Node* mail = bar->getChildByName("iconMail");
    ASSERT_NE(mail, nullptr);
    // The icon is in the tree but fully transparent, so looking it up by name works while nothing
    // shows.
    EXPECT_EQ(mail->getOpacity(), 0);
    EXPECT_NE(bar->getTimeCounter(), nullptr);
    EXPECT_EQ(bar->getTimeCounter()->getParent(), top);
}

// One row of the table: the lives and seconds to set up, then the hearts, the text and whether the
// periodic refresh should be running.
struct LivesCase {
    const char* name;
    unsigned lives;
    int timeLeft;
    std::vector<std::string> hearts;
    const char* text;
    bool refreshing;
};

// googletest finds this function by its argument type and prints the row's name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const LivesCase& c, std::ostream* os) {
    *os << c.name;
}

class HeaderBarLivesTest : public HeaderBarTest, public ::testing::WithParamInterface<LivesCase> {};

TEST_P(HeaderBarLivesTest, HeartsCountdownAndRefresh) {
    const LivesCase& c = GetParam();
    // Lives and timer are in place before the bar is built, so the checks are about its very first
    // display, with no frame run in between.
    setLives(c.lives);
    setTimeLeft(c.timeLeft);
    HeaderBar* bar = addBar();
    EXPECT_EQ(heartFrames(bar), c.hearts);
    EXPECT_EQ(bar->getLifeLabel()->getString(), c.text);
    EXPECT_EQ(bar->getLifeLabel()->getName(), "counterText");
    EXPECT_EQ(bar->isScheduled(HeaderBar::kRefreshKey), c.refreshing);
}

// At five lives the seconds are ignored and no refresh runs. 1799 seconds are 29 * 60 + 59, shown
// as 29:59. 3725 seconds are 62 minutes and 5 seconds, and 62 modulo 60 leaves 02:05. The lambda
// turns each row's name into a part of the test name, so the names must differ and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Lives, HeaderBarLivesTest,
    ::testing::Values(
        LivesCase{"Full", 5, 1800, {"full", "full", "full", "full", "full"}, "Full Life", false},
        LivesCase{"Three", 3, 1799, {"full", "full", "full", "empty", "empty"}, "29:59", true},
        LivesCase{"MinutesModuloSixty", 4, 3725, {"full", "full", "full", "full", "empty"}, "02:05", true},
        LivesCase{"None", 0, 5, {"empty", "empty", "empty", "empty", "empty"}, "00:05", true}),
    [](const ::testing::TestParamInfo<LivesCase>& info) { return info.param.name; });

TEST_F(HeaderBarTest, TheCountdownRunsDownAndStopsAtFullLife) {
    setLives(4);
    setTimeLeft(3);
    HeaderBar* bar = addBar();
    EXPECT_EQ(bar->getLifeLabel()->getString(), "00:03");

    // Slightly more than one second, so a tick at the full second has surely happened.
    runFor(1.05f);
    const int left = store()->getIntegerForKey("timeLeftInSeconds");
    EXPECT_LT(left, 3) << "the bar's timer child counts down";
    // The expected text is built from the stored seconds, so the check doesn't depend on exactly
    // how many ticks fell into the time run.
    EXPECT_EQ(bar->getLifeLabel()->getString(), HeaderBar::countdownText(left));
    EXPECT_EQ(heartFrames(bar).back(), "empty");

    // The fifth life comes back.
    ASSERT_TRUE(runUntil([] { return player()->getNumOfLives() == 5; }, 4.0f));
    EXPECT_EQ(bar->getLifeLabel()->getString(), "Full Life");
    EXPECT_EQ(heartFrames(bar).back(), "full");
    EXPECT_FALSE(bar->isScheduled(HeaderBar::kRefreshKey));

    // A life spent later: the stage starts the refresh again, once.
    player()->deductLive();
    setTimeLeft(1800);
    // Called twice on purpose: a second start while the refresh is already scheduled must do no
    // harm.
    bar->startLifeCounter();
    bar->startLifeCounter();
    EXPECT_TRUE(bar->isScheduled(HeaderBar::kRefreshKey));
    runFor(2.05f);
    const int later = store()->getIntegerForKey("timeLeftInSeconds");
    EXPECT_LT(later, 1800);
    EXPECT_EQ(bar->getLifeLabel()->getString(), HeaderBar::countdownText(later));
}

TEST_F(HeaderBarTest, TheLifeLabelKeepsItsLeftEdge) {
    setLives(3);
    setTimeLeft(1799);
    HeaderBar* bar = addBar();
    engine::Label* label = bar->getLifeLabel();
    const float left = leftEdge(label);
    const float narrow = label->getContentSize().width;

    // The new text is wider, and a label placed by its middle would grow to both sides. The bar
    // has to shift it so that the left edge stays beside the hearts.
    player()->addLive(5);  // "Full Life" is wider than "29:59"
    ASSERT_EQ(label->getString(), "Full Life");
    EXPECT_GT(label->getContentSize().width, narrow);
    EXPECT_NEAR(leftEdge(label), left, 1e-3);
    // Five hearts of 19 points from x = 20, then 15 points on.
    EXPECT_NEAR(left, 5 * 19 - 5 + 20, 1e-3);
}

TEST_F(HeaderBarTest, EveryBarFollowsThePlayerRecordEvents) {
    HeaderBar* first = addBar();
    HeaderBar* second = addBar();

    // Two bars share one record, so each change must reach both. Starting from 10 gems and 100
    // beans, the labels go to 10 + 7 = 17 and 100 - 40 = 60 without a frame being run.
    player()->addGem(7);
    player()->deductBeans(40);
    for (const HeaderBar* bar : {first, second}) {
        EXPECT_EQ(bar->getGemsLabel()->getString(), "17");
        EXPECT_EQ(bar->getBeansLabel()->getString(), "60");
    }
    player()->deductLive();
    player()->deductLive();
    EXPECT_EQ(heartFrames(second), (std::vector<std::string>{"full", "full", "full", "empty", "empty"}));
    EXPECT_NE(first->getLifeLabel()->getString(), "Full Life");
    // A refused deduction posts nothing and changes nothing.
    EXPECT_FALSE(player()->deductGems(1000));
    EXPECT_EQ(first->getGemsLabel()->getString(), "17");
}

TEST_F(HeaderBarTest, KeepsWorkingWhenThePlayerRecordIsReset) {
    HeaderBar* bar = addBar();
    player()->addGem(90);
    player()->savePlayerInfo();
    ASSERT_EQ(bar->getGemsLabel()->getString(), "100");

    // The bar stays up while the record goes back to its starting values. The next gem must
    // therefore show 10 + 1 = 11, not 101, and must still reach the bar. player() asks for the
    // instance on each call, so the test keeps no pointer across the reset.
    player()->reset();
    player()->addGem(1);
    EXPECT_EQ(bar->getGemsLabel()->getString(), "11");
    player()->deductLive();
    EXPECT_EQ(heartFrames(bar).back(), "empty");
}

TEST_F(HeaderBarTest, LeavingTheSceneStopsListening) {
    // Keeps the bar alive after its scene has gone, so its label can still be read. The record
    // then holds 15 gems while the label must stay at 10.
    RefPtr<HeaderBar> bar = addBar();
    ASSERT_TRUE(replaceSceneWithFade(engine::Scene::create()));
    runFor(0.7f);
    player()->addGem(5);
    EXPECT_EQ(bar->getGemsLabel()->getString(), "10");
}

// A screen pushed over the bar's scene and popped again: the bar shows what changed meanwhile and follows
// the record again.
TEST_F(HeaderBarTest, ABarUnderAPushedSceneFollowsTheRecordAgainWhenItRunsAgain) {
    HeaderBar* bar = addBar();
    ASSERT_EQ(bar->getGemsLabel()->getString(), "10");
    // The gem and the beans change while the bar's scene is covered. On return the bar has to read
    // the record afresh, giving 10 + 1 = 11 and 100 - 5 = 95.
    director()->pushScene(engine::Scene::create());
    step();
    player()->addGem(1);
    player()->deductBeans(5);
    director()->popScene();
    step();
    EXPECT_EQ(bar->getGemsLabel()->getString(), "11");
    EXPECT_EQ(bar->getBeansLabel()->getString(), "95");
    // A change after the return checks the listening itself. The values above could have come from
    // a single refresh.
    player()->addGem(1);
    EXPECT_EQ(bar->getGemsLabel()->getString(), "12");
    player()->deductLive();
    EXPECT_EQ(heartFrames(bar).back(), "empty");
}

TEST_F(HeaderBarTest, TheCountdownIsShownAsItIsAndNothingIsLogged) {
    setLives(3);
    setTimeLeft(1799);
    // Capturing starts before the bar is made, so messages from building it are included.
    engine::testing::LogCapture logs;
    HeaderBar* bar = addBar();
    runFor(2.05f);
    // Five characters mean a countdown such as 29:57 is on display, so the log is searched for
    // that and not for "Full Life".
    EXPECT_EQ(bar->getLifeLabel()->getString().size(), 5u);
    EXPECT_FALSE(logs.contains(bar->getLifeLabel()->getString())) << logs.text();
    EXPECT_FALSE(logs.contains("LangDict")) << logs.text();
}

TEST_F(HeaderBarTest, FadesOutTheBar) {
    HeaderBar* bar = addBar();
    // Switched off so that fadeOut() has to switch it on again. Without the cascade the bar's own
    // opacity would fall to 0 while its child sprites stayed visible.
    bar->setCascadeOpacityEnabled(false);
    bar->fadeOut();
    EXPECT_TRUE(bar->isCascadeOpacityEnabled());
    runFor(0.2f);
    EXPECT_EQ(bar->getOpacity(), 0);
    EXPECT_EQ(bar->getBar()->getDisplayedOpacity(), 0);
}

TEST_F(HeaderBarTest, CountdownTextTakesMinutesModuloSixty) {
    EXPECT_EQ(HeaderBar::countdownText(0), "00:00");
    EXPECT_EQ(HeaderBar::countdownText(1800), "30:00");
    EXPECT_EQ(HeaderBar::countdownText(3725), "02:05");
}

}  // namespace
