/*
 * Plays the effects that a blast shows on one board cell and checks when each reports back, what
 * it leaves behind and who releases the blast count. An effect is put on the board with a delay,
 * the recorder stands in as its delegate, and frames are stepped until a report arrives or a node
 * goes away. The times are then compared with sums of the delay, a fixed lead of 0.3 s for enemy
 * attacks and the lengths of the animations. A pet blast releases the count itself, whereas enemy
 * attacks leave it as it was.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "UnitTest.h"
#include "board/BlastEffect.h"
#include "engine/scene/ParticleNode.h"
#include "testing/LogCapture.h"

using engine::RefPtr;
using engine::Size;
using engine::Sprite;
using engine::Vec2;

namespace {

// The recorder plays two parts for an effect: it collects the reports with their times, and it
// gives out the cell that an attack wants to draw on.
class BlastEffectTest : public UnitTest {
protected:
    // An effect on the board standing on `pos`, reporting to the recorder.
    BlastEffect* addEffect(const Blast& blast, const CellVec2& pos = CellVec2(4, 4),
                           bool withDelegate = true) {
        BlastEffect* effect = BlastEffect::create(blast, BlastEffect::BlastHintRed);
        effect->setGridPosition(pos);
        if (withDelegate)
            effect->setDelegate(&recorder());
        // The board owns the effect from here on, so the returned pointer is good while the effect
        // stays on it.
        board()->addChild(effect, 8);
        return effect;
    }

    double firstReportAfter(double start) const {
        // The result is -1 when nothing has been reported, which cannot pass for a real waiting
        // time. Reports from an earlier case have to be cleared first, since the oldest one is
        // used.
        return recorder().reports.empty() ? -1 : recorder().reports.front().time - start;
    }

    static EnemyBlastInfo enemyInfo(uint16_t id) {
        // The attacker stands at (2, 4), two cells to the left of the default effect at (4, 4);
        // the throws take their starting point from this.
        return EnemyBlastInfo(enemyOf(id), Size(35, 38), CellVec2(2, 4), nullptr);
    }

    // A main-grid cell holding colour gem `gemId`, prepared by `more`.
    GridCellNode* gemCell(uint16_t gemId, const std::function<void(GridCellNode*)>& more = nullptr) {
        GridCellNode* cell = addCell(CellVec2(4, 4));
        cell->setGemId(gemId);
        if (more)
            more(cell);
        // The cell must be ready before the attack starts, because its gem, jail and pet state
        // decide what is shown on it.
        recorder().cellToGive = cell;
        return cell;
    }
};

}  // namespace

TEST_F(BlastEffectTest, HintColoursAndTheHintShowingAfterASixthOfTheDelay) {
    // The last row casts a number outside the listed types and expects the default colour, so an
    // unknown hint is still drawn.
    const struct {
        BlastEffect::BlastHintType type;
        engine::Color3B colour;
    } cases[] = {
        {BlastEffect::BlastHintDefault, {255, 244, 64}},
        {BlastEffect::BlastHintConvert, {157, 157, 157}},
        {BlastEffect::BlastHintRed, {255, 32, 0}},
        {BlastEffect::BlastHintOrange, {255, 180, 0}},
        {BlastEffect::BlastHintYellow, {255, 239, 0}},
        {BlastEffect::BlastHintGreen, {48, 255, 0}},
        {BlastEffect::BlastHintBlue, {0, 150, 255}},
        {BlastEffect::BlastHintPurple, {192, 0, 255}},
        {static_cast<BlastEffect::BlastHintType>(42), {255, 244, 64}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        BlastEffect* effect = BlastEffect::create(Blast{0, 0, 0}, c.type);
        ASSERT_NE(effect, nullptr);
        ASSERT_NE(effect->getHint(), nullptr);
        EXPECT_EQ(effect->getHint()->getColor(), c.colour);
        EXPECT_EQ(effect->getHint()->getOpacity(), 0);
    }

    BlastEffect* effect = addEffect(Blast{1, -1, 0.6f});
    EXPECT_EQ(effect->getContentSize(), Size(35, 38));  // the underlay's
    // For the 35 x 38 underlay this is (18.5, 26): the middle, moved by 1 to the right and 7 up.
    EXPECT_EQ(effect->getItemPositionOffset(), Vec2(35 / 2.0f + 1, 38 / 2.0f + 7));
    effect->showHint();
    // A sixth of the 0.6 s delay is 0.1 s. Hiding, in contrast, works at once.
    expectAbout(secondsUntil([&] { return effect->getHint()->getOpacity() == 255; }), 0.1);
    effect->hideHint();
    EXPECT_EQ(effect->getHint()->getOpacity(), 0);
}

TEST_F(BlastEffectTest, APetBlastReportsAfterItsDelayAndReleasesItsCountWhenItsAnimationEnds) {
    const double animation = 3 * kAnimFrame;  // "blast_magic" has three frames in the fixture
    const struct {
        float delay;
        bool delegate;
    } cases[] = {{0, true}, {0.4f, true}, {0.2f, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.delay);
        recorder().reports.clear();
        BlastEffect* effect = addEffect(Blast{1, 0, c.delay}, CellVec2(4, 4), c.delegate);
        // The effect gives back one count at its end, so one has to be taken first. The loop waits
        // for zero, which marks the end of the animation.
        cells()->addBlastCount();  // as the pet's cell does before it fires
        const double start = now();
        effect->petBlast(PetBlastInfo(petOf(836), Size(56, 60), CellVec2(3, 4), nullptr));
        ASSERT_NE(effect->getAnimNode(), nullptr);

        const double released = secondsUntil([&] { return cells()->getBlastCount() == 0; });
        // The count is held for the delay and the three pictures together, while the report comes
        // as soon as the delay is over. The case without a delegate shows that the release does
        // not depend on anyone listening.
        expectAbout(released, c.delay + animation);
        EXPECT_EQ(effect->getAnimNode(), nullptr);
        if (c.delegate) {
            ASSERT_EQ(recorder().reports.size(), 1u);
            EXPECT_EQ(recorder().reports[0].what, "pet");
            EXPECT_EQ(recorder().reports[0].cell, CellVec2(4, 4));
            expectAbout(firstReportAfter(start), c.delay);
        } else {
            EXPECT_TRUE(recorder().reports.empty());
        }
    }
}

TEST_F(BlastEffectTest, AnEffectOffTheBoardPlaysAndReportsNothing) {
    engine::testing::LogCapture logs;
    // A column of -1 is off the board, which every kind of blast has to notice for itself; hence
    // the calls one after another on the same effect.
    BlastEffect* effect = addEffect(Blast{-1, 0, 0}, CellVec2(-1, 4));
    cells()->addBlastCount();
    effect->petBlast(PetBlastInfo(petOf(836), Size(56, 60), CellVec2(0, 4), nullptr));
    EXPECT_TRUE(logs.contains("BlastEffect::petBlast() invalid grid position x:-1, y:4"));
    const EnemyBlastInfo info = enemyInfo(10801);
    effect->enemyBlast(info);
    effect->enemyBurnDropGem(info);
    effect->enemyMakeJail(info);
    effect->enemyIceBlast(info);
    effect->enemyCreateEnemy(info);
    effect->enemyCreateBrick(info);
    effect->enemyCreateArmBrick(info);
    effect->enemyCreateSnowball(info);
    runFor(2);
    EXPECT_EQ(effect->getChildrenCount(), 1u);  // the underlay alone
    EXPECT_TRUE(recorder().reports.empty());
    // The count taken above is still there: an effect that refuses to play must not release it, or
    // the board could take the blast for finished.
    EXPECT_EQ(cells()->getBlastCount(), 1);  // not this effect's to release
}

TEST_F(BlastEffectTest, BlastRadiusAttacksReportAfterTheirDelayAndWhatTheyShowOnTheCell) {
    // enemyatk_goo: 8 frames, enemyatk_slam: 4, purple jail: 7, red ice attack: 8.
    const double goo = 8 * kAnimFrame, slam = 4 * kAnimFrame, jail = 7 * kAnimFrame, ice = 8 * kAnimFrame;
    using Play = void (BlastEffect::*)(const EnemyBlastInfo&);
    // The report column is what comes on top of the delay and the 0.3 s. Jail and ice make the
    // board wait for their own animation on the cell, but on a gem already jailed, or on a pet,
    // nothing is drawn there and the report comes without that wait.
    const struct {
        const char* name;
        Play play;
        uint16_t enemy;
        uint16_t gemId;  // 5 purple, 2 red
        bool jailedOrPet;
        double report;  // after the delay + 0.3 s
        double mainLasts;
    } cases[] = {
        {"blast", &BlastEffect::enemyBlast, 10801, 2, false, 0, goo},
        {"burn drop, no Atkanim", &BlastEffect::enemyBurnDropGem, 10811, 2, false, 0, slam},
        {"jail on a purple gem", &BlastEffect::enemyMakeJail, 10807, 5, false, jail, slam},
        {"jail on a jailed gem", &BlastEffect::enemyMakeJail, 10807, 5, true, 0, slam},
        {"ice on a red gem", &BlastEffect::enemyIceBlast, 10813, 2, false, ice, slam},
        {"ice on a pet", &BlastEffect::enemyIceBlast, 10813, 2, true, 0, slam},
    };
    const float delay = 0.2f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recorder().reports.clear();
        const bool isJail = c.play == &BlastEffect::enemyMakeJail;
        // Each case gets a fresh cell in the recorder, so a jail or pet mark from the case before
        // does not carry over.
        gemCell(c.gemId, [&](GridCellNode* cell) {
            if (c.jailedOrPet && isJail)
                cell->setJailed(true);
            else if (c.jailedOrPet)
                cell->setPet(true);
        });
        BlastEffect* effect = addEffect(Blast{2, 0, delay});
        const int blastCount = cells()->getBlastCount();
        const double start = now();
        (effect->*c.play)(enemyInfo(c.enemy));

        // Two seconds in all leave room for the longest animation, so the checks below see the
        // effect after everything has ended, and a second report would show up too.
        runFor(delay + 0.3f + 1.5f);
        ASSERT_EQ(recorder().reports.size(), 1u);
        EXPECT_EQ(recorder().reports[0].what, "enemy");
        expectAbout(firstReportAfter(start), delay + 0.3 + c.report);
        EXPECT_EQ(effect->getAnimNode(), nullptr);
        EXPECT_EQ(effect->getAnimMakeJailNode(), nullptr);
        EXPECT_EQ(effect->getAnimIceBlastNode(), nullptr);
        EXPECT_EQ(effect->getAnimBurnDropGemNode(), nullptr);
        EXPECT_EQ(cells()->getBlastCount(), blastCount);  // released by the board, not here
    }

    // The main animation's length: "enemyatk_slam" when the kind names none.
    BlastEffect* effect = addEffect(Blast{2, 0, 0});
    effect->enemyBurnDropGem(enemyInfo(10811));
    // With no delay, the node goes away after the 0.3 s lead and the four pictures of the slam.
    expectAbout(secondsUntil([&] { return effect->getAnimNode() == nullptr; }), 0.3 + slam);
}

TEST_F(BlastEffectTest, WithoutADelegateTheCellNodesAreNotMadeButTheAttackStillPlays) {
    // The cell is obtained through the delegate, so without one there is nothing to draw a jail or
    // a burning gem on. The main animation belongs to the effect itself and still plays and cleans
    // up.
    BlastEffect* effect = addEffect(Blast{0, 1, 0}, CellVec2(4, 4), false);
    effect->enemyMakeJail(enemyInfo(10807));
    effect->enemyBurnDropGem(enemyInfo(10811));
    EXPECT_NE(effect->getAnimNode(), nullptr);
    EXPECT_EQ(effect->getAnimMakeJailNode(), nullptr);
    EXPECT_EQ(effect->getAnimBurnDropGemNode(), nullptr);
    runFor(1);
    EXPECT_EQ(effect->getAnimNode(), nullptr);
    EXPECT_TRUE(recorder().reports.empty());
}

TEST_F(BlastEffectTest, AThrownBrickFliesFromTheThrowersCellAndLandsWithDust) {
    // The thrower stands two cells to the left: v = (-70, 0).
    BlastEffect* effect = addEffect(Blast{2, 0, 0});
    const EnemyBlastInfo info = enemyInfo(10802);  // W = 35
    effect->enemyCreateBrick(info);
    // The effect removes the brick when it lands; this reference keeps it alive so that its final
    // place and missing parent can be read.
    RefPtr<Sprite> brick = effect->getCreateBrickAnimNode();
    ASSERT_NE(brick.get(), nullptr);
    const float h = brick->getContentSize().height;
    // The flight starts a quarter of a cell's width inside the thrower's place: -70 + 35 / 4 =
    // -61.25.
    EXPECT_FLOAT_EQ(brick->getPositionX(), -61.25f);
    EXPECT_FLOAT_EQ(brick->getPositionY(), h);

    const double start = now();
    ASSERT_TRUE(runUntil([&] { return !recorder().reports.empty(); }, 2));
    // From -61.25 to 5.25 is 66.5 points across, joined with half the brick's height. The pace is
    // 0.075 s for each cell diagonal of about 51.7 points, so the width alone takes about 0.097 s.
    const double flight = std::hypot(66.5, h / 2) * 0.075 / std::hypot(35.0, 38.0);
    // The 0.3 s lead comes before the flight, and another 0.1 s passes between the landing and the
    // report.
    expectAbout(firstReportAfter(start), 0.3 + flight + 0.1);
    EXPECT_NEAR(brick->getPositionX(), 5.25f, 1e-3);
    EXPECT_NEAR(brick->getPositionY(), 0, 1e-3);
    EXPECT_EQ(brick->getParent(), nullptr);
    EXPECT_EQ(effect->getCreateBrickAnimNode(), nullptr);
    int dust = 0;
    for (engine::Node* child : effect->getChildren()) {
        // The dust is recognised by its particle file, since the underlay and other children carry
        // no such file.
        if (auto* particle = dynamic_cast<engine::ParticleNode*>(child))
            dust += particle->getFile().find("dust.plist") != std::string::npos;
    }
    EXPECT_EQ(dust, 1);
}

TEST_F(BlastEffectTest, EveryThrowReportsOnceAndAThrownEnemyFallsFromAboveTheWindow) {
    using Play = void (BlastEffect::*)(const EnemyBlastInfo&);
    const struct {
        Play play;
        uint16_t enemy;
    } cases[] = {{&BlastEffect::enemyCreateEnemy, 10808},
                 {&BlastEffect::enemyCreateArmBrick, 10804},
                 {&BlastEffect::enemyCreateSnowball, 10805}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.enemy);
        recorder().reports.clear();
        BlastEffect* effect = addEffect(Blast{0, -1, 0.5f});
        (effect->*c.play)(enemyInfo(c.enemy));
        // Two seconds are enough for the 0.5 s delay, the lead and the throw. Counting exactly one
        // name catches a throw that reports twice, and two children mean the thrown node is gone.
        runFor(2);
        EXPECT_EQ(reportNames(), std::vector<std::string>{"enemy"});
        EXPECT_EQ(effect->getChildrenCount(), 2u);  // the underlay and the dust
    }

    BlastEffect* effect = addEffect(Blast{0, 0, 0});
    recorder().reports.clear();
    effect->enemyCreateEnemy(enemyInfo(10808));  // throws a 10809
    Sprite* thrown = effect->getCreateEnemyAnimNode();
    ASSERT_NE(thrown, nullptr);
    EXPECT_TRUE(shows(thrown, "10809_01.png"));
    // The start lies 480 points, the full design height, above the place where the enemy lands, so
    // it comes in from outside the window.
    EXPECT_EQ(thrown->getPosition(), effect->getItemPositionOffset() + Vec2(0, 480));
    const double start = now();
    ASSERT_TRUE(runUntil([&] { return !recorder().reports.empty(); }, 2));
    // Without a delay, 0.3 s of this is the lead, which leaves 0.5 s from the start of the fall to
    // the report.
    expectAbout(firstReportAfter(start), 0.8);
}
