/*
 * Builds frame animations from numbered sprite frames and keeps one reference to each in a field,
 * a colour-indexed array or a map by name. A setup method fills its entry only while that is
 * empty, and the getters, apart from the black brick's, run the setup before reading the entry.
 * The named blasts go through a private lookup, to which the public getters add a reference for
 * the caller. Clearing the stage empties the entries, so a later setup builds them again, while a
 * pointer taken without its own reference may no longer be valid.
 */
#include "board/StageAnimationCache.h"

#include <memory>

#include "board/BlastInfo.h"
#include "engine/base/Log.h"
#include "engine/base/Vector.h"
#include "engine/scene/SpriteFrameCache.h"
#include "ui/QMAnimationFactory.h"
#include "utils/PetUtils.h"

using engine::Animation;
using engine::RefPtr;

namespace {

constexpr const char* kGemsAtlas = "gems.plist";

std::unique_ptr<StageAnimationCache>& instance() {
    static std::unique_ptr<StageAnimationCache> cache;
    return cache;
}

// The sign of stepBy picks the end test: 1 to 7 by 1 counts up, 7 to 1 by -1 counts down. It must
// not be 0, since n would never advance. A count of 0 gives an animation without frames in either
// direction.
RefPtr<Animation> buildAnimation(const std::string& format, int first, int last, int stepBy) {
    engine::Vector<engine::SpriteFrame*> frames;
    auto* cache = engine::SpriteFrameCache::getInstance();
    for (int n = first; stepBy > 0 ? n <= last : n >= last; n += stepBy) {
        // A missing frame shortens the animation instead of leaving a gap: six frames last 0.498
        // s, five of them 0.415 s.
        if (engine::SpriteFrame* frame = cache->findSpriteFrame(QMAnimationFactory::frameName(format, n)))
            frames.pushBack(frame);
    }
    return RefPtr<Animation>(Animation::createWithSpriteFrames(frames, StageAnimationCache::kFrameDelay));
}

// Has to run before a gem sheet animation is built, because buildAnimation silently skips frames
// that the frame cache does not hold yet.
void loadGemsAtlas() {
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kGemsAtlas);
}

// Guards the arrays indexed by type - 1: only a type that passes gives an index from 0 to 5.
bool isColour(PetType type) {
    return type >= PetTypeRed && type <= PetTypePurple;
}

// Callers test isColour first, so the element name is asked for one of the six colours only. An
// element name "fire" would give "firejail_0%d.png", and frame 3 is then "firejail_03.png".
std::string jailFormat(PetType type) {
    return std::string(PetUtils::getPetTypeElementName(type)) + "jail_0%d.png";
}

// -1 for a name outside the six.
int iceIndex(const std::string& colour) {
    const PetType type = PetUtils::getPetTypeFromColourName(colour);
    // Red gives 0 and purple 5, the same slots that type - 1 gives in the other arrays.
    return type != PetTypeNone ? type - PetTypeRed : -1;
}

// A name used inside a frame-name format stands for itself.
std::string escaped(const std::string& name) {
    // Doubles each percent sign, so "a%b" becomes "a%%b". Otherwise a percent sign in the name
    // would be read as a directive and take the frame number meant for the real one.
    std::string out;
    for (char c : name) {
        out += c;
        if (c == '%')
            out += '%';
    }
    return out;
}

}  // namespace

StageAnimationCache* StageAnimationCache::getInstance() {
    // The constructor is private, so the object is made with new here; std::make_unique could not
    // reach it.
    if (!instance())
        instance().reset(new StageAnimationCache());
    return instance().get();
}

void StageAnimationCache::resetInstance() {
    // Destroys the cache with all its references, so pointers from an earlier getInstance must not
    // be used afterwards.
    instance().reset();
}

RefPtr<Animation> StageAnimationCache::createAnimation1(const std::string& format, int count) {
    return buildAnimation(format, 0, count - 1, 1);
}

