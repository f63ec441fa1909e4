// The credits scene: its scroll and where it stops, its analytics and its way back.
#include <gtest/gtest.h>

#include "DialogFixture.h"
#include "engine/ui/ScrollView.h"
#include "ui/CreditScreen.h"

namespace {

class CreditTest : public DialogFixture {
protected:
    CreditTest() {
        // The base fixture is already running a plain scene, so the credits scene replaces it and
        // takes over during the step. If the layer isn't found under its name, the cast leaves
        // credits null, which is why both tests assert on it first.
        director()->replaceScene(CreditScreen::createScene());
        step();
        credits =
            dynamic_cast<CreditScreen*>(director()->getRunningScene()->getChildByName("CreditScreen layer"));
    }
    float containerY() const { return credits->getScroller()->getInnerContainerPosition().y; }

    CreditScreen* credits = nullptr;
};

TEST_F(CreditTest, CreditsRiseOneUnitPerFrameAndStopAtMinus550) {
    ASSERT_NE(credits, nullptr);
    const engine::ui::ScrollView* scroller = credits->getScroller();
    EXPECT_FLOAT_EQ(scroller->getInnerContainerSize().height, 480 * 5.1f);
    const float start = containerY();
    // The container is 480 * 5.1 = 2448 high, so it starts at 480 - 2448 = -1968. At one unit a
    // frame, the way to -550 takes 1418 frames.
    EXPECT_FLOAT_EQ(start, 480 - 480 * 5.1f);  // its top edge at the top of the view
    runFrames(10);
    EXPECT_FLOAT_EQ(containerY(), start + 10);
    ASSERT_TRUE(runUntil([this] { return containerY() >= CreditScreen::kFinalContainerY; }, 60));
    EXPECT_FLOAT_EQ(containerY(), CreditScreen::kFinalContainerY);
    runFrames(120);
    EXPECT_FLOAT_EQ(containerY(), CreditScreen::kFinalContainerY);
}

TEST_F(CreditTest, EnteringLogsTheSceneAndTheArrowLeadsBackToTheMap) {
    ASSERT_NE(credits, nullptr);
    bool logged = false;
    for (const auto& message : javaSide.sent("logFlurryEvent"))
        logged |= message.params.asValueMap().at("eventName").asString() == "Scene Credits";
    EXPECT_TRUE(logged);

    // The fixture starts in kWorldMap. Without another value here, the check after the tap would
    // pass even if the arrow left menuState alone.
    menuState = MenuState::kShop;
    // Clearing here leaves just the tap's sound in played() and ties the unloadEffect count to
    // this exit.
    engine::Recorder::get().clear();
    engine::Node* menu = nullptr;
    for (engine::Node* child : credits->getChildren())
        if (dynamic_cast<engine::Menu*>(child) != nullptr)
            menu = child;
    ASSERT_NE(menu, nullptr);
    tapItem(static_cast<engine::Menu*>(menu), "backBtn");
    EXPECT_EQ(played(), std::vector<std::string>{"buttonback.mp3"});
    EXPECT_EQ(menuState, MenuState::kWorldMap);
    EXPECT_TRUE(blockedOnTop(director()->getRunningScene()));
    step();
    EXPECT_GE(engine::Recorder::get().count("audio", "unloadEffect"), 1u);  // the exit unloads the sounds
    EXPECT_TRUE(runUntil([] { return runningName() == "WorldMap scene"; }, 1));
}

}  // namespace
