// The world map's avatar: its walk (a scroll of the map under it), its turns and animation, the
// leader pet that follows it, and the parallax sky, mountains and clouds behind the map.
#include <cmath>
#include <cstdio>

#include "PlayerInfo.h"
#include "data/PetLeader.h"
#include "data/PetMember.h"
#include "data/WorldObject.h"
#include "data/WorldObjectContainer.h"
#include "engine/actions/actions.h"
#include "engine/base/Log.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Animation.h"
#include "engine/scene/GradientLayer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/ui/Layout.h"
#include "ui/ButtonQM.h"
#include "ui/NodeUtils.h"
#include "ui/Popup.h"
#include "ui/ScrollViewQM.h"
#include "utils/SemaphoreSTManager.h"
#include "worldmap/AvatarInfo.h"
#include "worldmap/TowerMap.h"
#include "worldmap/WorldMap.h"

using namespace UiKit;

namespace {

// The size of the pet on both axes. setAvatarFaceRight changes only the sign of the x scale to
// mirror it.
constexpr float kPetScale = 0.25f;
constexpr float kPetY = 20;
// Share of the map's movement used for each background layer. It is applied twice when the layers
// scroll, so the smaller cloud factor makes the clouds move more slowly and look farther away than
// the mountains.
constexpr float kMountainFactor = 0.8f;
constexpr float kCloudFactor = 0.6f;

// Pet 12 with "json" gives "spinepet/12.json". The buffer holds the longest int together with
// either extension used here.
std::string spineFile(int petId, const char* extension) {
    char name[48];
    std::snprintf(name, sizeof name, "spinepet/%d.%s", petId, extension);
    return name;
}

// One step of the sky's colouring: the colours apply from this k, inclusive, up to the start of
// the next band.
struct SkyBand {
    float from;
    WorldMap::SkyColors colors;
};

// Must stay in ascending order of the first number, because skyColorsFor keeps the last band that
// matches.
const SkyBand kSkyBands[] = {
    {410, {{92, 155, 246}, {167, 207, 227}}},  {460, {{80, 146, 240}, {144, 203, 227}}},
    {510, {{70, 139, 233}, {119, 198, 225}}},  {560, {{58, 131, 226}, {96, 192, 223}}},
    {1008, {{69, 137, 204}, {102, 185, 200}}}, {1058, {{76, 139, 180}, {108, 177, 177}}},
    {1108, {{85, 142, 156}, {114, 168, 153}}}, {1158, {{93, 145, 132}, {121, 160, 129}}},
    {1888, {{89, 126, 121}, {121, 143, 121}}}, {1938, {{85, 107, 110}, {121, 126, 112}}},
    {1988, {{81, 88, 99}, {120, 109, 104}}},   {2038, {{77, 69, 88}, {120, 92, 95}}},
    {2088, {{73, 50, 77}, {120, 75, 87}}},
};

}  // namespace

WorldMap::SkyColors WorldMap::skyColorsFor(float k) {
    // These colours hold below the first band. For k = 300 they are returned as they are; k = 600
    // passes the starts up to 560 and takes that band; k = 1008 already takes the band starting
    // there.
    SkyColors colors{{102, 163, 253}, {193, 212, 229}};
    for (const SkyBand& band : kSkyBands) {
        if (k >= band.from)
            colors = band.colors;
    }
    return colors;
}

float WorldMap::walkStep(float current, float target) {
    const float d = target - current;
    // The last step returns the target itself and not a sum, so update can test for arrival with
    // an exact comparison. A walk from 0 to 25 goes 10, 20, 25. The step is per call and does not
    // depend on the elapsed time.
    if (std::fabs(d) <= kWalkStep)
        return target;
    return d > 0 ? current + kWalkStep : current - kWalkStep;
}