RefPtr<Animation> StageAnimationCache::createAnimation2(const std::string& format, int count) {
    return buildAnimation(format, 1, count, 1);
}

RefPtr<Animation> StageAnimationCache::createAnimation2Reverse(const std::string& format, int count) {
    return buildAnimation(format, count, 1, -1);
}

// ------------------------------------------------------------------ fixed entries

void StageAnimationCache::setupGemMatchAnimation() {
    if (gemMatch_)
        return;
    loadGemsAtlas();
    gemMatch_ = createAnimation2("gemmatch0%d.png", 6);
}

Animation* StageAnimationCache::getGemMatchAnimation() {
    setupGemMatchAnimation();
    return gemMatch_.get();
}

void StageAnimationCache::setupCursorAnimation() {
    if (cursor_)
        return;
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("cursor.plist");
    // "%02d" pads to two digits, from "gemcursor01.png" to "gemcursor22.png". The formats with a
    // fixed "0%d" get the same width only for numbers up to 9, which their counts stay below.
    cursor_ = createAnimation2("gemcursor%02d.png", 22);
}

Animation* StageAnimationCache::getCursorAnimation() {
    setupCursorAnimation();
    return cursor_.get();
}

void StageAnimationCache::setupUnjailAnimation(PetType type) {
    // The colour test must stand first: it stops the evaluation before type - 1 can index outside
    // the array.
    if (!isColour(type) || unjail_[type - 1])
        return;
    loadGemsAtlas();
    unjail_[type - 1] = createAnimation2(jailFormat(type), 7);
}

Animation* StageAnimationCache::getUnjailAnimation(PetType type) {
    // The setup returns silently for a type outside the six, so the getter tests again before it
    // indexes the array itself.
    if (!isColour(type))
        return nullptr;
    setupUnjailAnimation(type);
    return unjail_[type - 1].get();
}

void StageAnimationCache::setupMakeJailAnimation(PetType type) {
    if (!isColour(type) || makeJail_[type - 1])
        return;
    loadGemsAtlas();
    // Uses the same seven frames as the unjail animation, played from 7 down to 1, so the jail
    // forms the way it otherwise breaks.
    makeJail_[type - 1] = createAnimation2Reverse(jailFormat(type), 7);
}

Animation* StageAnimationCache::getMakeJailAnimation(PetType type) {
    if (!isColour(type))
        return nullptr;
    setupMakeJailAnimation(type);
    return makeJail_[type - 1].get();
}

void StageAnimationCache::setupIceBreakAnimation(const std::string& colour) {
    const int index = iceIndex(colour);
    if (index < 0 || iceBreak_[index])
        return;
    loadGemsAtlas();
    // Counts down from 7 to 1, for example from "icered_07.png" to "icered_01.png".
    iceBreak_[index] = createAnimation2Reverse("ice" + escaped(colour) + "_0%d.png", 7);
}

Animation* StageAnimationCache::getIceBreakAnimation(const std::string& colour) {
    const int index = iceIndex(colour);
    if (index < 0)
        return nullptr;
    setupIceBreakAnimation(colour);
    return iceBreak_[index].get();
}

void StageAnimationCache::setupBrickBreakAnimation() {
    if (brickBreak_)
        return;
    loadGemsAtlas();
    brickBreak_ = createAnimation2("brick_0%d.png", 7);
}

Animation* StageAnimationCache::getBrickBreakAnimation() {
    setupBrickBreakAnimation();
    return brickBreak_.get();
}

void StageAnimationCache::setupBlackBrickBreakAnimation() {
    if (blackBrickBreak_)
        return;
    loadGemsAtlas();
    blackBrickBreak_ = createAnimation1("brickBanim_black0%d.png", 5);
}

Animation* StageAnimationCache::getBlackBrickBreakAnimation() {
    // Reads the entry without building it, so setupBlackBrickBreakAnimation has to run first, and
    // again after clearStageAction.
    return blackBrickBreak_.get();
}

