// The message panels of the layouts ErrorMsgUI and PetBoxFullMsgUI.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "DialogFixture.h"
#include "engine/scene/Label.h"
#include "engine/ui/Button.h"
#include "ui/ButtonQM.h"
#include "ui/ErrorMsgUI.h"
#include "ui/NodeUtils.h"
#include "ui/PetBoxFullMsgUI.h"

using engine::Vec2;

namespace {

// Reads the first child of the slot, where the text is put. A missing slot, an empty one and a
// first child that is no label all give "", which never equals the non-empty texts the tests
// expect.
std::string labelIn(engine::Node* root, const std::string& slot) {
    engine::Node* node = seekNodeByName(root, slot);
    if (node == nullptr || node->getChildren().empty())
        return "";
    auto* label = dynamic_cast<engine::Label*>(node->getChildren().front());
    return label != nullptr ? label->getString() : "";
}

class MessageWidgetTest : public DialogFixture {
protected:
    // The panel's lowest and highest y over the next seconds.
    std::pair<float, float> trackY(engine::Node* panel, float seconds) {
        // Starts from the present height and samples after each step, so the result also catches
        // an overshoot in the middle of a move, which a look at the start and the end would miss.
        float low = panel->getPositionY();
        float high = low;
        for (int i = stepper().stepsFor(seconds); i > 0; --i) {
            step();
            low = std::min(low, panel->getPositionY());
            high = std::max(high, panel->getPositionY());
        }
        return {low, high};
    }
};

TEST_F(MessageWidgetTest, ErrorPanelDropsInFromAboveAndLeavesUpwards) {
    // The shared pointer keeps the message alive after it has left the scene, so its parent and
    // panel can still be read at the end.
    std::shared_ptr<ErrorMsgUI> error =
        ErrorMsgUI::Create("Error", "Please connect to the internet to continue");
    ASSERT_TRUE(error);
    scene->addChild(error.get(), 200);
    engine::Node* panel = error->getPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(error->getRoot()->getLocalZOrder(), ErrorMsgUI::kLayoutZ);
    EXPECT_EQ(labelIn(error->getRoot(), "headLabelSlot"), "Error");
    EXPECT_EQ(labelIn(error->getRoot(), "warningLabelSlot"), "Please connect to the internet to continue");
    auto* text =
        dynamic_cast<engine::Label*>(seekNodeByName(error->getRoot(), "warningLabelSlot")->getChildren()[0]);
    // Anchored at its top left corner and wrapped at 135, the text grows downwards from the slot
    // as lines are added.
    EXPECT_EQ(text->getAnchorPoint(), Vec2(0, 1));
    EXPECT_FLOAT_EQ(text->getMaxLineWidth(), 135);

    // The panel waits its full height above the top edge at 480 and comes to rest at (160, 240),
    // the middle of a 320 x 480 screen.
    const float above = 480 + panel->getContentSize().height;
    EXPECT_EQ(panel->getPosition(), Vec2(160, above));
    auto* layout = dynamic_cast<engine::ui::Widget*>(panel);
    ASSERT_NE(layout, nullptr);
    EXPECT_FALSE(layout->isTouchEnabled());
    runFor(0.1f);
    // Tracking begins 0.1 s into the drop and covers the next 0.2 s, the part in which the panel
    // passes below 240 before it settles there.
    const auto in = trackY(panel, 0.2f);
    EXPECT_LT(in.first, 240);  // the back-out ease overshoots the centre
    // One step more, so that the panel has landed exactly and its touches are switched on.
    step();
    EXPECT_EQ(panel->getPosition(), Vec2(160, 240));
    EXPECT_TRUE(layout->isTouchEnabled());

    auto* back = dynamic_cast<ButtonQM*>(seekNodeByName(error->getRoot(), "backBtn"));
    ASSERT_NE(back, nullptr);
    tapNode(back);
    EXPECT_EQ(played(), std::vector<std::string>{"buttonback.mp3"});
    // Touches go off with the press itself, not at the end of the move, so a second tap cannot
    // start the exit again.
    EXPECT_FALSE(layout->isTouchEnabled());
    const auto out = trackY(panel, 0.2f);
    EXPECT_GT(out.second, above);  // overshoots on the way out too
    step();
    EXPECT_EQ(error->getParent(), nullptr);
    // After the overshoot the panel ends exactly where it first waited, and the message has taken
    // itself out of the scene.
    EXPECT_EQ(panel->getPosition(), Vec2(160, above));
}

TEST_F(MessageWidgetTest, PetBoxFullMessageLeavesForThePetBox) {
    std::shared_ptr<PetBoxFullMsgUI> message = PetBoxFullMsgUI::Create();
    ASSERT_TRUE(message);
    scene->addChild(message.get(), 200);
    EXPECT_EQ(labelIn(message->getRoot(), "headLabelSlot"), "Raduzev Box is Full");
    EXPECT_EQ(labelIn(message->getRoot(), "LabelSlot"), "Release one or buy more grass patches");
    engine::Node* panel = message->getPanel();
    EXPECT_GT(panel->getPositionY(), 480);
    EXPECT_FALSE(message->isTouchEnabled());
    runFor(0.35f);
    EXPECT_EQ(panel->getPosition(), Vec2(160, 240));
    EXPECT_TRUE(message->isTouchEnabled());

    tapNode(seekNodeByName(message->getRoot(), "backBtn"));
    EXPECT_EQ(played(), std::vector<std::string>{"buttonback.mp3"});
    EXPECT_FALSE(message->isTouchEnabled());
    // The state changes and the layout blocks touches at the press, while the message's own scene
    // is still running.
    EXPECT_EQ(menuState, MenuState::kPetBox);
    EXPECT_TRUE(blockedOnTop(scene));
    // Waits for the scene's name instead of a fixed time, so the test does not depend on the exact
    // length of the change.
    EXPECT_TRUE(runUntil([] { return runningName() == "PetBoxScreen scene"; }, 1));
}

TEST_F(MessageWidgetTest, LoadedBackButtonsAreReplacedInPlace) {
    std::shared_ptr<ErrorMsgUI> error =
        ErrorMsgUI::Create("Error", "Please update the game to get the daily bonus");
    ASSERT_TRUE(error);
    int buttons = 0;
    // Walks the whole tree with its own stack, so a button is found at any depth. Any Button that
    // is not a ButtonQM fails at once.
    std::vector<engine::Node*> stack{error->getRoot()};
    while (!stack.empty()) {
        engine::Node* node = stack.back();
        stack.pop_back();
        if (dynamic_cast<engine::ui::Button*>(node) != nullptr) {
            ++buttons;
            EXPECT_NE(dynamic_cast<ButtonQM*>(node), nullptr);
        }
        for (engine::Node* child : node->getChildren())
            stack.push_back(child);
    }
    // A total of one shows that the new button took the place of the loaded one and was not added
    // beside it.
    EXPECT_EQ(buttons, 1);
}

}  // namespace
