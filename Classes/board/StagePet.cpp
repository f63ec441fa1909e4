/*
 * Runs a team pet on the board: its looks, its summon flight, the hit and death chain, and its
 * blast and trait effects. Creation copies the pet record into pet_, and later steps read hit
 * points, type and summon level from that copy. Delays are built as action sequences on the node,
 * so a step that stops all actions also cancels whatever was due to follow. The child pointers are
 * plain and the parent link keeps those nodes alive, while actions, the call-back and blast
 * effects are held by RefPtr.
 */
#include "board/StagePet.h"

#include "board/BlastEffect.h"
#include "engine/actions/ActionsComposite.h"
#include "engine/actions/ActionsInterval.h"
#include "engine/base/Log.h"
#include "engine/scene/Create.h"
#include "engine/scene/ParticleNode.h"
#include "engine/skeleton/SkeletonNode.h"
#include "ui/Shake.h"
#include "utils/PetUtils.h"

using namespace engine;

namespace {

const char* const kIdle = "idle";
const char* const kHit = "pet";

std::string skeletonJson(uint16_t id) {
    return "spinepet/" + std::to_string(id) + ".json";
}

std::string skeletonAtlas(uint16_t id) {
    return "spinepet/" + std::to_string(id) + ".atlas";
}

// Takes the pointer by reference and clears it before the removal, so the field never points at a
// node that may already be freed. A null field is left alone, which makes repeated calls harmless.
template <class T>
void dropChild(T*& child) {
    if (child == nullptr)
        return;
    T* node = child;
    child = nullptr;
    node->removeFromParentAndCleanup(true);
}

// The caller gets an unparented node, or null when the file gives no particle, and must add it to
// a parent.
ParticleNode* makeParticle(const std::string& file, const Vec2& position, float scale) {
    ParticleNode* particle = ParticleNode::create(file);
    if (particle == nullptr)
        return nullptr;
    particle->setPositionType(ParticleNode::PositionType::FREE);
    particle->setPosition(position);
    particle->setScale(scale);
    return particle;
}

// Adding and removing build the same name here, so a trait is found again by plist and serial:
// "a.plist" with serial 3 becomes "a.plist3".
std::string traitParticleName(const PetTraitPListParticle& particle) {
    return particle.plist + std::to_string(particle.serial);
}

}  // namespace

StagePet* StagePet::create(const PetMember& pet) {
    return detail::createWith<StagePet>([&pet](StagePet& p) { return p.initWithPetMember(pet); });
}

bool StagePet::initWithPetMember(const PetMember& pet) {
    pet_ = pet;
    const uint16_t id = pet_.getPetID();
    // Loaded before any child is made, because the content size read by the layout code comes from
    // this picture.
    if (!initWithFile("pets/" + std::to_string(id) + ".png"))
        return false;

    skeleton_ = SkeletonNode::createWithFiles(skeletonJson(id), skeletonAtlas(id), 0.6f);
    if (skeleton_ != nullptr) {
        skeleton_->setAnchorPoint(Vec2(-1, -1));
        skeleton_->setPosition(37, 30);
        skeleton_->setScale(0.32f);
        skeleton_->setAnimation(0, kIdle, true);
        addChild(skeleton_, 1);
    } else {
        log("StagePet::init pet:%d has no skeleton", id);
    }

    setOpacity(0);
    // Flying to the summon position scales the node to 1, which undoes this squeeze.
    setScaleX(0.4f);
    setScaleY(6.0f);

    // These values must be set before setupOnHitAction(), which reads them once to build the
    // action. Changing them later has no effect until it is called again.
    shakeDuration_ = 0.4f;
    shakeStrength_ = Vec2(10, 0);
    shakeCount_ = 6;
    tintDuration_ = 0.2f;
    tintColor_ = Color3B(255, 125, 125);
    setNextPet(nullptr);
    setupOnHitAction();

    if (PetUtils::getPetTypeElementName(pet_.getType()) != nullptr)
        setupParticleSystem();
    return true;
}

StagePet::~StagePet() = default;

// A 100 by 80 picture gives (29.75, 27.25).
Vec2 StagePet::getItemPositionOffset() {
    const Size& size = getContentSize();
    return Vec2(size.width / 2 - 20.25f, size.height / 2 - 12.75f);
}

// ------------------------------------------------------------------ hit and death

void StagePet::setupOnHitAction() {
    onHitAction_ = Spawn::create(Shake::create(shakeDuration_, shakeStrength_, true, shakeCount_),
                                 TintTo::create(tintDuration_, tintColor_));
}

void StagePet::setCallback(CallFunc* callback) {
    callback_ = callback;
}