void StageAnimationCache::setupSnowballBreakAnimation() {
    if (snowballBreak_)
        return;
    loadGemsAtlas();
    snowballBreak_ = createAnimation2("snowball_0%d.png", 7);
}

Animation* StageAnimationCache::getSnowballBreakAnimation() {
    setupSnowballBreakAnimation();
    return snowballBreak_.get();
}

void StageAnimationCache::setupSludgeBreakAnimation() {
    // Loads no atlas, so the sludge frames must already be in the frame cache. If they are not, an
    // animation without frames is kept until the stage is cleared.
    if (!sludgeBreak_)
        sludgeBreak_ = createAnimation2("sludge_0%d.png", 8);
}

Animation* StageAnimationCache::getSludgeBreakAnimation() {
    setupSludgeBreakAnimation();
    return sludgeBreak_.get();
}

void StageAnimationCache::setupDarkSludgeBreakAnimation() {
    if (!darkSludgeBreak_)
        darkSludgeBreak_ = createAnimation2("darksludge_0%d.png", 8);
}

Animation* StageAnimationCache::getDarkSludgeBreakAnimation() {
    setupDarkSludgeBreakAnimation();
    return darkSludgeBreak_.get();
}

void StageAnimationCache::setupBlastAnimation(PetType type) {
    if (!isColour(type) || typeBlast_[type - 1])
        return;
    // The order must follow PetType from red to purple, since type - 1 picks the name: green is 4,
    // so it takes index 3, "Grass_%d.png", and has 11 frames where the others have 12.
    static const char* const formats[] = {"Fire_%d.png",  "Earth_%d.png", "Light_%d.png",
                                          "Grass_%d.png", "Water_%d.png", "Magic_%d.png"};
    typeBlast_[type - 1] = createAnimation2(formats[type - 1], type == PetTypeGreen ? 11 : 12);
}

void StageAnimationCache::setupCollisionAnimation() {
    if (!collision_)
        collision_ = createAnimation2("collisionspark%d.png", 10);
}

Animation* StageAnimationCache::getCollisionAnimation() {
    setupCollisionAnimation();
    return collision_.get();
}

// ------------------------------------------------------------------ named blasts

void StageAnimationCache::setupEnemyBlastAnimation(const std::string& name) {
    engine::log("StageAnimationCache::setupEnemyBlastAnimation animsName:%s", name.c_str());
    if (enemyBlasts_.count(name)) {
        engine::log("StageAnimationCache::setupEnemyBlastAnimation animsName:%s already exist", name.c_str());
        return;
    }
    engine::log("StageAnimationCache::setupEnemyBlastAnimation animsName:%s create animation", name.c_str());
    // A name "bat" gives "bat1.png" to "bat8.png". A name without matching frames is stored too,
    // so it is not looked up in the frame cache again until the map is cleared.
    enemyBlasts_[name] = createAnimation2(escaped(name) + "%d.png", 8);
}

Animation* StageAnimationCache::enemyBlast(const std::string& name) {
    // An empty name would turn into the format "%d.png" and leave a useless entry under the empty
    // key.
    if (name.empty())
        return nullptr;
    if (!enemyBlasts_.count(name))
        setupEnemyBlastAnimation(name);
    return enemyBlasts_[name].get();
}

Animation* StageAnimationCache::getEnemyBlastAnimationByName(const std::string& name) {
    Animation* animation = enemyBlast(name);
    // The extra reference keeps the animation alive for the caller even if clearStageAction drops
    // the cache's own.
    if (animation)
        animation->retain();
    return animation;
}

Animation* StageAnimationCache::getEnemyBlastAnimation(const EnemyBlastInfo& info) {
    return getEnemyBlastAnimationByName(info.enemy.getEnemyMasterMember().Atkanim);
}

