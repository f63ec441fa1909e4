// The avatar on the world map: walks as scrolls of the map, turns and animation, where a scene
// starts, the leader pet, and the parallax sky.
#include <gtest/gtest.h>

#include <string>

#include "WorldMapSceneFixture.h"
#include "data/PetLeader.h"
#include "data/PetMaster.h"
#include "data/PetMember.h"
#include "engine/scene/GradientLayer.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/ui/Layout.h"
#include "utils/SemaphoreST.h"
#include "utils/SemaphoreSTManager.h"

namespace {

// Adds to the running world-map scene a count of arrivals and landmarks made up at a chosen x, so
// that walks can be measured in exact points and frames.
class WorldMapAvatarTest : public WorldMapSceneFixture {
protected:
    // Counts the next arrival.
    void countArrival() {
        // The semaphore is spent after one arrival, so this has to be called again before each
        // walk that should count. It is pushed before the walk starts, because a short walk can
        // arrive on its first frame.
        auto semaphore = SemaphoreST::Create(false);
        semaphore->callback = [this] { ++arrivals; };
        semaphore->Wait(WorldMap::kArrivedSignal, 1);
        SemaphoreSTManager::Instance()->push(semaphore, "", true);
    }
    // Sets nothing but x, which is enough for the scroll and walk tests; the campaign's own
    // landmarks stay untouched.
    engine::RefPtr<WorldObject> at(float x) {
        engine::RefPtr<WorldObject> l(WorldObject::create());
        l->x = x;
        return l;
    }
    bool showsFrame(const std::string& frame) const {
        return wm::avatar(map)->getSpriteFrame() ==
               engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame);
    }
    int arrivals = 0;
};

}  // namespace

TEST_F(WorldMapAvatarTest, ALandmarkIsBroughtUnderTheAvatarWithinTheMapsEnds) {
    ASSERT_NE(openAnswered(), nullptr);
    const float avatarX = wm::avatar(map)->getPositionX();
    const float inner = view()->getInnerContainerSize().width;
    // The rows below rest on this number: the offset is the landmark's x less 160, so 700 gives
    // 540.
    ASSERT_EQ(avatarX, 160);
    // The ends are clamped. At x 100 the sum gives -60 and becomes 0. The furthest scroll is the
    // inner width less the 320-point window, reached at inner - 160; at inner - 20 the sum would
    // run 140 points past it and is held there.
    const struct {
        float x;
        float offset;
    } cases[] = {{100, 0},
                 {160, 0},
                 {700, 540},
                 {inner - avatarX, inner - 2 * avatarX},
                 {inner - 20, inner - 2 * avatarX}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(map->getWorldObjScrollLocation(at(c.x).get()), engine::Vec2(c.offset, 0));
    }
}

TEST_F(WorldMapAvatarTest, AWalkScrollsTenPointsAFrameAndArrivesExactlyOnce) {
    ASSERT_NE(openAnswered(), nullptr);
    ASSERT_EQ(offset(), 0);
    countArrival();
    map->setAvatarMovingTargetWorldObject(at(160 + 155).get());  // 155 points: 16 frames
    // Kept by reference so that its removal from the map can be checked after the arrival.
    engine::RefPtr<engine::ui::Layout> block(wm::walkBlock(map));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->getLocalZOrder(), WorldMap::kWalkBlockZ);
    runFrames(1);
    EXPECT_EQ(offset(), 10);
    EXPECT_TRUE(wm::avatarWalks(map));
    EXPECT_TRUE(WorldMap::_IsAvatarFaceRight);
    // Fifteen frames in all make 150 points, one short step before the end, and the arrival must
    // not have been signalled yet.
    runFrames(14);
    EXPECT_EQ(offset(), 150);
    EXPECT_EQ(arrivals, 0);
    // The sixteenth step covers the 5 points that are left instead of 10, so the map stops on the
    // target and doesn't overshoot.
    runFrames(1);
    EXPECT_EQ(offset(), 155);
    EXPECT_EQ(WorldMap::_ScrollPositionPosX, 155);
    EXPECT_EQ(arrivals, 1);
    EXPECT_EQ(block->getParent(), nullptr);
    EXPECT_EQ(wm::walkBlock(map), nullptr);
    // The walking picture ends once a frame passes without a scroll, so it is checked after the
    // arrival. The extra frames also show that the arrival isn't signalled again.
    runFrames(2);
    EXPECT_EQ(arrivals, 1);
    EXPECT_FALSE(wm::avatarWalks(map));
    EXPECT_TRUE(showsFrame("avatar_01.png"));

    // Back left, less than a step away: one frame, and the avatar turns.
    countArrival();
    // From 155 to 149 is 6 points, under one step of 10, so the walk begins and arrives in the
    // same frame.
    map->setAvatarMovingTargetWorldObject(at(160 + 149).get());
    runFrames(1);
    EXPECT_EQ(offset(), 149);
    EXPECT_EQ(arrivals, 2);
    EXPECT_FALSE(WorldMap::_IsAvatarFaceRight);
    EXPECT_TRUE(wm::avatar(map)->isFlippedX());
}