void WorldMap::initPlayer() {
    // The method can run again on a live map, so the old avatar is taken apart first.
    if (avatar_) {
        if (walkAnimation_)
            avatar_->stopAction(walkAnimation_.get());
        walkAnimation_.reset();
        // The pet is a child of the old avatar and is held by a plain pointer, so it must be
        // forgotten before the avatar is released.
        pet_ = nullptr;
        if (avatarButton_)
            avatarButton_->removeFromParent();
        avatarButton_.reset();
        avatar_->removeFromParent();
        avatar_.reset();
        // The new sprite has no animation running. With the flag cleared, updateAvatarAnimation
        // starts one if the map is moving.
        walking_ = false;
    }
    const int number = PlayerInfo::getInstance()->getAvatar();
    avatar_ = WrapRetained(frameSprite(AvatarInfo::frameName(number)), false);
    // Without a picture there is no button and no pet. The other avatar methods check for the
    // empty avatar_ and do nothing, and getWorldObjScrollLocation returns zero.
    if (!avatar_) {
        engine::log("WorldMap::initPlayer Error: no frame for avatar %d", number);
        return;
    }
    avatar_->setName("avatar");
    const engine::Size win = winSize();
    const engine::Size size = avatar_->getContentSize();
    // The avatar stands at the middle of the window and the map scrolls under it.
    // getWorldObjScrollLocation relies on this x being half the visible width.
    avatar_->setPosition(win.width * 0.5f, 3.24f * size.height);
    addChild(avatar_.get(), kAvatarZ);

    avatarButton_ = ButtonQM::Create();
    if (avatarButton_) {
        avatarButton_->setName("avatarBtn");
        avatarButton_->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        avatarButton_->ignoreContentAdaptWithSize(false);
        // The tap area covers the middle half of the picture in each direction, so touches near
        // its edges do not count as the avatar.
        avatarButton_->setContentSize(engine::Size(size.width * 0.5f, size.height * 0.5f));
        avatarButton_->setPosition(engine::Vec2(size.width * 0.5f, size.height * 0.5f));
        avatarButton_->setSwallowTouches(false);
        avatarButton_->addClickEventListener([this](engine::Ref*) { onAvatarSelected(); });
        avatarButton_->setEnabled(enabled_);
        avatar_->addChild(avatarButton_.get(), 10);
    }

    engine::Vector<engine::SpriteFrame*> frames;
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    // Four frames of 0.083 s make a loop of about a third of a second. A frame missing from the
    // cache is left out and shortens the loop; with none at all walkAnimation_ stays empty and the
    // avatar slides without stepping.
    for (const char* suffix : {"b", "", "c", ""}) {
        if (engine::SpriteFrame* frame = cache->getSpriteFrameByName(AvatarInfo::frameName(number, suffix)))
            frames.pushBack(frame);
    }
    if (!frames.empty()) {
        walkAnimation_ = engine::RepeatForever::create(
            engine::Animate::create(engine::Animation::createWithSpriteFrames(frames, 0.083f)));
    }

    const std::shared_ptr<PetMember> leader = PetLeader::Instance()->GetLeader();
    // Without a valid leader pet_ stays null, which the later code allows for.
    if (leader && leader->isValid()) {
        const int id = leader->getPetID();
        pet_ = engine::SkeletonNode::createWithFiles(spineFile(id, "json"), spineFile(id, "atlas"), 0.6f);
        if (pet_ != nullptr) {
            pet_->setName("leaderPet");
            pet_->setPositionY(kPetY);
            pet_->setAnimation(0, "idle", true);
            pet_->setScale(kPetScale);
            avatar_->addChild(pet_);
        }
    }

    current_.x = _ScrollPositionPosX;
    previous_.y = _ScrollPositionPosY;
    // Called once the pet exists, because the facing also decides the pet's side and mirroring.
    setAvatarFaceRight(_IsAvatarFaceRight);
}

// Changes only what is shown; _IsAvatarFaceRight is left to the caller. Flipping the sprite does
// not move its children, so the pet is moved by hand.
void WorldMap::setAvatarFaceRight(bool right) {
    if (!avatar_)
        return;
    avatar_->setFlippedX(!right);
    if (pet_ == nullptr)
        return;
    // The pet stays behind the avatar's back: at the left edge when the avatar faces right, at the
    // right edge when it faces left.
    pet_->setPositionX(right ? 0 : avatar_->getContentSize().width);
    pet_->setScaleX(right ? -kPetScale : kPetScale);
}

