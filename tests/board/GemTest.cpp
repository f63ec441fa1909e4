/*
 * Runs the board's gem pieces through their life: made from an id, placed on a cell, jailed or
 * burnt, dropped, flashed, and finally removed or collected. A typical test puts a piece on the
 * fixture's board with place(), advances the clock by step(), runFor() or secondsUntil(), and then
 * compares frames, positions and elapsed time. The fall tests go through GemsFallController, a
 * shared instance whose callback is installed before a gem starts to fall. Tests that read a piece
 * after it has left the board hold their own reference to it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "PieceTest.h"
#include "Settings.h"
#include "board/ColorGem.h"
#include "board/DropGem.h"
#include "board/Gem.h"
#include "board/GemFrame.h"
#include "board/GemsFallController.h"
#include "board/CollectibleGems.h"
#include "data/PetMaster.h"
#include "engine/actions/ActionsInstant.h"
#include "engine/base/Recorder.h"
#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "testing/LogCapture.h"
#include "utils/GFCrypto.h"

using engine::RefPtr;
using engine::Vec2;

namespace {

class GemTest : public PieceTest {
protected:
    // A gem on the board at a position, as the board places it.
    template <class T>
    T* place(T* gem, const Vec2& at) {
        // EXPECT_NE records the failure but lets the test go on, so the null check below is still
        // needed; the caller gets the null back.
        EXPECT_NE(gem, nullptr);
        if (gem) {
            gem->setPosition(at);
            board()->addChild(gem, 3);
        }
        return gem;
    }
    // Counts the recorded playEffect calls without telling the sounds apart, so a caller compares
    // the number before and after the stretch it watches.
    static size_t gemDrops() { return engine::Recorder::get().count("audio", "playEffect"); }
    static void expectAt(const engine::Node* node, const Vec2& at) {
        EXPECT_NEAR(node->getPositionX(), at.x, 1e-3);
        EXPECT_NEAR(node->getPositionY(), at.y, 1e-3);
    }
};

}  // namespace

TEST_F(GemTest, GemIdsMakeTheirPiecesAndOtherIdsNone) {
    struct Row {
        uint16_t id;
        const char* frame;
        bool colour;
    };
    const std::vector<Row> table = {
        {1, "earthgem.png", true},    {2, "firegem.png", true},       {3, "grassgem.png", true},
        {4, "lightgem.png", true},    {5, "magicgem.png", true},      {6, "watergem.png", true},
        {10, "ico_gem.png", false},   {11, "egg1.png", false},        {12, "ico_heart.png", false},
        {115, "coingold.png", false}, {116, "coinsilver.png", false},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.id);
        Gem* gem = Gem::createWithGemId(row.id);
        ASSERT_NE(gem, nullptr);
        EXPECT_TRUE(shows(gem, row.frame));
        EXPECT_EQ(gem->getSpriteFrameName(), row.frame);
        // A piece has to be either a ColorGem or a SpecialGem. The two casts are checked with
        // opposite expectations, so a piece that is both or neither fails.
        EXPECT_EQ(dynamic_cast<ColorGem*>(gem) != nullptr, row.colour);
        EXPECT_EQ(dynamic_cast<SpecialGem*>(gem) != nullptr, !row.colour);
    }
    // Several of these are item codes a cell uses for something other than a gem: 9 is a gap, 20
    // an enemy and 153 a snowball, as the GridCellNode tests show. They must not produce a gem.
    for (uint16_t id : {0, 7, 9, 13, 14, 20, 135, 153})
        EXPECT_EQ(Gem::createWithGemId(id), nullptr) << id;
}

TEST_F(GemTest, PiecesSitAtTheCellOriginPlusTheirOffset) {
    // The fixture's colour gems are 36 x 40, the heart 30 x 28.
    FireGem* fire = FireGem::create();
    ASSERT_NE(fire, nullptr);
    fire->setCellPosition(Vec2(70, 114));
    // The offset is not just half the picture. Half of 36 x 40 is (18, 20) while the gem uses (17,
    // 27); half of 30 x 28 is (15, 14) while the heart uses (9, 14).
    EXPECT_EQ(fire->getPosition(), Vec2(70 + 17, 114 + 27));
    HeartGem* heart = HeartGem::create();
    ASSERT_NE(heart, nullptr);
    heart->setCellPosition(Vec2(70, 114));
    EXPECT_EQ(heart->getPosition(), Vec2(70 + 9, 114 + 14));
    EXPECT_EQ(GemFrame::getInstance()->getItemPositionOffset(), Vec2(17, 27));
}

TEST_F(GemTest, GemFrameWaitsForAFireGemItCanMeasure) {
    engine::FileUtils::getInstance()->setDefaultResourceRootPath(GF_FIXTURES_DIR "/engine");
    EXPECT_EQ(GemFrame::getInstance()->getItemPositionOffset(), Vec2(0, 0));
    engine::FileUtils::getInstance()->setDefaultResourceRootPath(GF_FIXTURES_DIR "/board");
    // The zero offset from the failed measurement must not be remembered: the same instance has to
    // measure again once the resource root offers a usable picture.
    EXPECT_EQ(GemFrame::getInstance()->getItemPositionOffset(), Vec2(17, 27));
}

TEST_F(GemTest, JailAndBurnSwapFramesAndFreeingFollowsTheUnjailAnimation) {
    FireGem* gem = place(FireGem::create(), Vec2(100, 100));
    ASSERT_NE(gem, nullptr);
    EXPECT_TRUE(gem->getNormalFrame() == frame("firegem.png"));
    gem->setHighlighted(true);
    EXPECT_TRUE(shows(gem, "firegem.png"));

    gem->setJailed(true);
    EXPECT_TRUE(shows(gem, "firejail.png"));
    gem->setJailed(false);
    // Jailing swaps the frame at once, but freeing plays an animation first, so the normal frame
    // returns after seven animation frames.
    const double freed = secondsUntil([&] { return shows(gem, "firegem.png"); });
    expectAbout(freed, 7 * kAnimFrame);

    gem->setBurnt(true);
    EXPECT_TRUE(shows(gem, "burnt_firegem.png"));
    // Clearing the burnt state takes effect on the next step, so the burnt frame is still expected
    // right after this call.
    gem->setBurnt(false);
    EXPECT_TRUE(shows(gem, "burnt_firegem.png"));
    step();
    EXPECT_TRUE(shows(gem, "firegem.png"));

    // Leaving the scene lets go of the kept frames; highlighting still works by name.
    gem->retain();
    gem->removeFromParentAndCleanup(true);
    EXPECT_EQ(gem->getNormalFrame(), nullptr);
    EXPECT_EQ(gem->getHighlightedFrame(), nullptr);
    gem->setHighlighted(false);
    EXPECT_TRUE(shows(gem, "firegem.png"));
    gem->release();
}

TEST_F(GemTest, FallWalksEveryTargetBouncesOnceAndReportsToTheBarrier) {
    int landedAll = 0;
    // The callback stands for the whole group: it has to run once, after both gems have landed,
    // and not once per gem or target.
    GemsFallController::getInstance()->setCallback(engine::CallFunc::create([&] { ++landedAll; }));
    Gem* top = place(Gem::createWithGemId(3), Vec2(100, 300));
    Gem* below = place(Gem::createWithGemId(4), Vec2(100, 250));
    ASSERT_TRUE(top && below);
    // The controller takes targets without the piece's offset, and the gem adds it on landing.
    // With an offset of (17, 27) the lower gem is sent to (83, 173) and comes to rest at (100,
    // 200).
    const Vec2 offset = top->getItemPositionOffset();
    auto* falls = GemsFallController::getInstance();
    // The lower gem falls one cell; the upper one falls, then slides diagonally down to the right.
    falls->addFallingGem(below, 2, Vec2(100, 200) - offset);
    falls->addFallingGem(top, 2, Vec2(100, 250) - offset);
    falls->addFallingGem(top, 2, Vec2(135, 212) - offset);
    EXPECT_FLOAT_EQ(below->getDelayBeforeFall(), 0);
    // The upper gem is second in column 2 and waits 0.04 s. Its second target joins the same fall
    // and must not lengthen that wait.
    EXPECT_FLOAT_EQ(top->getDelayBeforeFall(), 0.04f) << "counted once in its column";
    EXPECT_EQ(top->getTargetPositions().size(), 2u);

    Settings::getInstance()->setSoundEnabled(true);
    // Sound is switched on before this baseline is taken, so that the landings show up in the
    // difference.
    const size_t dropsBefore = gemDrops();
    falls->startFalling();
    step();
    EXPECT_EQ(below->getPosition(), Vec2(100, 250)) << "no move in the first frame";
    float lastY = 250;
    bool passedMiddle = false;
    // The limit of 300 steps ends the test if the callback never comes; the check after the loop
    // then fails.
    for (int i = 0; i < 300 && landedAll == 0; ++i) {
        step();
        // Caps the speed at 500 units per second. lastY follows the gem only while it is falling,
        // so the bounce after landing is measured against the last height in flight.
        EXPECT_LE(lastY - below->getPositionY(), 500 * kFrame + 1e-3f);
        if (below->isFalling())
            lastY = below->getPositionY();
        // The comparison is exact on purpose: the gem must stand on its middle target in some
        // frame before it turns diagonal, rather than cut the corner.
        passedMiddle = passedMiddle || top->getPosition() == Vec2(100, 250);
    }
    EXPECT_EQ(landedAll, 1);
    EXPECT_TRUE(passedMiddle);
    expectAt(below, Vec2(100, 200));
    expectAt(top, Vec2(135, 212));
    EXPECT_FALSE(top->isFalling() || below->isFalling());
    EXPECT_FLOAT_EQ(top->getDelayBeforeFall(), 0);
    EXPECT_EQ(gemDrops() - dropsBefore, 2u) << "one landing sound per gem";
    EXPECT_EQ(falls->getFallingGemCount(), 0u);
}

TEST_F(GemTest, AGemWithoutTargetsLandsAtOnceAndADelayedOneStartsLate) {
    int landed = 0;
    GemsFallController::getInstance()->setCallback(engine::CallFunc::create([&] { ++landed; }));
    Gem* none = place(Gem::createWithGemId(2), Vec2(80, 80));
    // This gem was never handed to the controller and has no targets, so fall() has to finish
    // within the call, with no step in between.
    none->setFalling();
    none->fall();
    EXPECT_FALSE(none->isFalling());
    EXPECT_EQ(landed, 1) << "it still reports to the barrier";

    Gem* late = place(Gem::createWithGemId(5), Vec2(200, 300));
    late->setDelayBeforeFall(0.12f);
    late->addTargetPosition(Vec2(200, 200));
    late->fall();
    const double started = secondsUntil([&] { return late->getPositionY() < 300; });
    // It starts after 0.12 s and moves from its second frame of falling on.
    expectAbout(started, 0.12 + 2 * kFrame);
}

TEST_F(GemTest, FlashMakesOneSilhouetteAndStoppingResetsTheGem) {
    Gem* gem = place(Gem::createWithGemId(2), Vec2(100, 100));
    // Stopping a flash that never started must not create the mask or touch the scale.
    gem->setFlash(false);
    EXPECT_EQ(gem->getFlashMask(), nullptr);
    EXPECT_FLOAT_EQ(gem->getScale(), 1.0f);

    gem->setFlash(true);
    gem->setFlash(true);
    ASSERT_NE(gem->getFlashMask(), nullptr);
    EXPECT_EQ(gem->getChildrenCount(), 1u);
    EXPECT_EQ(gem->getNumberOfRunningActions(), 1u) << "a second start replaces the flash";
    EXPECT_FLOAT_EQ(gem->getFlashMask()->getScaleX(), 0.94f);
    // The mask is a child of the gem, so (18, 20) is the centre of the 36 x 40 picture in the
    // gem's own coordinates.
    EXPECT_EQ(gem->getFlashMask()->getPosition(), Vec2(18, 20));
    runFor(0.4f);
    EXPECT_NEAR(gem->getScale(), 1.2f, 1e-3);
    // 178 is about 0.7 of full opacity (255 x 0.7 = 178.5); the tolerance of 1 absorbs the
    // rounding.
    EXPECT_NEAR(gem->getFlashMask()->getOpacity(), 178, 1);

    gem->setFlash(false);
    EXPECT_FLOAT_EQ(gem->getScale(), 1.0f);
    EXPECT_EQ(gem->getOpacity(), 255);
    // Stopping hides the mask but keeps the node.
    EXPECT_FALSE(gem->getFlashMask()->isVisible());
    EXPECT_EQ(gem->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(gem->getFlashMask()->getNumberOfRunningActions(), 0u);
}

TEST_F(GemTest, RemovedPiecesShrinkOrFlyAwayThenLeave) {
    Gem* colour = place(Gem::createWithGemId(6), Vec2(100, 100));
    RefPtr<Gem> keepColour(colour);
    colour->remove();
    expectAbout(secondsUntil([&] { return colour->getParent() == nullptr; }), 0.3);
    EXPECT_FLOAT_EQ(colour->getScale(), 0);

    // A collectible without a collect target flies to its parent's origin.
    auto* coin = place(GoldCoinGem::create(), Vec2(100, 100));
    RefPtr<Gem> keepCoin(coin);
    coin->remove();
    // The flight is over by 0.4 s, yet the coin is still on the board. It fades for another 0.2 s
    // before it leaves, about 0.6 s in total.
    runFor(0.4f);
    EXPECT_EQ(coin->getPosition(), Vec2(0, 0));
    EXPECT_NEAR(coin->getScale(), 0.7f, 1e-5);
    ASSERT_NE(coin->getParent(), nullptr);
    expectAbout(secondsUntil([&] { return coin->getParent() == nullptr; }), 0.2);
    EXPECT_EQ(coin->getOpacity(), 0);
}

TEST_F(GemTest, DropsShowTheirKindAndStayAtTheCounter) {
    // A pet-kind table with one kind of rarity 4, in the writable folder ahead of the assets.
    const std::string table = R"({"entry":[{"ID":905,"Name":"Stone","Type":2,"PetRarity":4}]})";
    int length = 0;
    auto sealed =
        GFCrypto::encrypt(engine::Data(reinterpret_cast<const uint8_t*>(table.data()), table.size()), length);
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before PetMaster reads it. The size is that of the encrypted data, not of the JSON text.
    std::ofstream(writablePath() + "master.json", std::ios::binary)
        .write(reinterpret_cast<const char*>(sealed.get()), length);
    engine::FileUtils::getInstance()->setSearchPaths({writablePath()});
    // Drops a table loaded earlier, so that the next lookup reads the file just written.
    PetMaster::resetInstance();

    DropGem* egg = DropGem::create(ItemOrPetDropInfo("egg", 905));
    ASSERT_NE(egg, nullptr);
    // The digit in the frame name comes from the rarity: kind 905 has PetRarity 4, which gives
    // ico_egg4.png.
    EXPECT_EQ(egg->getSpriteFrameName(), "ico_egg4.png");
    EXPECT_TRUE(shows(egg, "ico_egg4.png"));
    DropGem* gift = DropGem::create(ItemOrPetDropInfo("gift", 20801));
    ASSERT_NE(gift, nullptr);
    EXPECT_TRUE(shows(gift, "ico_giftbox.png"));
    EXPECT_EQ(DropGem::create(ItemOrPetDropInfo("null", 0)), nullptr);
    EXPECT_EQ(DropGem::create(ItemOrPetDropInfo("egg", 906)), nullptr) << "no picture for rarity 0";
    PetMaster::resetInstance();

    std::vector<DropGem*> collected;
    auto listener = engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        DropGem::kDidCollectEvent, [&](engine::CustomEvent* event) {
            collected.push_back(static_cast<DropGem*>(event->getUserData()));
        });
    gift->setCellPosition(Vec2(70, 114));
    gift->setPositionAfterCollected(Vec2(300, 450));
    board()->addChild(gift, 4);
    gift->collect();
    // Unlike the coin, a collected drop stays on the board, opaque and scaled to 0.55, and
    // announces its arrival with the event instead of leaving.
    expectAbout(secondsUntil([&] { return !collected.empty(); }), 0.6);
    EXPECT_EQ(collected, std::vector<DropGem*>{gift});
    EXPECT_EQ(gift->getPosition(), Vec2(300, 450));
    EXPECT_FLOAT_EQ(gift->getScale(), 0.55f);
    EXPECT_EQ(gift->getOpacity(), 255);
    EXPECT_EQ(gift->getParent(), board());
    EXPECT_EQ(gift->getItemOrPetDropInfo().kind, "gift");
    // The listener's lambda refers to the local vector, so it must be gone before this function
    // returns.
    engine::Director::getInstance()->getEventDispatcher()->removeEventListener(listener.get());
}