TEST_F(WorldMapAvatarTest, TheFirstSceneStartsAtTheLastVisitedPlaceLaterOnesWhereTheLastStopped) {
    // The kept text may be a landmark's key or, as in the second row, a name. An empty or unknown
    // text starts the map at its left end.
    const struct {
        const char* kept;
        float offset;
    } firsts[] = {{"n_frozen", 480}, {"Cragmoor Arena", 320}, {"", 0}, {"n_nowhere", 0}};
    for (const auto& c : firsts) {
        SCOPED_TRACE(c.kept);
        // Opening a map clears the flag, so it is set again for each row. Otherwise the later rows
        // would start where the row before stopped.
        WorldMap::_IsFirstCreate = true;
        store()->setStringForKey(WorldMap::kLastVisitedKey, c.kept);
        ASSERT_NE(open(), nullptr);
        EXPECT_EQ(offset(), c.offset);
    }
    EXPECT_FALSE(WorldMap::_IsFirstCreate);

    // With the flag now cleared the saved position and facing win: the map opens at 300 although
    // the kept landmark would give 480.
    WorldMap::_ScrollPositionPosX = 300;
    WorldMap::_IsAvatarFaceRight = false;
    store()->setStringForKey(WorldMap::kLastVisitedKey, "n_frozen");
    ASSERT_NE(openAnswered(), nullptr);
    EXPECT_EQ(offset(), 300);
    EXPECT_TRUE(wm::avatar(map)->isFlippedX());
    EXPECT_FALSE(wm::avatarWalks(map));
}

// Between a logout and the title the map keeps no position: the next player's first map starts as the
// first of a run, at the kept landmark.
TEST_F(WorldMapAvatarTest, AMapLeftJustAfterALogoutKeepsNoPosition) {
    ASSERT_NE(openAnswered(), nullptr);
    view()->setInnerContainerPosition(engine::Vec2(-300, 0));
    // The position is saved as frames pass, not by the scroll call itself, so the frames have to
    // run before the saved value is read.
    runFrames(2);
    ASSERT_EQ(WorldMap::_ScrollPositionPosX, 300);

    store()->setBoolForKey("JustLogoutFB", true);
    view()->setInnerContainerPosition(engine::Vec2(-500, 0));
    runFrames(2);
    EXPECT_EQ(WorldMap::_ScrollPositionPosX, 300) << "not saved while the flag is set";
    // The map is replaced while the flag is still set, which is the case under test. The flag is
    // cleared after step() has let the change of scene happen.
    director()->replaceScene(engine::Scene::create());
    step();
    store()->setBoolForKey("JustLogoutFB", false);  // as the title does

    store()->setStringForKey(WorldMap::kLastVisitedKey, "n_frozen");
    ASSERT_NE(openAnswered(), nullptr);
    // 300 here would mean that the position saved before the logout had leaked into the next
    // player's map.
    EXPECT_EQ(offset(), 480);
}

TEST_F(WorldMapAvatarTest, DraggingTheMapWalksAndTurnsTheAvatarUntilTheMapStops) {
    ASSERT_NE(openAnswered(), nullptr);
    // No walk is asked for here. The avatar's walk and facing follow from how the offset changed
    // since the last frame: 0 to 200 turns it right, 200 to 150 turns it left, and no change stops
    // it.
    view()->setInnerContainerPosition(engine::Vec2(-200, 0));
    runFrames(1);
    EXPECT_TRUE(wm::avatarWalks(map));
    EXPECT_TRUE(WorldMap::_IsAvatarFaceRight);
    EXPECT_EQ(WorldMap::_ScrollPositionPosX, 200);  // the player's own scroll is kept

    view()->setInnerContainerPosition(engine::Vec2(-150, 0));
    runFrames(1);
    EXPECT_TRUE(wm::avatarWalks(map));
    EXPECT_FALSE(WorldMap::_IsAvatarFaceRight);
    EXPECT_TRUE(wm::avatar(map)->isFlippedX());

    runFrames(1);
    EXPECT_FALSE(wm::avatarWalks(map));
    EXPECT_TRUE(showsFrame("avatar_01.png"));
    EXPECT_FALSE(WorldMap::_IsAvatarFaceRight);  // standing still keeps the facing
}