float StageAnimationCache::getEnemyBlastAnimationDuration(const EnemyBlastInfo& info) {
    // Goes through the private lookup, because the public getter would add a reference that nobody
    // here releases. Asking for the duration also builds the entry; all eight frames give 0.664 s.
    const Animation* animation = enemyBlast(info.enemy.getEnemyMasterMember().Atkanim);
    return animation ? animation->getDuration() : 0;
}

Animation* StageAnimationCache::getEnemyIceBlastAnimation(const EnemyBlastInfo&, const std::string& colour) {
    // The format becomes "icered_0%d.png" for "red", the same frame names as the ice break, but
    // counted up from 1 to 8 and kept among the enemy blasts.
    return getEnemyBlastAnimationByName("ice" + colour + "_0");
}

void StageAnimationCache::setupPetBlastAnimation(const std::string& name) {
    engine::log("StageAnimationCache::setupPetBlastAnimation animsName:%s", name.c_str());
    if (petBlasts_.count(name)) {
        engine::log("StageAnimationCache::setupPetBlastAnimation animsName:%s already exist", name.c_str());
        return;
    }
    engine::log("StageAnimationCache::setupPetBlastAnimation animsName:%s create animation", name.c_str());
    // Pet blasts have 12 frames, 0.996 s when complete, against 8 for enemies. The separate maps
    // let a pet and an enemy share a name without sharing the animation.
    petBlasts_[name] = createAnimation2(escaped(name) + "%d.png", 12);
}

Animation* StageAnimationCache::petBlast(const std::string& name) {
    if (name.empty())
        return nullptr;
    if (!petBlasts_.count(name))
        setupPetBlastAnimation(name);
    return petBlasts_[name].get();
}

Animation* StageAnimationCache::getPetBlastAnimationByName(const std::string& name) {
    Animation* animation = petBlast(name);
    if (animation)
        animation->retain();
    return animation;
}

Animation* StageAnimationCache::getPetBlastAnimation(const PetBlastInfo& info) {
    return getPetBlastAnimationByName(info.pet.master.Atkanim);
}

float StageAnimationCache::getPetBlastAnimationDuration(const PetBlastInfo& info) {
    const Animation* animation = petBlast(info.pet.master.Atkanim);
    return animation ? animation->getDuration() : 0;
}

// ------------------------------------------------------------------ unburn particle

void StageAnimationCache::setupUnburntAnim() {
    // Stands before the test, so the atlas is requested on each call, even when the particle
    // already exists.
    loadGemsAtlas();
    if (unburnt_)
        return;
    unburnt_ = engine::ParticleNode::create("burntgembreak.plist");
    // A failed creation leaves the entry null, so the next call tries again.
    if (!unburnt_)
        return;
    // With FREE, particles already emitted stay where they are when the node moves.
    unburnt_->setPositionType(engine::ParticleNode::PositionType::FREE);
    unburnt_->setScale(0.6f);
}

engine::ParticleNode* StageAnimationCache::getUnburntAnimation() {
    // Each call hands out the same node, and a node has one parent at a time, so it must leave its
    // old parent before it is added to another.
    setupUnburntAnim();
    return unburnt_.get();
}

void StageAnimationCache::clearStageAction() {
    // The list holds addresses, so reset acts on the members themselves and not on copies of the
    // references.
    for (RefPtr<Animation>* entry : {&gemMatch_, &cursor_, &brickBreak_, &blackBrickBreak_, &snowballBreak_,
                                     &sludgeBreak_, &darkSludgeBreak_, &collision_})
        entry->reset();
    for (int i = 0; i < kColours; ++i) {
        unjail_[i].reset();
        makeJail_[i].reset();
        typeBlast_[i].reset();
        iceBreak_[i].reset();
    }
    // Only the cache's references go; a blast that a caller has retained lives on until that
    // caller releases it.
    enemyBlasts_.clear();
    petBlasts_.clear();
}
