/*
 * Loads two dialog layouts from the built asset folder and checks their sizes, their named nodes
 * and a working back button. The fixture's constructor sets search paths, scale and resolution and
 * starts a scene first, since the loads depend on that setup. For each layout the test seeks nodes
 * by name under the loaded root, replaces the back button with a ButtonQM and taps it through the
 * injector.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "testing/EngineTest.h"
#include "testing/TouchInjector.h"
#include "ui/ButtonQM.h"
#include "ui/CSB_GF.h"

using engine::Node;
using engine::Size;
using engine::Vec2;

namespace {

// The shipped asset folder searched as launch searches it, on a 640 × 960 screen with "hd" assets.
class ShippedLayoutTest : public engine::testing::EngineTest {
protected:
    ShippedLayoutTest() : touches(&stepper()) {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setDefaultResourceRootPath(GF_BUILT_ASSETS_DIR "/");
        files->setSearchPaths({"hd", writablePath(), "databases", "FontsTT"});
        engine::Director::getInstance()->setContentScaleFactor(2);
        CSB_GF::initResolution(Size(640, 960), Size(320, 480));
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("popup.plist");
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        step();
    }

    engine::Scene* scene = nullptr;
    engine::testing::TouchInjector touches;
};

}  // namespace

TEST_F(ShippedLayoutTest, DialogLayoutsLoadScaledWithTheirNamedNodes) {
    const struct {
        const char* file;
        Size base;
        const char* slots[2];
    } layouts[] = {
        {"csb/PetBoxFullMsgUI.csb", Size(280, 280), {"headLabelSlot", "LabelSlot"}},
        {"csb/ErrorMsgUI.csb", Size(280, 200), {"headLabelSlot", "warningLabelSlot"}},
    };
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.file);
        Node* root = CSB_GF::csbLoadFullScreen(layout.file);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(root->getContentSize(), Size(320, 480));
        Node* base = seekNodeByName(root, "base");
        ASSERT_NE(base, nullptr);
        EXPECT_EQ(base->getContentSize(), layout.base);
        // Half of the 320 × 480 root in each direction, so the base sits at the centre.
        EXPECT_EQ(base->getPosition(), Vec2(160, 240));
        for (const char* slot : layout.slots)
            EXPECT_NE(seekNodeByName(base, slot), nullptr) << slot;

        // A node of another type gives null here as well, so the assertion covers both a missing
        // button and a wrong one.
        auto* loaded = dynamic_cast<engine::ui::Button*>(seekNodeByName(root, "backBtn"));
        ASSERT_NE(loaded, nullptr);
        ButtonQM* back = ButtonQM::createAndReplaceButton(loaded);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->getContentSize(), Size(100, 40));
        int clicks = 0;
        back->addClickEventListener([&](engine::Ref*) { ++clicks; });
        // The root joins the scene before the tap point is computed, because world coordinates
        // depend on the chain of parents.
        scene->addChild(root);
        touches.tap(back->convertToWorldSpaceAR(Vec2::ZERO));
        EXPECT_EQ(clicks, 1);
        // Taken out again so that the next layout's tap does not meet this one's nodes.
        root->removeFromParent();
    }
}