TEST_F(WorldMapAvatarTest, TheLeaderPetFollowsTheAvatarsFacingAndIsLeftOutWithoutALeader) {
    // Set before the scene opens, because the pet is made together with the avatar.
    PetLeader::Instance()->SetLeader(PetMaster::Instance()->getPetPtrById(1075), false);
    ASSERT_NE(openAnswered(), nullptr);
    engine::SkeletonNode* pet = wm::leaderPet(map);
    ASSERT_NE(pet, nullptr);
    // The sign of the scale carries the pet's facing, and the x goes with it: 0 when the avatar
    // looks right, the avatar's width when it looks left. Turning has to change both, or the pet
    // would end up on the wrong side.
    EXPECT_EQ(pet->getScaleX(), -0.25f);
    EXPECT_EQ(pet->getPositionX(), 0);
    EXPECT_EQ(pet->getCurrentAnimationName(), "idle");
    map->setAvatarFaceRight(false);
    EXPECT_EQ(pet->getScaleX(), 0.25f);
    EXPECT_EQ(pet->getPositionX(), wm::avatar(map)->getContentSize().width);

    view()->setInnerContainerPosition(engine::Vec2(-40, 0));
    runFrames(1);
    EXPECT_EQ(pet->getCurrentAnimationName(), "pet");
    EXPECT_EQ(pet->getPositionY(), 20);

    // An empty PetMember means no leader. initPlayer() then makes the avatar anew on the same map,
    // so the pet pointer from above must not be used after it.
    PetLeader::Instance()->SetLeader(PetMember(), false);
    map->initPlayer();
    ASSERT_NE(wm::avatar(map), nullptr);
    EXPECT_EQ(wm::leaderPet(map), nullptr);
    view()->setInnerContainerPosition(engine::Vec2(-80, 0));
    runFrames(2);  // walks and stops alone
    EXPECT_FALSE(wm::avatarWalks(map));
    // The leader lives in a singleton that outlasts the test, so it is cleared for the tests that
    // follow.
    PetLeader::Instance()->reset();
}

TEST_F(WorldMapAvatarTest, TheSkyDarkensAndTheBackLayersLagBehindTheMap) {
    // Each bound belongs to the band it opens: 409.5 still has the first colours and 410 the next,
    // and likewise 2087.9 and 2088. From 2088 up the colours stay the same however large k grows.
    const struct {
        float k;
        engine::Color3B start;
        engine::Color3B end;
    } bands[] = {
        {0, {102, 163, 253}, {193, 212, 229}},  {409.5f, {102, 163, 253}, {193, 212, 229}},
        {410, {92, 155, 246}, {167, 207, 227}}, {560, {58, 131, 226}, {96, 192, 223}},
        {1007, {58, 131, 226}, {96, 192, 223}}, {1158, {93, 145, 132}, {121, 160, 129}},
        {2087.9f, {77, 69, 88}, {120, 92, 95}}, {2088, {73, 50, 77}, {120, 75, 87}},
        {5000, {73, 50, 77}, {120, 75, 87}},
    };
    for (const auto& b : bands) {
        SCOPED_TRACE(b.k);
        const WorldMap::SkyColors colors = WorldMap::skyColorsFor(b.k);
        EXPECT_EQ(colors.start, b.start);
        EXPECT_EQ(colors.end, b.end);
    }

    ASSERT_NE(openAnswered(), nullptr);
    view()->setInnerContainerPosition(engine::Vec2(-600, 0));
    runFrames(1);
    // Each layer moves by a fraction of the map's scroll: for -600 points the mountains go to -384
    // and the clouds to -216, so the clouds lag the most.
    EXPECT_FLOAT_EQ(wm::part(map, "mountains")->getPositionX(), -600 * 0.64f);
    EXPECT_FLOAT_EQ(wm::part(map, "clouds")->getPositionX(), -600 * 0.36f);
    auto* sky = wm::part<engine::GradientLayer>(map, "sky");
    ASSERT_NE(sky, nullptr);
    // Here k is twice the offset of 600 points, which falls in the same band as the 1158 row
    // above.
    EXPECT_EQ(sky->getStartColor(), engine::Color3B(93, 145, 132));  // k = 1200
    EXPECT_EQ(sky->getEndColor(), engine::Color3B(121, 160, 129));
}