engine::Vec2 WorldMap::readOffset() const {
    const ScrollViewQM* view = towerMap_ != nullptr ? towerMap_->getScrollView() : nullptr;
    if (view == nullptr)
        return engine::Vec2::ZERO;
    const engine::Vec2 inner = view->getInnerContainerPosition();
    return engine::Vec2(-inner.x, -inner.y);
}

void WorldMap::setOffset(const engine::Vec2& offset) {
    if (ScrollViewQM* view = towerMap_ != nullptr ? towerMap_->getScrollView() : nullptr)
        view->setInnerContainerPosition(engine::Vec2(-offset.x, -offset.y));
}

// Gives the offset that brings the landmark under the avatar, held within the ends of the map.
// With the avatar at 320 and a map 2000 wide, a landmark at 1000 gives 680, one at 200 gives 0,
// and one at 1900 gives 2000 - 640 = 1360. Near the ends the avatar therefore stops short of the
// landmark.
engine::Vec2 WorldMap::getWorldObjScrollLocation(const WorldObject* landmark) const {
    if (landmark == nullptr || !avatar_)
        return engine::Vec2::ZERO;
    const float avatarX = avatar_->getPositionX();
    const ScrollViewQM* view = towerMap_ != nullptr ? towerMap_->getScrollView() : nullptr;
    const float innerWidth = view != nullptr ? view->getInnerContainerSize().width : 0;
    if (landmark->x < avatarX)
        return engine::Vec2::ZERO;
    if (landmark->x > innerWidth - avatarX)
        return engine::Vec2(innerWidth - 2 * avatarX, 0);
    return engine::Vec2(landmark->x - avatarX, 0);
}

void WorldMap::setupAvatarLocation() {
    if (!avatar_)
        return;
    if (_IsFirstCreate) {
        WorldObjectContainer* landmarks = WorldObjectContainer::Instance();
        const std::string kept = engine::KeyValueStore::getInstance()->getStringForKey(kLastVisitedKey);
        // The kept value is tried first as a landmark key, then as a display name, and if neither
        // matches the first landmark is used.
        WorldObject* start = kept.empty() ? nullptr : landmarks->getWorldObject(kept);
        // The arena is kept by its display name.
        for (auto it = landmarks->getWorldObjects().begin();
             start == nullptr && !kept.empty() && it != landmarks->getWorldObjects().end(); ++it) {
            if (it->second->landMarkName == kept)
                start = it->second.get();
        }
        if (start == nullptr)
            start = landmarks->getWorldObject(kFirstLandmark);
        // If even the first landmark is missing, the offset is zero and the map opens at its left
        // end.
        setOffset(getWorldObjScrollLocation(start));
        return;
    }
    if (ScrollViewQM* view = towerMap_ != nullptr ? towerMap_->getScrollView() : nullptr) {
        // Only x is restored; the view keeps the y it already has.
        const float y = view->getInnerContainerPosition().y;
        view->setInnerContainerPosition(engine::Vec2(-_ScrollPositionPosX, y));
    }
}

void WorldMap::setAvatarMovingTargetWorldObject(WorldObject* landmark) {
    if (landmark == nullptr)
        return;
    // A walk that replaces a running one reuses its block, so there is a single block to remove on
    // arrival.
    if (walkBlock_ == nullptr) {
        walkBlock_ = createBlockingLayout();
        if (walkBlock_ != nullptr) {
            walkBlock_->setName("walkBlock");
            addChild(walkBlock_, kWalkBlockZ);
        }
    }
    walkTarget_ = landmark;
    // Worked out once, at the start of the walk. Nothing moves here: update takes the steps, and a
    // landmark that is already reached still sends its arrival signal on the next update.
    walkTargetOffset_ = std::make_shared<engine::Vec2>(getWorldObjScrollLocation(landmark));
}

