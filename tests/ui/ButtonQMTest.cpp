/*
 * Checks a button that darkens while pressed, its exchange for a plain button in a loaded layout,
 * and the building of animations from cached sprite frames. The button tests drive real touch
 * events through the scene and compare the displayed colour with the button's own, which a press
 * must not alter. The exchange is judged by what the new button inherits and by its place among
 * its siblings. The animation tests look frames up by generated name, so they depend on the sprite
 * sheet that the fixture loads first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Animation.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "testing/LogCapture.h"
#include "ui/ButtonQM.h"
#include "ui/CSB_GF.h"
#include "ui/QMAnimationFactory.h"

using engine::Color3B;
using engine::Node;
using engine::RefPtr;
using engine::Size;
using engine::Vec2;

namespace {

class ButtonQMTest : public UiFixture {
protected:
    // Frames are found by name in the shared cache, so it is filled before any test body runs.
    ButtonQMTest() { engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("popup.plist"); }
};

// Keeps the order of the children, so comparing the list checks a node's place among its siblings
// as well as its presence.
std::vector<std::string> childNames(const Node* parent) {
    std::vector<std::string> out;
    for (const Node* child : parent->getChildren())
        out.push_back(child->getName());
    return out;
}

}  // namespace

TEST_F(ButtonQMTest, PressedShowsHalfTheOwnColour) {
    ButtonQM* button = ButtonQM::create("butt_x.png", "", "", engine::ui::Widget::TextureType::FRAME);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->getColor(), Color3B(255, 255, 255));
    button->setColor(Color3B(255, 128, 3));
    button->setPosition(Vec2(100, 100));
    scene->addChild(button);

    touches.began(0, Vec2(100, 100));
    // Each channel is halved and rounded down: 255 gives 127, 128 gives 64 and 3 gives 1.
    EXPECT_EQ(button->getDisplayedColor(), Color3B(127, 64, 1));
    EXPECT_EQ(button->getColor(), Color3B(255, 128, 3));
    touches.ended(0, Vec2(100, 100));
    EXPECT_EQ(button->getDisplayedColor(), Color3B(255, 128, 3));

    // Disabling must not shade the button; only a press does.
    button->setEnabled(false);
    EXPECT_EQ(button->getDisplayedColor(), Color3B(255, 128, 3));

    RefPtr<engine::ui::Widget> copy(button->clone());
    // clone() returns the base widget type, so the cast proves that the copy is still a ButtonQM
    // and will darken when pressed.
    auto* copied = dynamic_cast<ButtonQM*>(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->getColor(), Color3B(255, 128, 3));
    EXPECT_EQ(copied->getNormalFile(), "butt_x.png");

    std::shared_ptr<ButtonQM> empty = ButtonQM::Create();
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->getNormalFile(), "");
    // The shared pointer accounts for the only reference, so nothing else keeps the button alive.
    EXPECT_EQ(empty->getReferenceCount(), 1u);
}

TEST_F(ButtonQMTest, ReplacesALoadedButtonInPlace) {
    Node* root = CSB_GF::csbLoadNode("csb/Buttons.csb");
    ASSERT_NE(root, nullptr);
    scene->addChild(root);
    auto* loaded = dynamic_cast<engine::ui::Button*>(seekNodeByName(root, "okBtn"));
    ASSERT_NE(loaded, nullptr);
    // Read before the exchange, while the loaded button is still in the tree.
    Node* row = loaded->getParent();

    std::shared_ptr<ButtonQM> button = ButtonQM::createPtrAndReplaceButton(loaded);
    ASSERT_TRUE(button);
    EXPECT_EQ(seekNodeByName(root, "okBtn"), button.get());
    EXPECT_EQ(button->getParent(), row);
    // "okBtn" keeps its second place. Had the new button simply been appended, it would come after
    // "front" and be drawn over it.
    EXPECT_EQ(childNames(row), (std::vector<std::string>{"left", "okBtn", "right", "front"}));
    EXPECT_EQ(childNames(button.get()), (std::vector<std::string>{"okIconSlot", "okLabelSlot"}));
    EXPECT_EQ(button->getTag(), 7);
    EXPECT_EQ(button->getPosition(), Vec2(160, 50));
    EXPECT_EQ(button->getContentSize(), Size(100, 50));
    EXPECT_EQ(button->getColor(), Color3B(255, 128, 3));

    int clicks = 0;
    button->addClickEventListener([&](engine::Ref*) { ++clicks; });
    touches.began(0, Vec2(160, 50));
    // The colour taken over from the layout is also the base for the pressed shade, halved as for
    // a button created directly.
    EXPECT_EQ(button->getDisplayedColor(), Color3B(127, 64, 1));
    touches.ended(0, Vec2(160, 50));
    EXPECT_EQ(clicks, 1);

    engine::testing::LogCapture log;
    EXPECT_EQ(ButtonQM::createAndReplaceButton(nullptr), nullptr);
}

TEST_F(ButtonQMTest, AnimationTakesTheCachedFramesInOrder) {
    QMAnimationFactory* factory = QMAnimationFactory::Instance();
    ASSERT_EQ(factory, QMAnimationFactory::Instance());
    // Collects the frame pointers themselves, so the comparison requires the very objects held by
    // the cache.
    auto names = [](engine::Animation* animation) {
        std::vector<engine::SpriteFrame*> out;
        for (engine::SpriteFrame* f : animation->getFrames())
            out.push_back(f);
        return out;
    };
    auto* cache = engine::SpriteFrameCache::getInstance();

    // The second argument is how many numbers to try and the third is the first of them: 0 to 4
    // here, of which 1, 2 and 4 exist.
    engine::Animation* loading = factory->createAnimation("loading%d.png", 5, 0);
    ASSERT_NE(loading, nullptr);
    // 0, 3 and 5 are missing: the gaps close up.
    EXPECT_EQ(names(loading), (std::vector<engine::SpriteFrame*>{cache->findSpriteFrame("loading1.png"),
                                                                 cache->findSpriteFrame("loading2.png"),
                                                                 cache->findSpriteFrame("loading4.png")}));
    EXPECT_EQ(loading->getDelayPerUnit(), 0.0f);
    EXPECT_EQ(loading->getLoops(), 1u);

    // A count of zero still yields an animation, merely one without frames, so the result can be
    // used without a null check.
    EXPECT_TRUE(factory->createAnimation("loading%d.png", 0, 1)->getFrames().empty());
    EXPECT_EQ(factory->createAnimation("spark_%02d.png", 1, 7)->getFrames().size(), 1u);
    // The largest count from the largest start does not wrap around.
    EXPECT_TRUE(factory->createAnimation("loading%d.png", 65535, 32767)->getFrames().empty());

    // The format is filled by hand, never handed to printf.
    EXPECT_EQ(QMAnimationFactory::frameName("a%d_%s%%.png", 3), "a3_%s%.png");
    // The width includes the sign, so -4 padded to three characters has a single zero.
    EXPECT_EQ(QMAnimationFactory::frameName("%03d", -4), "-04");
    // Only the first number placeholder is filled; a later one stays in the name as text, as does
    // a lone percent sign at the end.
    EXPECT_EQ(QMAnimationFactory::frameName("%d%d", 5), "5%d");
    EXPECT_EQ(QMAnimationFactory::frameName("x%", 5), "x%");
}
