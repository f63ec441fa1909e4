/*
 * Tests how the animation cache turns numbered frame names into animations, and who holds
 * references to them. Fixed entries are built on first request and shared, while named blasts hand
 * the caller a reference to release. Frames are looked up in the shared sprite frame cache, so
 * results depend on which fixture atlases are loaded at that point. Reference counts are read
 * after draining the pool, because a pending autorelease would still be counted.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PieceTest.h"
#include "board/BlastInfo.h"
#include "board/StageAnimationCache.h"
#include "testing/LogCapture.h"

using engine::Animation;

namespace {

class StageAnimationCacheTest : public PieceTest {
protected:
    StageAnimationCacheTest() {
        // The blast frames sit in an atlas that the board loads itself.
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("blastanims.plist");
    }
    StageAnimationCache* cache() { return StageAnimationCache::getInstance(); }

    // Keeps playback order, so front and back give the first and last frame shown. Callers must
    // know the list is not empty before using either.
    static std::vector<std::string> frameNames(const Animation* animation) {
        std::vector<std::string> names;
        for (engine::SpriteFrame* f : animation->getFrames())
            names.push_back(f->getName());
        return names;
    }
};

}  // namespace

TEST_F(StageAnimationCacheTest, FrameListsNumberFramesTheirWayAndSkipMissingOnes) {
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("gems.plist");
    // brick_03 and brick_06 are missing from the fixture atlas.
    auto forward = StageAnimationCache::createAnimation2("brick_0%d.png", 7);
    EXPECT_EQ(frameNames(forward.get()),
              (std::vector<std::string>{"brick_01.png", "brick_02.png", "brick_04.png", "brick_05.png",
                                        "brick_07.png"}));
    // A missing frame takes no time, so the length follows the five frames found, not the seven
    // asked for.
    EXPECT_NEAR(forward->getDuration(), 5 * kAnimFrame, 1e-6);
    EXPECT_EQ(forward->getLoops(), 1u);

    // This variant counts from 0, so a count of 5 asks for 00 to 04.
    auto fromZero = StageAnimationCache::createAnimation1("brickBanim_black0%d.png", 5);
    EXPECT_EQ(frameNames(fromZero.get()).front(), "brickBanim_black00.png");
    EXPECT_EQ(frameNames(fromZero.get()).back(), "brickBanim_black04.png");

    // Runs from the count down to 1. Numbers 05 and 02 have no frame, and the rest keep their
    // descending order.
    auto backwards = StageAnimationCache::createAnimation2Reverse("waterjail_0%d.png", 7);
    EXPECT_EQ(frameNames(backwards.get()),
              (std::vector<std::string>{"waterjail_07.png", "waterjail_06.png", "waterjail_04.png",
                                        "waterjail_03.png", "waterjail_01.png"}));

    // Our format reader takes the width directive and never reads past its one number.
    auto padded = StageAnimationCache::createAnimation2("gemcursor%02d.png", 22);
    EXPECT_EQ(padded->getFrames().size(), 0u) << "cursor.plist is not loaded here";
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("cursor.plist");
    // The same request succeeds once the atlas is loaded, so an earlier miss must not be
    // remembered.
    padded = StageAnimationCache::createAnimation2("gemcursor%02d.png", 22);
    EXPECT_EQ(frameNames(padded.get()).front(), "gemcursor01.png");
    // A pattern with other directives must still give a valid animation, just one without frames.
    EXPECT_EQ(StageAnimationCache::createAnimation2("%s%d%n_%%d.png", 3)->getFrames().size(), 0u);
}

TEST_F(StageAnimationCacheTest, FixedEntriesLoadTheirAtlasAndAreBuiltOnce) {
    struct Row {
        const char* entry;
        std::function<Animation*()> get;
        size_t frames;
        const char* first;
    };
    // Each getter is wrapped in a lambda so that it runs inside the loop, where it can be called
    // twice and compared. Rows whose first frame is 07 are entries played in reverse.
    const std::vector<Row> table = {
        {"gem match", [&] { return cache()->getGemMatchAnimation(); }, 6, "gemmatch01.png"},
        {"cursor", [&] { return cache()->getCursorAnimation(); }, 22, "gemcursor01.png"},
        {"unjail red", [&] { return cache()->getUnjailAnimation(PetTypeRed); }, 7, "firejail_01.png"},
        {"unjail blue", [&] { return cache()->getUnjailAnimation(PetTypeBlue); }, 5, "waterjail_01.png"},
        {"make jail red", [&] { return cache()->getMakeJailAnimation(PetTypeRed); }, 7, "firejail_07.png"},
        {"unjail green (no frames)", [&] { return cache()->getUnjailAnimation(PetTypeGreen); }, 0, nullptr},
        {"ice purple", [&] { return cache()->getIceBreakAnimation("purple"); }, 7, "icepurple_07.png"},
        {"brick", [&] { return cache()->getBrickBreakAnimation(); }, 5, "brick_01.png"},
        {"snowball", [&] { return cache()->getSnowballBreakAnimation(); }, 7, "snowball_01.png"},
        {"sludge", [&] { return cache()->getSludgeBreakAnimation(); }, 8, "sludge_01.png"},
        {"dark sludge", [&] { return cache()->getDarkSludgeBreakAnimation(); }, 8, "darksludge_01.png"},
        {"collision", [&] { return cache()->getCollisionAnimation(); }, 10, "collisionspark1.png"},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.entry);
        Animation* animation = row.get();
        ASSERT_NE(animation, nullptr);
        // Drops the references still held by the pool, leaving only lasting ones to be counted.
        drainPool();
        EXPECT_EQ(row.get(), animation);
        // Two calls have been made by now, so a getter that retained for its caller would show a
        // higher count.
        EXPECT_EQ(animation->getReferenceCount(), 1u) << "the cache's own reference only";
        // Stops the test on a wrong size, since front is read below and needs a frame.
        ASSERT_EQ(animation->getFrames().size(), row.frames);
        EXPECT_NEAR(animation->getDuration(), row.frames * kAnimFrame, 1e-6);
        // The green entry has no frames and therefore no first name to compare.
        if (row.first) {
            EXPECT_EQ(frameNames(animation).front(), row.first);
        }
    }
}

TEST_F(StageAnimationCacheTest, UnknownColoursAndTheUnpreparedBlackBrickGiveNull) {
    // Covers the two special values and a number cast from outside the named types.
    for (PetType type : {PetTypeNone, static_cast<PetType>(7), PetTypeAll}) {
        EXPECT_EQ(cache()->getUnjailAnimation(type), nullptr);
        EXPECT_EQ(cache()->getMakeJailAnimation(type), nullptr);
        // Nothing is returned to check; the call only has to cope with a type it has no blast for.
        cache()->setupBlastAnimation(type);
    }
    EXPECT_EQ(cache()->getIceBreakAnimation("pink"), nullptr);
    EXPECT_EQ(cache()->getIceBreakAnimation(""), nullptr);

    // Unlike the other fixed entries, this getter does not build on demand: it gives null until
    // the setup call has run.
    EXPECT_EQ(cache()->getBlackBrickBreakAnimation(), nullptr);
    cache()->setupBlackBrickBreakAnimation();
    ASSERT_NE(cache()->getBlackBrickBreakAnimation(), nullptr);
    EXPECT_EQ(cache()->getBlackBrickBreakAnimation()->getFrames().size(), 5u);
}

TEST_F(StageAnimationCacheTest, NamedBlastsAreBuiltOnceAndHandOutAReferenceEach) {
    engine::testing::LogCapture log;
    Animation* first = cache()->getEnemyBlastAnimationByName("enemyatk_goo");
    Animation* second = cache()->getEnemyBlastAnimationByName("enemyatk_goo");
    ASSERT_NE(first, nullptr);
    drainPool();
    EXPECT_EQ(first, second);
    // One reference belongs to the cache and one to each of the two calls, which makes three.
    EXPECT_EQ(first->getReferenceCount(), 3u);
    EXPECT_EQ(first->getFrames().size(), 8u);
    EXPECT_EQ(log.count("animsName:enemyatk_goo create animation"), 1u);
    // Setting up a name that is already cached only logs the fact, so the pointers handed out
    // above stay valid.
    cache()->setupEnemyBlastAnimation("enemyatk_goo");
    EXPECT_TRUE(
        log.contains("StageAnimationCache::setupEnemyBlastAnimation animsName:enemyatk_goo already exist"));
    // Gives back the two references from the calls, leaving the cache's own.
    first->release();
    second->release();

    EnemyBlastInfo enemy;
    enemy.enemy.enemyMasterMember.Atkanim = "enemyatk_goo";
    EXPECT_NEAR(cache()->getEnemyBlastAnimationDuration(enemy), 8 * kAnimFrame, 1e-6);
    // The ice frames are in this atlas, not in the blast atlas loaded by the fixture.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("gems.plist");
    Animation* ice = cache()->getEnemyIceBlastAnimation(enemy, "red");
    ASSERT_NE(ice, nullptr);
    // The ice animation is as long as the enemy's own blast, at eight frames.
    ASSERT_EQ(ice->getFrames().size(), 8u);
    EXPECT_EQ(frameNames(ice).back(), "icered_08.png");
    ice->release();

    PetBlastInfo pet;
    pet.pet.master.Atkanim = "blast_fire";
    Animation* blast = cache()->getPetBlastAnimation(pet);
    ASSERT_NE(blast, nullptr);
    drainPool();
    EXPECT_EQ(blast->getFrames().size(), 12u);
    EXPECT_NEAR(cache()->getPetBlastAnimationDuration(pet), 12 * kAnimFrame, 1e-6);
    // One for the cache and one for the single getter call; a duration query that retained would
    // make it three.
    EXPECT_EQ(blast->getReferenceCount(), 2u) << "the duration adds no reference";
    blast->release();

    // An empty name makes no entry; a name without frames still makes a valid, empty one.
    log.clear();
    EXPECT_EQ(cache()->getPetBlastAnimationByName(""), nullptr);
    EXPECT_EQ(cache()->getEnemyBlastAnimationByName(""), nullptr);
    EXPECT_EQ(cache()->getPetBlastAnimationDuration(PetBlastInfo()), 0);
    EXPECT_EQ(cache()->getEnemyBlastAnimationDuration(EnemyBlastInfo()), 0);
    // The log was cleared above, because the creation lines of the earlier blasts would otherwise
    // match here.
    EXPECT_FALSE(log.contains("create animation"));
    pet.pet.master.Atkanim = "blast_none";
    EXPECT_EQ(cache()->getPetBlastAnimationDuration(pet), 0);
}

TEST_F(StageAnimationCacheTest, ClearingForgetsTheStageButKeepsTheUnburnParticle) {
    engine::RefPtr<Animation> oldMatch = cache()->getGemMatchAnimation();
    cache()->setupBlackBrickBreakAnimation();
    // The getter's reference and the RefPtr's are separate, so the getter's has to be released by
    // hand.
    engine::RefPtr<Animation> oldGoo(cache()->getEnemyBlastAnimationByName("enemyatk_goo"));
    oldGoo->release();  // the RefPtr keeps the one it took
    engine::ParticleNode* unburnt = cache()->getUnburntAnimation();
    ASSERT_NE(unburnt, nullptr);
    EXPECT_EQ(unburnt->getPositionType(), engine::ParticleNode::PositionType::FREE);
    EXPECT_FLOAT_EQ(unburnt->getScale(), 0.6f);

    drainPool();
    cache()->clearStageAction();
    // Before the clear the cache and the RefPtr each held one. A count of 1 shows the cache let
    // go, while the RefPtr keeps the object alive to inspect.
    EXPECT_EQ(oldMatch->getReferenceCount(), 1u);
    EXPECT_EQ(oldGoo->getReferenceCount(), 1u);
    // Clearing also undoes the black brick setup, so it has to be run again before the next use.
    EXPECT_EQ(cache()->getBlackBrickBreakAnimation(), nullptr);
    Animation* newMatch = cache()->getGemMatchAnimation();
    ASSERT_NE(newMatch, nullptr);
    // The old animation is still alive, so the new one cannot have reused its address and the
    // comparison is reliable.
    EXPECT_NE(newMatch, oldMatch.get());
    EXPECT_EQ(newMatch->getFrames().size(), oldMatch->getFrames().size());

    // Capture starts after the clear, so a creation line found here can only come from the
    // rebuild.
    engine::testing::LogCapture log;
    engine::RefPtr<Animation> newGoo(cache()->getEnemyBlastAnimationByName("enemyatk_goo"));
    newGoo->release();
    EXPECT_TRUE(log.contains("enemyatk_goo create animation"));
    // The same pointer as before the clear shows that the particle was kept, not made again.
    EXPECT_EQ(cache()->getUnburntAnimation(), unburnt);
}
