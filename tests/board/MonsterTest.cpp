/*
 * Takes a spider and a villain through their lives on the running scene that PieceTest builds:
 * created, placed from a cell position, added to a node and told to leave, with virtual time
 * stepped until the parent is gone. The tests hold a RefPtr to such a piece so that it can still
 * be read after leaving. Exit times are compared with the summed action times, give or take one
 * frame. The last test points the resource root elsewhere and expects creation to fail with null.
 */
#include <gtest/gtest.h>

#include "PieceTest.h"
#include "board/Duskfang.h"
#include "board/Monster.h"
#include "board/StageGridCell.h"

using engine::RefPtr;
using engine::Vec2;

namespace {

class MonsterTest : public PieceTest {};

}  // namespace

TEST_F(MonsterTest, SpiderIdlesShrugsOffHitsAndDiesOnceAtTheFirstMatch) {
    StageGridCell state;
    state.setItemId(StageGridCell::ItemMiniSpider);
    Spider* spider = Spider::create();
    ASSERT_NE(spider, nullptr);
    // With the cell at the origin the position is the bare offset: x = 20 - 17.5 + 11.43 = 13.93
    // and y = 18 + 20 - 12 = 26.
    spider->setCellPosition(Vec2(0, 0));
    // 40 x 36: (w / 2 - 17.5 + w / 3.5, h / 2 + 20 - h / 3).
    EXPECT_NEAR(spider->getPositionX(), 20 - 17.5f + 40 / 3.5f, 1e-4);
    EXPECT_NEAR(spider->getPositionY(), 18 + 20 - 12, 1e-4);
    cell()->addChild(spider, 6);
    RefPtr<Spider> keep(spider);

    EXPECT_EQ(spider->getState(), Monster::StateIdle);
    runFor(0.09f);
    EXPECT_TRUE(shows(spider, "spider_idle02.png"));
    runFor(1.0f);
    EXPECT_EQ(spider->getNumberOfRunningActions(), 1u) << "the idle loops for ever";

    spider->getHit();
    EXPECT_EQ(spider->getState(), Monster::StateIdle);

    // The cell turns into a gap at once; the spider shows its hurt frame, then fades away.
    spider->getKilled();
    state.setItemId(StageGridCell::ItemGap);
    EXPECT_EQ(spider->getState(), Monster::StateKilled);
    step();
    EXPECT_TRUE(shows(spider, "spider_hurt.png"));
    // Both calls come while the death animation runs. Had either restarted it, the time measured
    // below would grow past its bound.
    spider->getKilled();
    spider->setIdle();
    EXPECT_EQ(spider->getState(), Monster::StateKilled) << "killed is final";
    const double gone = secondsUntil([&] { return spider->getParent() == nullptr; });
    // The step above already used one frame of the animation before the clock started, so it is
    // added back.
    expectAbout(gone + kFrame, 0.08 + 0.2);
    EXPECT_EQ(spider->getOpacity(), 0);
    EXPECT_TRUE(state.isGap());
}

TEST_F(MonsterTest, DuskfangFliesOffTheTopOfTheWindowWhenFreed) {
    Duskfang* villain = Duskfang::create();
    ASSERT_NE(villain, nullptr);
    EXPECT_TRUE(villain->isFlippedX());
    EXPECT_EQ(villain->getName(), "duskfang");
    EXPECT_EQ(villain->getContentSize(), engine::Size(80, 60));
    // The offset is half the content size: 80 / 2 = 40 and 60 / 2 = 30.
    villain->setCellPosition(Vec2(245, 200));
    EXPECT_EQ(villain->getPosition(), Vec2(245 + 40, 200 + 30));
    board()->addChild(villain, 4);
    RefPtr<Duskfang> keep(villain);

    villain->remove();
    const double gone = secondsUntil([&] { return villain->getParent() == nullptr; });
    expectAbout(gone, 0.403);
    EXPECT_FLOAT_EQ(villain->getPositionX(), 285);
    EXPECT_FLOAT_EQ(villain->getPositionY(), engine::Director::getInstance()->getWinSize().height + 60);
    EXPECT_FLOAT_EQ(villain->getScale(), 0.5f);
}

TEST_F(MonsterTest, PiecesWithoutTheirArtAreNotMade) {
    engine::FileUtils::getInstance()->setDefaultResourceRootPath(GF_FIXTURES_DIR "/engine");
    EXPECT_EQ(Duskfang::create(), nullptr);
    EXPECT_EQ(Spider::create(), nullptr);
}