// Each frame lets go of a popup that closed itself, takes one step of a running walk, keeps the
// offset, and then brings the avatar and the background in line with the new offset.
void WorldMap::update(float) {
    // A popup's own touch outside it closes it before the map hears the touch; the map lets go of it
    // the same way a touch on the map would.
    if (popup_ && popup_->getParent() == nullptr) {
        popup_.reset();
        setEnabled(true);
    }
    if (towerMap_ == nullptr || !towerMap_->getScrollContent() || towerMap_->getScrollView() == nullptr)
        return;
    const engine::Vec2 now = readOffset();
    if (walkTarget_ != nullptr && walkTargetOffset_) {
        const float target = walkTargetOffset_->x;
        const float x = walkStep(now.x, target);
        keepPosition(x, now.y);
        setOffset(engine::Vec2(x, now.y));
        if (x == target) {
            // Cleared before the signal, because a step woken by it may set a new target, which
            // clearing afterwards would wipe out.
            walkTarget_ = nullptr;
            walkTargetOffset_.reset();
            // The block goes first: a step woken by the arrival may start the next walk.
            if (walkBlock_ != nullptr) {
                walkBlock_->removeFromParent();
                walkBlock_ = nullptr;
            }
            SemaphoreSTManager::Instance()->signal(glimmerChange_ ? kArrivedGlimmerSignal : kArrivedSignal,
                                                   true, true);
        }
    } else {
        // No walk is running, so any movement comes from the scroll view itself; the offset is
        // kept for the next scene all the same.
        keepPosition(now.x, now.y);
    }
    // Shifted after the offset has been set, so the difference between the two is the movement
    // since the last frame. updateAvatarAnimation reads its direction from that.
    previous_ = current_;
    current_ = readOffset();
    updateAvatarAnimation();
    updateBgObjectLocation();
}

bool WorldMap::isJustLoggedOut() {
    return engine::KeyValueStore::getInstance()->getBoolForKey(kJustLogoutKey, false);
}

void WorldMap::keepPosition(float x, float y) {
    // The flag is read on each call, so a logout during the map's life stops the keeping from the
    // next frame on.
    if (isJustLoggedOut())
        return;
    _ScrollPositionPosX = x;
    _ScrollPositionPosY = y;
}

void WorldMap::updateAvatarAnimation() {
    if (!avatar_)
        return;
    // Only x decides the facing. With an equal x the avatar keeps its side, so a purely vertical
    // movement animates it without turning it.
    if (current_.x < previous_.x && _IsAvatarFaceRight) {
        _IsAvatarFaceRight = false;
        setAvatarFaceRight(false);
    } else if (current_.x > previous_.x && !_IsAvatarFaceRight) {
        _IsAvatarFaceRight = true;
        setAvatarFaceRight(true);
    }
    const bool moving = current_.x != previous_.x || current_.y != previous_.y;
    // The animation is touched only when movement starts or stops. Otherwise the same action would
    // be run again, and the pet's animation restarted, on each frame of a walk.
    if (moving == walking_)
        return;
    if (moving) {
        if (walkAnimation_)
            avatar_->runAction(walkAnimation_.get());
        if (pet_ != nullptr) {
            pet_->setPositionY(kPetY);
            pet_->setAnimation(0, "pet", true);
        }
    } else {
        if (walkAnimation_)
            avatar_->stopAction(walkAnimation_.get());
        // Stopping the action leaves whichever step frame was showing, so the standing picture is
        // put back.
        avatar_->setSpriteFrame(AvatarInfo::frameName(PlayerInfo::getInstance()->getAvatar()));
        if (pet_ != nullptr) {
            pet_->setPositionY(kPetY);
            pet_->setAnimation(0, "idle", true);
        }
    }
    walking_ = moving;
}

