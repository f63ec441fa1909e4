/*
 * Checks how loaded layouts are converted from asset pixels to design units and fitted to the
 * screen's shape. Choosing a screen sets static factors on CSB_GF, and the loaders read them, so
 * the screen has to be set before a layout is loaded. The full-screen loader also scales the root
 * and adjusts the height of its direct children, while the plain loader only divides. The
 * remaining tests cover scroll content, a panel detached from its tree, and files that cannot be
 * used.
 */
#include <gtest/gtest.h>

#include "UiFixture.h"
#include "engine/base/RefPtr.h"
#include "engine/ui/ScrollView.h"
#include "testing/LogCapture.h"
#include "ui/CSB_GF.h"

using engine::Node;
using engine::Size;
using engine::Vec2;

namespace {

class CSB_GFTest : public UiFixture {};

void expectAt(const Node* node, Vec2 position, Size size) {
    // A null node ends only this helper; the calling test is marked as failed but carries on.
    ASSERT_NE(node, nullptr);
    EXPECT_NEAR(node->getPositionX(), position.x, 1e-3) << node->getName();
    EXPECT_NEAR(node->getPositionY(), position.y, 1e-3) << node->getName();
    EXPECT_NEAR(node->getContentSize().width, size.width, 1e-3) << node->getName();
    EXPECT_NEAR(node->getContentSize().height, size.height, 1e-3) << node->getName();
}

}  // namespace

TEST_F(CSB_GFTest, FactorsFollowTheScreenShape) {
    // A 1080 x 1920 screen keeps the width at 320, so the height is 568.889 and the adjustment
    // 568.889 / 480 = 1.18519. A 1536 x 2048 screen is too wide: the height stays 480, the width
    // becomes 360, the root scale is 360 / 320 = 1.125 and the adjustment 1 / 1.125 = 0.888889.
    // The bar at 460 then moves to 545.185 or 408.889.
    const struct {
        float width, height;
        Size window;
        float tooWide, heightAdjust, topBarY;
    } screens[] = {
        {640, 960, Size(320, 480), 1.0f, 1.0f, 460.0f},
        {1080, 1920, Size(320, 568.889f), 1.0f, 1.18519f, 545.185f},
        {1536, 2048, Size(360, 480), 1.125f, 0.888889f, 408.889f},
    };
    for (const auto& s : screens) {
        SCOPED_TRACE(std::to_string(s.width) + " x " + std::to_string(s.height));
        useScreen(s.width, s.height);
        const Size win = engine::Director::getInstance()->getWinSize();
        EXPECT_NEAR(win.width, s.window.width, 1e-3);
        EXPECT_NEAR(win.height, s.window.height, 1e-3);
        EXPECT_EQ(CSB_GF::csbScaleFactor, 2.0f);
        EXPECT_NEAR(CSB_GF::csbScaleFactorForTooWide, s.tooWide, 1e-5);
        EXPECT_NEAR(CSB_GF::csbHeightAdjustFactor, s.heightAdjust, 1e-5);

        engine::RefPtr<Node> root(CSB_GF::csbLoadFullScreen("csb/Scaled.csb"));
        ASSERT_TRUE(root);
        EXPECT_EQ(root->getScale(), CSB_GF::csbScaleFactorForTooWide);
        // Only the root's size is converted; its position stays as loaded.
        expectAt(root.get(), Vec2(20, 40), Size(320, 480));
        EXPECT_NEAR(root->getChildByName("topBar")->getPositionY(), s.topBarY, 1e-2);
        // Descendants of a top-level child move with it and are not adjusted themselves.
        expectAt(root->getChildByName("hd"), Vec2(100, 150 * s.heightAdjust), Size(50, 25));
        expectAt(root->getChildByName("hd")->getChildByName("deep"), Vec2(20, 10), Size(15, 5));
    }
    // The small asset folder is already in design units.
    CSB_GF::initResolution(Size(320, 480), Size(320, 480));
    EXPECT_EQ(CSB_GF::csbScaleFactor, 1.0f);
}

TEST_F(CSB_GFTest, LoadNodeDividesTheRootTwiceAndAdjustsNoHeight) {
    // On this tall screen the height factor is not 1, so an adjustment applied by mistake would
    // show in the y values below.
    useScreen(1080, 1920);
    engine::RefPtr<Node> root(CSB_GF::csbLoadNode("csb/Scaled.csb"));
    ASSERT_TRUE(root);
    // The full-screen loader leaves this root at (20, 40) and 320 x 480. Here the position is
    // halved to (10, 20) and the size is halved once more to 160 x 240.
    expectAt(root.get(), Vec2(10, 20), Size(160, 240));
    expectAt(root->getChildByName("hd"), Vec2(100, 150), Size(50, 25));
    expectAt(root->getChildByName("topBar"), Vec2(160, 460), Size(320, 40));
    expectAt(root->getChildByName("hd")->getChildByName("deep"), Vec2(20, 10), Size(15, 5));
}

TEST_F(CSB_GFTest, ScrollViewContentIsConvertedWithTheView) {
    engine::RefPtr<Node> root(CSB_GF::csbLoadNode("csb/Scaled.csb"));
    ASSERT_TRUE(root);
    auto* list = dynamic_cast<engine::ui::ScrollView*>(root->getChildByName("list"));
    ASSERT_NE(list, nullptr);
    expectAt(list, Vec2(20, 50), Size(200, 100));
    // The inner container has a size of its own. Left unconverted, it would give the wrong scroll
    // range around correctly placed rows.
    EXPECT_EQ(list->getInnerContainerSize(), Size(200, 300));
    expectAt(seekNodeByName(list, "row"), Vec2(100, 280), Size(190, 30));
}

TEST_F(CSB_GFTest, BaseLayoutIsTakenOutOfItsTree) {
    std::shared_ptr<Node> base = CSB_GF::csbLoadBaseLayout("csb/WithBase.csb");
    ASSERT_TRUE(base);
    EXPECT_EQ(base->getName(), "base");
    // The panel is detached from its parent but keeps its own children, so "okBtn" can still be
    // found beneath it.
    EXPECT_EQ(base->getParent(), nullptr);
    expectAt(base.get(), Vec2(150, 125), Size(280, 200));
    EXPECT_NE(seekNodeByName(base.get(), "okBtn"), nullptr);
    // The rest of the tree goes with the frame; the pointer alone keeps the panel.
    runFrames(2);
    EXPECT_EQ(base->getReferenceCount(), 1u);
    EXPECT_EQ(base->getName(), "base");

    // The capture has to exist before the failing loads for their messages to be recorded. A
    // missing file and a layout without a base both give an empty result.
    engine::testing::LogCapture log;
    EXPECT_FALSE(CSB_GF::csbLoadBaseLayout("csb/NoBase.csb"));
    EXPECT_FALSE(CSB_GF::csbLoadBaseLayout("csb/Missing.csb"));
    EXPECT_EQ(CSB_GF::csbLoadFullScreen("csb/Missing.csb"), nullptr);
    EXPECT_EQ(CSB_GF::csbLoadNode("csb/Missing.csb"), nullptr);
    EXPECT_TRUE(log.contains("NoBase.csb"));
}