// Stops everything running on the node, a summon flight included. White undoes the tint that a hit
// leaves behind, whether it finished or was cut short.
void StagePet::setIdle() {
    stopAllActions();
    if (skeleton_ != nullptr)
        skeleton_->setAnimation(0, kIdle, true);
    setColor(Color3B::WHITE);
}

void StagePet::setHit() {
    // A new hit cancels an unfinished one together with its pending afterHit(), so two overlapping
    // hits end in one call-back.
    stopAllActions();
    if (!onHitAction_) {
        // Without a hit action there is nothing to wait for, so the outcome is settled at once,
        // inside this call.
        afterHit();
        return;
    }
    if (skeleton_ != nullptr)
        skeleton_->setAnimation(0, kHit, true);
    // A clone is run so that the stored action stays unused and can serve the next hit. With the
    // initial values the tint ends at 0.2 s and the shake at 0.4 s, and only then does afterHit()
    // run.
    runAction(Sequence::create(static_cast<FiniteTimeAction*>(onHitAction_->clone()),
                               CallFunc::create([this] { afterHit(); })));
}

void StagePet::afterHit() {
    // Hit points are read when the effect ends, so damage has to be in the pet's own record by
    // then. On death the hit animation goes on looping, since idle is not set.
    if (pet_.currentHp <= 0) {
        setDie();
        return;
    }
    // Idle comes first because it stops all actions; the other way round it would cancel anything
    // the call-back starts on this pet.
    setIdle();
    if (callback_)
        callback_->execute();
}

void StagePet::setDie() {
    stopAllActions();
    // Swells to 1.4, settles at 1.3 and calls afterDie() after about 0.353 s.
    runAction(Sequence::create(ScaleTo::create(0.2f, 1.4f), DelayTime::create(0.003f),
                               ScaleTo::create(0.15f, 1.3f), CallFunc::create([this] { afterDie(); })));
}

void StagePet::afterDie() {
    log("StagePet::afterDie pet:%d(%d)", pet_.getPetID(), pet_.seqId);
    log("StagePet::afterDie pet:%d(%d) removeFromParentAndCleanup", pet_.getPetID(), pet_.seqId);
    // The parent may hold the last reference; the call-back runs after the removal.
    RefPtr<StagePet> keep(this);
    // The local reference keeps the call-back alive even if the field is replaced during the
    // removal.
    RefPtr<CallFunc> callback = callback_;
    removeFromParentAndCleanup(true);
    if (callback)
        callback->execute();
}

// ------------------------------------------------------------------ summons

void StagePet::flyToSummonPosition(FiniteTimeAction* then) {
    // Both parts start together and the spawn lasts as long as the longer one, so the follow-up
    // starts after 0.16 s, with full size reached at 0.14 s.
    FiniteTimeAction* flight =
        Spawn::create(MoveTo::create(0.16f, summonPosition_), ScaleTo::create(0.14f, 1.0f));
    runAction(then != nullptr ? static_cast<Action*>(Sequence::create(flight, then)) : flight);
}

void StagePet::summon(CallFunc* then) {
    // With a limit of 0 only a negative count would hide the badge.
    showMoveCountWithLimit(static_cast<short>(pet_.getMoveAtCurrentCardLevel()), false, 0);
    flyToSummonPosition(then);
}

void StagePet::summonAndChangeParent(StagePet* host) {
    // The captured reference keeps the host alive until the flight is over.
    RefPtr<StagePet> hostRef(host);
    flyToSummonPosition(CallFunc::create([this, hostRef] { changeNextPetParent(hostRef.get()); }));
}

void StagePet::changeNextPetParent(StagePet* host) {
    if (host == nullptr)
        return;
    // The host holds it as its next pet; the board's reference goes with the move.
    RefPtr<StagePet> keep(this);
    // No cleanup, because the pet is only moving to another parent and its actions should survive
    // the move.
    removeFromParentAndCleanup(false);
    const Size& size = host->getContentSize();
    // The position is now relative to the host, so half the host's size is its centre.
    setPosition(size.width / 2, size.height / 2);
    host->addChild(this, -1);
}

void StagePet::setSummonLevel(short level) {
    pet_.summonLevel = level;
    // Other levels leave both blast counters as they are.
    if (level == 2) {
        pet_.blastTotal = 2;
        pet_.currentBlast = 2;
    }
    setupParticleSystem();
}

void StagePet::setInstantBlast() {
    pet_.blastTotal = 2;
}

// ------------------------------------------------------------------ blast effects