void WorldMap::tranformBgObjectXPosition(engine::Node* node, float a, float factor) {
    if (node == nullptr || towerMap_ == nullptr || towerMap_->getScrollView() == nullptr)
        return;
    const float contentWidth =
        towerMap_->getScrollContent() ? towerMap_->getScrollContent()->getContentSize().width : 0;
    const float viewWidth = towerMap_->getScrollView()->getContentSize().width;
    // Spreads the pictures along their layer, with a as the relative place. For content 2000 wide,
    // a view of 640, factor 0.8 and a = 0.32 the x is (2000 - 320) * 0.8 * 0.32, about 430.
    node->setPositionX((contentWidth - viewWidth * 0.5f) * factor * a);
}

// Needs the tower map's scroll view to exist already; without it the pictures are added but not
// spread out.
void WorldMap::drawBgObjects() {
    const engine::Size win = winSize();
    // These colours are provisional: updateBgObjectLocation sets the ones for the current offset
    // at the end of init.
    sky_ = WrapRetained(
        engine::GradientLayer::create(engine::Color4B(108, 212, 255, 255), engine::Color4B(0, 97, 230, 255)),
        false);
    if (sky_) {
        sky_->setName("sky");
        // The sky fills the window from 60 above its middle to the top. In a window 960 high it
        // starts at 540 and is 420 high.
        sky_->setContentSize(engine::Size(win.width, win.height * 0.5f - 60));
        sky_->setPosition(0, win.height * 0.5f + 60);
        addChild(sky_.get(), kSkyZ);
    }
    mountains_ = WrapRetained<engine::Node>(engine::ui::Layout::create(), false);
    clouds_ = WrapRetained<engine::Node>(engine::ui::Layout::create(), false);
    // If either layer could not be made, no pictures are drawn, but the sky stays.
    if (!mountains_ || !clouds_)
        return;
    mountains_->setName("mountains");
    mountains_->setPosition(0, 435);
    addChild(mountains_.get(), kMountainZ);
    clouds_->setName("clouds");
    clouds_->setPosition(0, 470);
    addChild(clouds_.get(), kCloudZ);

    // The y and z values apply inside the picture's own layer. Mountains always cover clouds,
    // whatever z is given here, because the layers themselves are ordered by kMountainZ and
    // kCloudZ.
    const struct {
        const char* frame;
        bool mountain;
        float a;
        float y;
        int z;
    } pictures[] = {
        {"bg_mountain1.png", true, 0.32f, 0, 2}, {"bg_mountain2.png", true, 0.9f, 5, 2},
        {"bg_cloud1.png", false, 0.32f, 0, 5},   {"bg_cloud2.png", false, 0.53f, -20, 3},
        {"bg_cloud3.png", false, 0.6f, -30, 2},  {"bg_cloud4.png", false, 0.85f, 82, 2},
    };
    for (const auto& picture : pictures) {
        engine::Sprite* sprite = frameSprite(picture.frame);
        if (sprite == nullptr)
            continue;
        sprite->setName(picture.frame);
        sprite->setPositionY(picture.y);
        tranformBgObjectXPosition(sprite, picture.a, picture.mountain ? kMountainFactor : kCloudFactor);
        (picture.mountain ? mountains_ : clouds_)->addChild(sprite, picture.z);
    }
}

void WorldMap::updateBgObjectLocation() {
    const ScrollViewQM* view = towerMap_ != nullptr ? towerMap_->getScrollView() : nullptr;
    if (view == nullptr)
        return;
    const float x = view->getInnerContainerPosition().x;
    // The squared factor gives 0.64 of the map's movement for the mountains and 0.36 for the
    // clouds. With the map at x = -500 they stand at -320 and -180.
    if (mountains_)
        mountains_->setPositionX(x * kMountainFactor * kMountainFactor);
    if (clouds_)
        clouds_->setPositionX(x * kCloudFactor * kCloudFactor);
    if (sky_) {
        // The inner x falls as the map scrolls right, so k grows. At x = -500 k is 1000 and the
        // sky still has the band from 560; at -504 it reaches the band from 1008.
        const SkyColors colors = skyColorsFor(-2 * x);
        sky_->setStartColor(colors.start);
        sky_->setEndColor(colors.end);
    }
}
