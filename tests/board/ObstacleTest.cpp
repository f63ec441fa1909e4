/*
 * Breaks the covers and obstacles of a cell and checks what the cell's code relies on: the piece
 * plays its animation, runs the after-break handler once, lets go of it and leaves its parent. The
 * cell's logical state is a separate StageGridCell, which the test hits by hand before the piece
 * is told to break. A table of closures lets one loop drive bricks, snow and ice, whose methods
 * have different names. Sludge and the tombstone have no such handler and are tested by timing,
 * frame and position. Reference counts are read after draining the pool, since they would
 * otherwise include its share.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PieceTest.h"
#include "board/Brick.h"
#include "board/Ice.h"
#include "board/Sludge.h"
#include "board/Snow.h"
#include "board/StageGridCell.h"
#include "board/Tombstone.h"
#include "engine/actions/ActionsInstant.h"
#include "testing/LogCapture.h"

using engine::RefPtr;
using engine::Vec2;

namespace {

class ObstacleTest : public PieceTest {
protected:
    // The base constructor has just reset the animation cache, so this animation has to be set up
    // again for each test. It runs after the base, on the fresh instance.
    ObstacleTest() { StageAnimationCache::getInstance()->setupBlackBrickBreakAnimation(); }

    // The cell's after-break handler: counts its runs and notes the cell's code at each.
    engine::CallFunc* afterBreakHandler() {
        // The handler captures the fixture and writes to its members, so it must not run after the
        // test has ended. Callers wrap it in a RefPtr before draining the pool.
        return engine::CallFunc::create([this] {
            ++afterBreakRuns_;
            codesAtAfterBreak_.push_back(state_.getItemId());
        });
    }

    // Not connected to any node or piece: a cover's state changes here through the table's place
    // and hit functions.
    StageGridCell state_;
    int afterBreakRuns_ = 0;
    std::vector<uint16_t> codesAtAfterBreak_;
};

// One kind of breakable cover: how the cell makes it, hits its state and breaks it.
struct Cover {
    // The closures take a plain Sprite and cast it down without a check, so a row's functions must
    // match the type its own make returns.
    const char* name;
    std::function<engine::Sprite*()> make;
    std::function<void(StageGridCell&)> place;
    std::function<void(StageGridCell&)> hit;
    std::function<void(engine::Sprite*, engine::CallFunc*)> setCallback;
    std::function<void(engine::Sprite*, float)> breakIt;
    const char* frameShown;
    // Multiplied by kAnimFrame this gives the break's length, so it must change together with the
    // fixture atlas.
    int animationFrames;  // in the fixture atlas
    // What the handler must find in the state. A cover with a level or gem left under it does not
    // become a gap.
    uint16_t codeAfterHit;
};

std::vector<Cover> covers() {
    // Shared by the three brick rows, which works because the yellow and black bricks are used as
    // Brick.
    auto brickCallback = [](engine::Sprite* p, engine::CallFunc* cb) {
        static_cast<Brick*>(p)->setCallback(cb);
    };
    auto breakBrick = [](engine::Sprite* p, float delay) { static_cast<Brick*>(p)->breakBrick(delay); };
    auto brickLevel1 = [](StageGridCell& c) {
        c.setItemId(StageGridCell::ItemBrick);
        c.setBrickLv(1);
    };
    return {
        {"plain brick", [] { return Brick::create(); }, brickLevel1,
         [](StageGridCell& c) { c.deductBrick(); }, brickCallback, breakBrick, "brick.png", 5,
         StageGridCell::ItemGap},
        {"yellow brick", [] { return YellowBrick::create(); },
         [brickLevel1](StageGridCell& c) {
             brickLevel1(c);
             c.setBrickType(PetTypeYellow);
         },
         [](StageGridCell& c) { c.deductBrick(); }, brickCallback, breakBrick, "brickyellow.png", 5,
         StageGridCell::ItemGap},
        {"black brick", [] { return BlackBrick::create(); },
         [](StageGridCell& c) {
             // Two levels: one deductBrick() leaves level 1, so the code is still ItemBrick when
             // the handler runs.
             c.setItemId(StageGridCell::ItemBrick);
             c.setBrickLv(2);
         },
         [](StageGridCell& c) { c.deductBrick(); }, brickCallback, breakBrick, "brickBanim_black00.png", 5,
         StageGridCell::ItemBrick},
        {"snowball", [] { return Snow::create(); },
         [](StageGridCell& c) {
             c.setItemId(StageGridCell::ItemSnow);
             c.setSnowLv(1);
         },
         [](StageGridCell& c) { c.deductSnow(); },
         [](engine::Sprite* p, engine::CallFunc* cb) { static_cast<Snow*>(p)->setCallback(cb); },
         [](engine::Sprite* p, float delay) { static_cast<Snow*>(p)->breakSnow(delay); }, "snowball.png", 7,
         StageGridCell::ItemGap},
        {"purple ice", [] { return Ice::createForColor("purple"); },
         [](StageGridCell& c) {
             // The ice code carries the gem's colour: ItemIceBase + 5 turns into plain gem 5 once
             // the ice is deducted.
             c.setItemId(StageGridCell::ItemIceBase + 5);
             c.setIce(true);
         },
         [](StageGridCell& c) { c.deductIce(); },
         [](engine::Sprite* p, engine::CallFunc* cb) { static_cast<Ice*>(p)->setCallback(cb); },
         [](engine::Sprite* p, float delay) { static_cast<Ice*>(p)->breakIce(delay); }, "icepurple.png", 7,
         5},
    };
}

}  // namespace

TEST_F(ObstacleTest, EachCoverBreaksOnceAfterItsAnimationAndLeavesTheCell) {
    for (const Cover& cover : covers()) {
        // Zero covers a break that starts at once, 0.3 one that waits first. The wait must add to
        // the total time and not replace part of it.
        for (float delay : {0.0f, 0.3f}) {
            SCOPED_TRACE(std::string(cover.name) + " delay " + std::to_string(delay));
            afterBreakRuns_ = 0;
            codesAtAfterBreak_.clear();
            // The previous round left a hit state behind, for example a gap or a brick at level 1,
            // so the round starts from a blank cell.
            state_ = StageGridCell();

            engine::Sprite* piece = cover.make();
            ASSERT_NE(piece, nullptr);
            EXPECT_TRUE(shows(piece, cover.frameShown));
            // Keeps the piece alive past its removal, because its parent is still polled
            // afterwards.
            RefPtr<engine::Sprite> keep(piece);
            cover.place(state_);
            static_cast<GridItem*>(piece)->setCellPosition(Vec2(0, 0));
            cell()->addChild(piece);

            // The state is hit before the animation starts, as the handler is expected to see the
            // new code when the animation ends.
            cover.hit(state_);
            RefPtr<engine::CallFunc> handler(afterBreakHandler());
            // Drops the pool's reference to the handler, so that the count of 2 below is exactly
            // this RefPtr and the piece.
            drainPool();
            cover.setCallback(piece, handler.get());
            EXPECT_EQ(handler->getReferenceCount(), 2u) << "retained by the piece";
            cover.breakIt(piece, delay);

            const double took = secondsUntil([&] { return piece->getParent() == nullptr; });
            // For the snowball with a delay of 0.3 this is 0.3 plus seven animation frames.
            expectAbout(took, delay + cover.animationFrames * kAnimFrame);
            EXPECT_EQ(afterBreakRuns_, 1);
            EXPECT_EQ(codesAtAfterBreak_, std::vector<uint16_t>{cover.codeAfterHit});
            EXPECT_EQ(handler->getReferenceCount(), 1u) << "released once it ran";
            // Runs on after the break so that a late second call of the handler would show in the
            // count.
            runFor(0.5f);
            EXPECT_EQ(afterBreakRuns_, 1);
        }
    }
}

TEST_F(ObstacleTest, CallbackIsReplacedOptionalAndReleasedWithThePiece) {
    Brick* brick = Brick::create();
    cell()->addChild(brick);
    RefPtr<engine::CallFunc> first(afterBreakHandler());
    RefPtr<engine::CallFunc> second(afterBreakHandler());
    // Holds the brick through its removal below, and is paired with the release() further down.
    brick->retain();
    drainPool();
    brick->setCallback(first.get());
    // Setting a second call-back must release the first, leaving just the test's own reference to
    // it.
    brick->setCallback(second.get());
    EXPECT_EQ(first->getReferenceCount(), 1u);
    EXPECT_EQ(brick->getCallback(), second.get());
    // Removed without being broken: the call-back is released but must not run, hence the zero
    // runs below.
    brick->removeFromParentAndCleanup(true);
    EXPECT_EQ(second->getReferenceCount(), 1u) << "removal lets go of the call-back";
    EXPECT_EQ(afterBreakRuns_, 0);
    brick->release();

    Snow* snow = Snow::create();
    cell()->addChild(snow);
    // Called directly, with no animation before it, so the parent is gone by the next line without
    // a step.
    snow->afterBreak();  // without a call-back it only leaves
    EXPECT_EQ(snow->getParent(), nullptr);
}

TEST_F(ObstacleTest, SludgeCleansWithItsOwnAnimationAndNoCallback) {
    struct Row {
        const char* frame;
        // Tells the two sludges apart after the break: both animations have eight frames, so the
        // duration alone would not reveal that the dark one played the plain one's.
        const char* lastFrame;
        std::function<Sludge*()> make;
    };
    const std::vector<Row> table = {
        {"sludge.png", "sludge_08.png", [] { return Sludge::create(); }},
        {"darksludge.png", "darksludge_08.png", [] { return DarkSludge::create(); }}};
    for (const Row& row : table) {
        SCOPED_TRACE(row.frame);
        RefPtr<Sludge> piece(row.make());
        ASSERT_NE(piece, nullptr);
        EXPECT_TRUE(shows(piece.get(), row.frame));
        piece->setCellPosition(Vec2(0, 0));
        EXPECT_EQ(piece->getPosition(), Vec2(18, 22)) << "(w / 2, h / 2 + 3) of 36 x 38";
        cell()->addChild(piece.get());
        piece->breakSludge(0);
        const double took = secondsUntil([&] { return piece->getParent() == nullptr; });
        expectAbout(took, 8 * kAnimFrame);
        EXPECT_TRUE(shows(piece.get(), row.lastFrame)) << "its own animation played";
    }
}

TEST_F(ObstacleTest, CoversSitLowLeftInTheCellAndIceNeedsItsColourFrame) {
    Brick* brick = Brick::create();
    brick->setCellPosition(Vec2(70, 114));
    // 36 x 42: (w / 2 - w / 4, h / 2 - h / 7).
    EXPECT_NEAR(brick->getPositionX(), 70 + 9, 1e-4);
    EXPECT_NEAR(brick->getPositionY(), 114 + 21 - 6, 1e-4);

    Ice* ice = Ice::createForColor("purple");
    ASSERT_NE(ice, nullptr);
    EXPECT_EQ(ice->getIceColor(), "purple");
    EXPECT_EQ(ice->getSpriteFrameName(), "icepurple.png");
    // The fixtures have no frame for this colour, and creation reports that with null instead of
    // an ice without a picture.
    EXPECT_EQ(Ice::createForColor("pink"), nullptr);
    EXPECT_EQ(Ice::createForColor(""), nullptr);
}

TEST_F(ObstacleTest, TombstoneRisesIntoPlaceAndLeavesWhenRemoved) {
    Tombstone* stone = Tombstone::create();
    ASSERT_NE(stone, nullptr);
    EXPECT_TRUE(shows(stone, "obs_tombstone.png"));
    stone->setCellPosition(cell()->getPosition());
    // 36 x 42: the gem offset (17, 28) moved by (-6, -7).
    const Vec2 placed(70 + 11, 114 + 21);
    EXPECT_EQ(stone->getPosition(), placed);
    board()->addChild(stone, 3);

    // The capture has to exist before showUp(), or the line it logs would be missed.
    engine::testing::LogCapture log;
    stone->showUp();
    EXPECT_TRUE(log.contains("Tombstone::showUp"));
    // The starting pose is set inside the call, before any step: 14 points low, too wide and flat.
    // The checks after the wait confirm that the actions undo all three.
    EXPECT_NEAR(stone->getPositionY(), placed.y - 14, 1e-4);
    EXPECT_FLOAT_EQ(stone->getScaleX(), 1.3f);
    EXPECT_FLOAT_EQ(stone->getScaleY(), 0);
    // The stone stays on the board after rising, so the end is found by its actions running out,
    // not by its parent.
    const double settled = secondsUntil([&] { return stone->getNumberOfRunningActions() == 0; });
    expectAbout(settled, 0.293);
    EXPECT_NEAR(stone->getPositionY(), placed.y, 1e-3);
    EXPECT_FLOAT_EQ(stone->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(stone->getScaleY(), 1.0f);

    // Taken before remove(), as the parent is polled until the board has let go of the stone.
    RefPtr<Tombstone> keep(stone);
    stone->remove();
    expectAbout(secondsUntil([&] { return stone->getParent() == nullptr; }), 0.3);
    EXPECT_TRUE(log.contains("Tombstone::removeFromParentAndCleanup"));
}