void StagePet::setBlastArr(const std::vector<BlastEffect*>& effects) {
    // Takes a reference to each new effect and releases the old ones, without detaching the old
    // ones from their parents.
    blastArr_.assign(effects.begin(), effects.end());
}

// The returned pointers carry no reference; they stay valid while the pet's list, or another
// owner, holds the effects.
std::vector<BlastEffect*> StagePet::getBlastArr() const {
    std::vector<BlastEffect*> effects;
    effects.reserve(blastArr_.size());
    for (const auto& effect : blastArr_)
        effects.push_back(effect.get());
    return effects;
}

void StagePet::showBlastHint() {
    // Entries are used without a null check, so the list must hold real effects.
    for (const auto& effect : blastArr_)
        effect->showHint();
}

void StagePet::hideBlastHint() {
    for (const auto& effect : blastArr_)
        effect->hideHint();
}

void StagePet::clearBlastEffect() {
    for (const auto& effect : blastArr_)
        effect->removeFromParentAndCleanup(true);
}

// ------------------------------------------------------------------ particles

std::string StagePet::getAuraFile(PetType type) {
    const char* name = PetUtils::getPetTypeElementName(type);
    return name != nullptr ? std::string(name) + "pet.plist" : std::string();
}

// For an element name "x", level 3 gives "xpet5ring.plist" and other levels "xspark.plist".
std::string StagePet::getSparkFile(PetType type, short summonLevel) {
    const char* name = PetUtils::getPetTypeElementName(type);
    if (name == nullptr)
        return std::string();
    return std::string(name) + (summonLevel == 3 ? "pet5ring.plist" : "spark.plist");
}

std::string StagePet::getBlastSound(PetType type) {
    const char* name = PetUtils::getPetTypeElementName(type);
    return name != nullptr ? std::string("blast") + name + ".mp3" : std::string();
}

void StagePet::setupParticleSystem() {
    const Size& size = getContentSize();
    const PetType type = pet_.getType();

    // Old nodes are dropped before new ones are made, so calling this again at each level change
    // does not pile up effects.
    dropChild(petParticle_);
    const std::string aura = getAuraFile(type);
    if (!aura.empty()) {
        petParticle_ = makeParticle(aura, Vec2(size.width / 2, size.height / 2 - 4), 0.6f);
        if (petParticle_ != nullptr)
            addChild(petParticle_, -1);
    }

    dropChild(sparkParticle_);
    if (summonGhost_ != nullptr)
        summonGhost_->stopAllActions();
    dropChild(summonGhost_);

    // Level 2 shows the ghost in place of sparks and returns early. It does not depend on the
    // element name, so a type without an aura still gets one.
    if (pet_.summonLevel == 2) {
        const uint16_t id = pet_.getPetID();
        summonGhost_ = SkeletonNode::createWithFiles(skeletonJson(id), skeletonAtlas(id), 0.6f);
        if (summonGhost_ == nullptr)
            return;
        summonGhost_->setPosition(size.width / 2.2f, size.height / 1.8f);
        summonGhost_->setOpacity(128);
        addChild(summonGhost_, -1);
        summonGhost_->runAction(RepeatForever::create(
            Sequence::create(ScaleTo::create(0.35f, 0.35f), ScaleTo::create(0.29f, 0.29f))));
        // Runs beside the pulse. The two moves cancel out, so the ghost does not drift; one bob
        // takes 0.32 s, half of the 0.64 s pulse.
        summonGhost_->runAction(RepeatForever::create(
            Sequence::create(MoveBy::create(0.12f, Vec2(0, 1.2f)), MoveBy::create(0.2f, Vec2(0, -1.2f)))));
        return;
    }
    const std::string spark = getSparkFile(type, pet_.summonLevel);
    if (spark.empty())
        return;
    sparkParticle_ = makeParticle(spark, Vec2(size.width / 2, size.height / 2 - 5), 0.6f);
    if (sparkParticle_ != nullptr)
        addChild(sparkParticle_, 1);
}

// Covers the aura and the sparks; the summon ghost and trait particles stay.
void StagePet::clearAllParticles() {
    dropChild(petParticle_);
    dropChild(sparkParticle_);
}

void StagePet::addPetTraitParticle(const PetTraitPListParticle& particle) {
    const Size& size = getContentSize();
    ParticleNode* node = makeParticle(particle.plist, Vec2(size.width / 2, size.height / 2), 0.6f);
    if (node == nullptr)
        return;
    addChild(node, 2, traitParticleName(particle));
}

void StagePet::removePetTraitParticle(const PetTraitPListParticle& particle) {
    Node* node = getChildByName(traitParticleName(particle));
    if (node != nullptr)
        node->removeFromParentAndCleanup(true);
}
