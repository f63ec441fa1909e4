/*
 * Tests the popup shown after a beaten boss and the one that tells how the glimmer has changed,
 * from their labels to the signal each sends on closing. The boss popup is opened through a
 * fixture helper that connects a delegate and lets the opening animation finish. It then closes
 * either by its button, where the delegate calls close(), or by a touch outside it. The signals
 * are counted in SemaphoreSTManager, a singleton, so the tests compare with a count taken before
 * closing instead of expecting a fixed number.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WorldMapFixture.h"
#include "data/ZoneLockContainer.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "utils/SemaphoreSTManager.h"
#include "worldmap/BossKilledPopup.h"
#include "worldmap/GlimmerChangePopup.h"

namespace {

// Looks at direct children only, in child order, so a label nested deeper, such as one inside the
// menu, is not listed. An empty label still adds "", which the tests use to tell an empty text
// from a missing label.
std::vector<std::string> labelTexts(const engine::Node* popup) {
    std::vector<std::string> texts;
    for (const engine::Node* child : popup->getChildren()) {
        if (const auto* label = dynamic_cast<const engine::Label*>(child))
            texts.push_back(label->getString());
    }
    return texts;
}

int32_t kept(const char* signal) {
    return SemaphoreSTManager::Instance()->getKeptSignalCount(signal);
}

// Answers the button as the world map does: closes the popup with its animation.
class ClosingDelegate : public BossKilledPopupDelegate {
public:
    void onBossKilledPopupBackBtnPressed() override {
        // Counted before closing, so a press is recorded even when no popup is set.
        ++presses;
        if (popup != nullptr)
            popup->close(true, nullptr);
    }
    BossKilledPopup* popup = nullptr;
    int presses = 0;
};

class StoryPopupsTest : public WorldMapFixture {
protected:
    // The returned pointer is not owning: the scene holds the popup, and closing removes it from
    // there. A test that looks at the popup after it has closed must hold a RefPtr of its own.
    BossKilledPopup* openBossPopup() {
        BossKilledPopup* popup = BossKilledPopup::create();
        if (popup == nullptr)
            return nullptr;
        delegate.popup = popup;
        popup->setDelegate(&delegate);
        scene->addChild(popup, 9);
        popup->popup(true, nullptr);
        // The popup must have come to rest first, because the tests tap its button or the space
        // around it.
        runFor(0.5f);
        return popup;
    }
    // A point of the window well above a popup resting at the centre.
    static engine::Vec2 outside() {
        const engine::Size win = engine::Director::getInstance()->getWinSize();
        return engine::Vec2(win.width * 0.5f, win.height - 4);
    }

    ClosingDelegate delegate;
};

TEST_F(StoryPopupsTest, TheBossPopupShowsItsRewardAndButton) {
    BossKilledPopup* popup = openBossPopup();
    ASSERT_NE(popup, nullptr);
    // The second label is the content, which exists but has no text.
    EXPECT_EQ(labelTexts(popup), (std::vector<std::string>{"Congrats you beat a Boss!", ""}));
    const engine::Size size = popup->getContentSize();
    bool reward = false;
    for (const engine::Node* child : popup->getChildren()) {
        const auto* sprite = dynamic_cast<const engine::Sprite*>(child);
        // The reward sprite is found by the frame it displays, and the flag makes the test fail if
        // no child shows it; the position check alone would then be skipped.
        if (sprite != nullptr &&
            sprite->isFrameDisplayed(
                engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("gemrewardthree.png"))) {
            reward = true;
            EXPECT_FLOAT_EQ(sprite->getPositionY(), size.height * 0.5f + 10);
        }
    }
    EXPECT_TRUE(reward);
    ASSERT_NE(popup->getMenu(), nullptr);
    const engine::Node* button = popup->getMenu()->getChildByName("backBtn");
    ASSERT_NE(button, nullptr);
    EXPECT_FLOAT_EQ(button->getPositionX(), size.width * 0.5f);
    EXPECT_FLOAT_EQ(button->getPositionY(), button->getContentSize().height);
}

TEST_F(StoryPopupsTest, EitherWayOfClosingTheBossPopupSendsItsSignalOnce) {
    for (const bool byButton : {true, false}) {
        SCOPED_TRACE(byButton ? "button" : "touch outside");
        const int32_t before = kept(BossKilledPopup::kClosedSignal);
        delegate.presses = 0;
        // Keeps the popup alive after it leaves the scene, so getParent() can still be asked.
        engine::RefPtr<BossKilledPopup> popup(openBossPopup());
        ASSERT_TRUE(popup);
        if (byButton) {
            const engine::Node* button = popup->getMenu()->getChildByName("backBtn");
            ASSERT_NE(button, nullptr);
            tapNode(button);
            tapNode(button);  // a second tap while it slides out
        } else {
            // The second touch arrives while the popup is already closing and must not send the
            // signal again.
            touches.tap(outside());
            touches.tap(outside());
        }
        runFor(1.0f);
        EXPECT_EQ(popup->getParent(), nullptr);
        EXPECT_EQ(kept(BossKilledPopup::kClosedSignal), before + 1);
        // A touch outside closes the popup without going through the delegate, so only the button
        // counts a press.
        EXPECT_EQ(delegate.presses, byButton ? 1 : 0);
    }
}

TEST_F(StoryPopupsTest, AStepWaitingForTheBossPopupRunsWhenItCloses) {
    bool ran = false;
    std::shared_ptr<SemaphoreST> step = SemaphoreST::Create(false);
    step->callback = [&ran] { ran = true; };
    // The step waits for one closing signal and is handed to the manager before the popup opens.
    // It must stay idle while the popup is up and run only on the close.
    step->Wait(BossKilledPopup::kClosedSignal, 1);
    SemaphoreSTManager::Instance()->push(step, "", true);
    openBossPopup();
    EXPECT_FALSE(ran);
    touches.tap(outside());
    runFor(1.0f);
    EXPECT_TRUE(ran);
}

TEST_F(StoryPopupsTest, TheGlimmerPopupTextFollowsTheStatusIndex) {
    // Index 2 is the theft and 3 to 8 are one pigment each. The neighbours 1 and 9 check that an
    // index without a text gives an empty label and still creates the popup.
    const std::vector<std::pair<int32_t, std::string>> cases{{2, "Oh no! Duskfang has stolen the glimmer!"},
                                                             {3, "You've restored the red pigment!"},
                                                             {4, "You've restored the blue pigment!"},
                                                             {5, "You've restored the green pigment!"},
                                                             {6, "You've restored the yellow pigment!"},
                                                             {7, "You've restored the purple pigment!"},
                                                             {8, "You've restored the orange pigment!"},
                                                             {1, ""},
                                                             {9, ""}};
    for (const auto& [index, text] : cases) {
        SCOPED_TRACE(index);
        // The index is set before create(), because the text is read right after it, without the
        // popup being opened.
        ZoneLockContainer::Instance()->setGlimmerStatusIndex(index);
        engine::RefPtr<GlimmerChangePopup> popup(GlimmerChangePopup::create());
        ASSERT_TRUE(popup);
        // Content only: no header label.
        EXPECT_EQ(labelTexts(popup.get()), std::vector<std::string>{text});
    }
}

TEST_F(StoryPopupsTest, TheGlimmerPopupBobsItsArrowAndSignalsItsCloseOnce) {
    // Where the villain intro leaves the story.
    ZoneLockContainer::Instance()->setGlimmerStatusIndex(2);
    engine::RefPtr<GlimmerChangePopup> popup(GlimmerChangePopup::create());
    ASSERT_TRUE(popup);
    ASSERT_NE(popup->getContent(), nullptr);
    EXPECT_EQ(popup->getContent()->getString(), "Oh no! Duskfang has stolen the glimmer!");
    const engine::Sprite* arrow = dynamic_cast<const engine::Sprite*>(popup->getChildByName("arrow"));
    ASSERT_NE(arrow, nullptr);
    // The sum accepts the bobbing action on the popup or on the arrow, but there must be exactly
    // one. It is checked before popup() starts the opening animation, which could add actions of
    // its own.
    EXPECT_EQ(popup->getNumberOfRunningActions() + arrow->getNumberOfRunningActions(), 1u) << "it bobs";

    scene->addChild(popup.get(), 9);
    popup->popup(true, nullptr);
    runFor(0.5f);
    const int32_t before = kept(GlimmerChangePopup::kClosedSignal);
    // Two touches in a row, but the count may rise by only one.
    touches.tap(outside());
    touches.tap(outside());
    runFor(1.0f);
    EXPECT_EQ(kept(GlimmerChangePopup::kClosedSignal), before + 1);
}

}  // namespace
