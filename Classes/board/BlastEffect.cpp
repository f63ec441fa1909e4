/*
 * Plays one cell of a blast pattern as timed actions on child sprites, each kept in a slot pointer
 * that is null while the slot is empty. A play method checks the grid position, fills its slot
 * through a setup method and runs a sequence on that child, which ends in the matching cleanup.
 * Reports go to the delegate with the grid position held at the moment they fire, so position and
 * delegate have to be set before playing. Pet and enemy blasts share animNode_ but need different
 * cleanups, because the pet's also lowers the blast count.
 */
#include "board/BlastEffect.h"

#include <cmath>

#include "board/CellsProcessController.h"
#include "board/GridCellNode.h"
#include "board/StageAnimationCache.h"
#include "engine/actions/ActionsComposite.h"
#include "engine/actions/ActionsInstant.h"
#include "engine/actions/ActionsInterval.h"
#include "engine/actions/Animate.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/ParticleNode.h"
#include "engine/scene/SpriteFrameCache.h"
#include "utils/PetUtils.h"

using namespace engine;

namespace {

// One board cell in points; a thrown piece crosses one cell diagonal in kCellFlightTime.
constexpr float kCellWidth = 35;
constexpr float kCellHeight = 38;
constexpr float kCellFlightTime = 0.075f;
// Enemy attacks start this long after their pattern's delay.
constexpr float kEnemyAttackWait = 0.3f;
const char* const kDefaultEnemyAttack = "enemyatk_slam";

// Board positions of two cells differ by this vector per cell of offset (x to the right, y down the
// board, which is down the screen).
Vec2 boardVector(int cellsX, int cellsY) {
    // An offset of (2, 1), two cells right and one down, gives (70, -38); y changes sign because
    // screen y grows upwards.
    return Vec2(cellsX * kCellWidth, -cellsY * kCellHeight);
}

// Plays the animation, or nothing when there is none (the sequence keeps its timing and call-backs).
FiniteTimeAction* animateOrNothing(Animation* animation) {
    if (animation == nullptr)
        return DelayTime::create(0);
    return Animate::create(animation);
}

}  // namespace

BlastEffect* BlastEffect::create(const Blast& blast, BlastHintType hintType) {
    return makeRef<BlastEffect>(blast, hintType);
}

bool BlastEffect::init(const Blast& blast, BlastHintType hintType) {
    // Loaded before setupHint(), which looks up the underlay's frame by name.
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("gems.plist");
    if (!Sprite::init())
        return false;
    setupHint(hintType);
    // The underlay gives the effect its content size, from which makeChildNode() and addDust()
    // place their nodes. Without an underlay the size stays as Sprite::init() left it.
    if (hint_ != nullptr)
        setContentSize(hint_->getContentSize());
    blast_ = blast;
    return true;
}

BlastEffect::~BlastEffect() = default;

Color3B BlastEffect::getHintColor(BlastHintType hintType) {
    switch (hintType) {
        case BlastHintConvert:
            return Color3B(157, 157, 157);
        case BlastHintRed:
            return Color3B(255, 32, 0);
        case BlastHintOrange:
            return Color3B(255, 180, 0);
        case BlastHintYellow:
            return Color3B(255, 239, 0);
        case BlastHintGreen:
            return Color3B(48, 255, 0);
        case BlastHintBlue:
            return Color3B(0, 150, 255);
        case BlastHintPurple:
            return Color3B(192, 0, 255);
        // Catches BlastHintDefault as well as values outside the enum.
        default:
            return Color3B(255, 244, 64);
    }
}

Vec2 BlastEffect::getItemPositionOffset() {
    return GridItem::getItemPositionOffset() + Vec2(1, 7);
}

// ------------------------------------------------------------------ hint

void BlastEffect::setupHint(BlastHintType hintType) {
    // A repeated call replaces the old underlay; on the first call the slot is null and nothing is
    // removed.
    removeChildNode(hint_);
    hint_ = Sprite::createWithSpriteFrameName("blastunderlay.png");
    if (hint_ == nullptr) {
        // The blast still works; only its area cannot be shown.
        log("BlastEffect::setupHint() no frame blastunderlay.png");
        return;
    }
    hint_->setColor(getHintColor(hintType));
    const Size& size = hint_->getContentSize();
    // Uses the underlay's own size because init() copies it to the effect only after this method
    // returns.
    hint_->setPosition(size.width / 2, size.height / 2);
    // Starts invisible, so after replacing an underlay showHint() has to be called again.
    hint_->setOpacity(0);
    addChild(hint_);
}

void BlastEffect::showHint() {
    if (hint_ == nullptr)
        return;
    // Drops a wait still running, so a second call starts the delay afresh. With a Delay of 0.6
    // the underlay appears after 0.1 s, at once rather than gradually, as the fade lasts 0 s.
    hint_->stopAllActions();
    hint_->runAction(Sequence::create(DelayTime::create(blast_.Delay / 6), FadeIn::create(0)));
}

void BlastEffect::hideHint() {
    if (hint_ == nullptr)
        return;
    // Without this a FadeIn still waiting from showHint() would bring the underlay back after it
    // was hidden.
    hint_->stopAllActions();
    hint_->setOpacity(0);
}

// ------------------------------------------------------------------ pet blast

void BlastEffect::petBlast(const PetBlastInfo& info) {
    // Leaves before animNode_ exists, so an effect off the board neither reports nor touches the
    // blast count.
    if (!gridPos_.isValid()) {
        log("BlastEffect::petBlast() invalid grid position x:%d, y:%d", gridPos_.x, gridPos_.y);
        return;
    }
    setupAnimNode();
    Animation* animation = StageAnimationCache::getInstance()->getPetBlastAnimation(info);
    // The report fires as the animation starts, not when it ends. Spawn lasts as long as its
    // longest part, so the cleanup after it waits for the animation; with no animation, report and
    // cleanup both follow right after the delay. The lambda copies info because it runs after this
    // call has returned.
    FiniteTimeAction* play =
        Spawn::create(animateOrNothing(animation), CallFunc::create([this, info] { reportPet(info); }));
    // The reference is given up only once the Animate action has been built from the animation.
    if (animation != nullptr)
        animation->release();
    animNode_->runAction(Sequence::create(DelayTime::create(blast_.Delay), play,
                                          CallFunc::create([this] { cleanupAnimNode(); })));
}

void BlastEffect::reportPet(const PetBlastInfo& info) {
    if (delegate_ != nullptr)
        delegate_->onCellGetBlastedByPet(gridPos_, info);
}

void BlastEffect::reportEnemy(const EnemyBlastInfo& info) {
    if (delegate_ != nullptr)
        delegate_->onCellGetBlastedByEnemy(gridPos_, info);
}

// ------------------------------------------------------------------ blast-radius attacks

void BlastEffect::enemyBlast(const EnemyBlastInfo& info) {
    playRadiusAttack(info, RadiusKind::Blast);
}

void BlastEffect::enemyBurnDropGem(const EnemyBlastInfo& info) {
    playRadiusAttack(info, RadiusKind::BurnDrop);
}

void BlastEffect::enemyMakeJail(const EnemyBlastInfo& info) {
    playRadiusAttack(info, RadiusKind::MakeJail);
}

void BlastEffect::enemyIceBlast(const EnemyBlastInfo& info) {
    playRadiusAttack(info, RadiusKind::Ice);
}

// Runs up to two sequences with the same wait: the main animation on animNode_, and for kinds
// other than Blast a second one on an extra node that carries the report. With a Delay of 0.5 both
// begin after 0.8 s. Each sequence removes its own node, so neither cuts the other short.
void BlastEffect::playRadiusAttack(const EnemyBlastInfo& info, RadiusKind kind) {
    if (!gridPos_.isValid())
        return;
    StageAnimationCache* cache = StageAnimationCache::getInstance();
    const float wait = blast_.Delay + kEnemyAttackWait;

    Animation* main = nullptr;
    if (kind == RadiusKind::Blast) {
        main = cache->getEnemyBlastAnimation(info);
    } else if (kind == RadiusKind::BurnDrop) {
        const std::string& name = info.enemy.getEnemyMasterMember().Atkanim;
        main = cache->getEnemyBlastAnimationByName(name.empty() ? kDefaultEnemyAttack : name);
    } else {
        main = cache->getEnemyBlastAnimationByName(kDefaultEnemyAttack);
    }
    setupAnimNode();
    FiniteTimeAction* play = animateOrNothing(main);
    // Blast needs no extra node: its report goes out as the main animation starts.
    if (kind == RadiusKind::Blast)
        play = Spawn::create(play, CallFunc::create([this, info] { reportEnemy(info); }));
    if (main != nullptr)
        main->release();
    animNode_->runAction(Sequence::create(DelayTime::create(wait), play,
                                          CallFunc::create([this] { cleanupEnemyAnimNode(); })));

    // Without a delegate the extra nodes are not set up at all; the main animation above still
    // plays.
    if (kind == RadiusKind::Blast || delegate_ == nullptr)
        return;
    auto report = [this, info] { reportEnemy(info); };
    if (kind == RadiusKind::BurnDrop) {
        setupAnimBurnDropGemNode();
        // Reports as soon as the wait is over, alongside the main animation, whereas jail and ice
        // first play their own animation to its end.
        burnDropGemNode_->runAction(
            Sequence::create(DelayTime::create(wait), CallFunc::create(report),
                             CallFunc::create([this] { cleanupAnimBurnDropGemNode(); })));
        return;
    }
    // Read now, before the wait, so the jail or ice picture keeps the colour the gem has at this
    // moment even if the cell changes before the attack lands.
    const PetType gemType = freeGemTypeAtCell();
    if (kind == RadiusKind::MakeJail) {
        setupAnimMakeJailNode();
        Animation* jail = gemType != PetTypeNone ? cache->getMakeJailAnimation(gemType) : nullptr;
        FiniteTimeAction* show =
            jail != nullptr ? static_cast<FiniteTimeAction*>(Animate::create(jail)) : DelayTime::create(0);
        // The report is sent even when no jail is shown, so the board still hears of an attack on
        // a cell without a free gem.
        makeJailNode_->runAction(Sequence::create(DelayTime::create(wait), show, CallFunc::create(report),
                                                  CallFunc::create([this] { cleanupAnimMakeJailNode(); })));
        return;
    }
    setupAnimIceBlastNode();
    // A null name, like a missing animation, turns the ice into a zero delay; report and cleanup
    // still run.
    const char* colour = PetUtils::getPetTypeColourName(gemType);
    Animation* ice = colour != nullptr ? cache->getEnemyIceBlastAnimation(info, colour) : nullptr;
    FiniteTimeAction* show = animateOrNothing(ice);
    if (ice != nullptr)
        ice->release();
    iceBlastNode_->runAction(Sequence::create(DelayTime::create(wait), show, CallFunc::create(report),
                                              CallFunc::create([this] { cleanupAnimIceBlastNode(); })));
}

// PetTypeNone covers a missing delegate, a missing cell, a cell without a colour gem, and one
// holding an obstacle or a pet.
PetType BlastEffect::freeGemTypeAtCell() const {
    GridCellNode* cell = delegate_ != nullptr ? delegate_->onRequestGridCellNodeAt(gridPos_) : nullptr;
    if (cell == nullptr || !cell->isColorGem() || cell->isObstacle() || cell->isPet())
        return PetTypeNone;
    return cell->getGemType();
}

// ------------------------------------------------------------------ throws

void BlastEffect::enemyCreateEnemy(const EnemyBlastInfo& info) {
    if (!gridPos_.isValid())
        return;
    setupCreateEnemyAnimNode(info);
    const float winHeight = Director::getInstance()->getWinSize().height;
    // The piece drops from straight above, not from the thrower's cell, and ignores the blast's
    // Delay: it waits 0.55 s, falls for 0.25 s and reports at 0.8 s. The fall equals the height
    // added in setupCreateEnemyAnimNode(), so the two must change together.
    createEnemyNode_->runAction(Sequence::create(DelayTime::create(0.55f),
                                                 MoveBy::create(0.25f, Vec2(0, -winHeight)),
                                                 CallFunc::create([this, info] { reportEnemy(info); }),
                                                 CallFunc::create([this] { cleanupCreateEnemyAnimNode(); })));
}

void BlastEffect::enemyCreateBrick(const EnemyBlastInfo& info) {
    throwPiece(info, ThrowKind::Brick);
}

void BlastEffect::enemyCreateArmBrick(const EnemyBlastInfo& info) {
    throwPiece(info, ThrowKind::ArmBrick);
}

void BlastEffect::enemyCreateSnowball(const EnemyBlastInfo& info) {
    throwPiece(info, ThrowKind::Snowball);
}

// Flies a piece in three steps: a fixed wait that leaves out the blast's Delay, a flight whose
// time grows with distance, and a short final drop. The report comes after the landing and before
// the cleanup.
void BlastEffect::throwPiece(const EnemyBlastInfo& info, ThrowKind kind) {
    if (!gridPos_.isValid())
        return;
    if (kind == ThrowKind::Brick)
        setupCreateBrickAnimNode(info);
    else if (kind == ThrowKind::ArmBrick)
        setupCreateArmBrickAnimNode(info);
    else
        setupCreateSnowballAnimNode(info);
    // Read after the setup call, which fills the slot; thrownSprite() falls back to an empty
    // sprite when the frame is missing.
    Sprite* piece = throwSlot(kind);

    // From the thrower's cell (this cell less the pattern offset) to this one.
    const Vec2 v = boardVector(-blast_.X, -blast_.Y);
    const float w = info.size.width;
    const float h = piece->getContentSize().height;
    // Undoes the start offset from placeThrown() except for the last h / 2, which the final drop
    // covers. For offset (2, 1) and w = h = 40 the piece starts at (-60, 78), flies by (66, -58)
    // to (6, 20) and drops to (6, 0).
    const Vec2 d(-v.x - w / 10, -v.y - h / 2);
    const float cellDiagonal = std::sqrt(kCellWidth * kCellWidth + kCellHeight * kCellHeight);
    // Keeps the speed constant. A cell diagonal is about 51.7 points, so the 87.9 points of that
    // example take about 0.13 s.
    const float flight = d.length() * kCellFlightTime / cellDiagonal;

    auto cleanup = [this, kind] {
        if (kind == ThrowKind::Brick)
            cleanupCreateBrickAnimNode();
        else if (kind == ThrowKind::ArmBrick)
            cleanupCreateArmBrickAnimNode();
        else
            cleanupCreateSnowballAnimNode();
    };
    piece->runAction(Sequence::create(
        DelayTime::create(kEnemyAttackWait), MoveBy::create(flight, d), MoveBy::create(0.1f, Vec2(0, -h / 2)),
        CallFunc::create([this, info] { reportEnemy(info); }), CallFunc::create(cleanup)));
}

// Has to pair each kind with the slot its setup and cleanup methods use; otherwise the actions
// would run on the wrong piece.
Sprite*& BlastEffect::throwSlot(ThrowKind kind) {
    if (kind == ThrowKind::Brick)
        return createBrickNode_;
    if (kind == ThrowKind::ArmBrick)
        return createArmBrickNode_;
    return createSnowballNode_;
}

// ------------------------------------------------------------------ nodes

Sprite* BlastEffect::makeChildNode(Sprite*& slot) {
    // A filled slot is reused, so a second setup adds no further child and loses no pointer.
    if (slot == nullptr) {
        slot = Sprite::create();
        const Size& size = getContentSize();
        slot->setPosition(size.width / 2, size.height / 2);
        addChild(slot);
    }
    return slot;
}

void BlastEffect::removeChildNode(Sprite*& slot) {
    if (slot == nullptr)
        return;
    Sprite* node = slot;
    // Emptied before the removal, so the slot never points to a node that has already been
    // removed.
    slot = nullptr;
    node->removeFromParentAndCleanup(true);
}

void BlastEffect::setupAnimNode() {
    makeChildNode(animNode_);
}

void BlastEffect::setupAnimIceBlastNode() {
    makeChildNode(iceBlastNode_);
}

void BlastEffect::setupAnimMakeJailNode() {
    makeChildNode(makeJailNode_);
}

void BlastEffect::setupAnimBurnDropGemNode() {
    makeChildNode(burnDropGemNode_);
}

namespace {

// The piece's frame, or an empty sprite when it is missing, so that the throw still lands and
// reports on time.
Sprite* thrownSprite(const std::string& atlas, const std::string& frame) {
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(atlas);
    Sprite* sprite = Sprite::createWithSpriteFrameName(frame);
    if (sprite == nullptr) {
        log("BlastEffect: no frame %s for a thrown piece", frame.c_str());
        sprite = Sprite::create();
    }
    return sprite;
}

}  // namespace

void BlastEffect::setupCreateEnemyAnimNode(const EnemyBlastInfo& info) {
    // A piece already in the slot stays; overwriting the pointer would leave it on the effect with
    // no cleanup able to find it.
    if (createEnemyNode_ != nullptr)
        return;
    // A Throwobject of 7 gives "7_01.png".
    const std::string frame = std::to_string(info.enemy.getEnemyMasterMember().Throwobject) + "_01.png";
    createEnemyNode_ = thrownSprite("Enemies/enemyanims.plist", frame);
    const float winHeight = Director::getInstance()->getWinSize().height;
    // One window height above the landing point, which is this effect's item position offset.
    createEnemyNode_->setPosition(getItemPositionOffset() + Vec2(0, winHeight));
    addChild(createEnemyNode_);
}

namespace {

// Places a piece at the thrower's cell, relative to this effect, raised by its own height.
// throwPiece() relies on exactly this start to end at y = 0.
void placeThrown(Sprite* piece, const Blast& blast, const EnemyBlastInfo& info) {
    const Vec2 v = boardVector(-blast.X, -blast.Y);
    piece->setPosition(v.x + info.size.width * 0.25f, v.y + piece->getContentSize().height);
}

}  // namespace

void BlastEffect::setupCreateBrickAnimNode(const EnemyBlastInfo& info) {
    if (createBrickNode_ != nullptr)
        return;
    createBrickNode_ = thrownSprite("gems.plist", "brick.png");
    placeThrown(createBrickNode_, blast_, info);
    addChild(createBrickNode_);
}

void BlastEffect::setupCreateArmBrickAnimNode(const EnemyBlastInfo& info) {
    if (createArmBrickNode_ != nullptr)
        return;
    createArmBrickNode_ = thrownSprite("gems.plist", "brickBanim_black00.png");
    placeThrown(createArmBrickNode_, blast_, info);
    addChild(createArmBrickNode_);
}

void BlastEffect::setupCreateSnowballAnimNode(const EnemyBlastInfo& info) {
    if (createSnowballNode_ != nullptr)
        return;
    createSnowballNode_ = thrownSprite("gems.plist", "snowball.png");
    placeThrown(createSnowballNode_, blast_, info);
    addChild(createSnowballNode_);
}

void BlastEffect::cleanupAnimNode() {
    // Ties the count to the node: once the node is gone, a second call cannot lower the count
    // again.
    if (animNode_ == nullptr)
        return;
    CellsProcessController::getInstance()->deduceBlastCount();
    removeChildNode(animNode_);
}

// Removes the same node as cleanupAnimNode() but leaves the blast count alone, so the two must not
// be swapped.
void BlastEffect::cleanupEnemyAnimNode() {
    removeChildNode(animNode_);
}

void BlastEffect::cleanupAnimIceBlastNode() {
    removeChildNode(iceBlastNode_);
}

void BlastEffect::cleanupAnimMakeJailNode() {
    removeChildNode(makeJailNode_);
}

void BlastEffect::cleanupAnimBurnDropGemNode() {
    removeChildNode(burnDropGemNode_);
}

namespace {

// The dust becomes a child of the effect, not of the piece, so it stays when the piece is removed.
// If the particle file yields nothing, the cleanup simply goes on without it.
void addDust(Node* effect) {
    ParticleNode* dust = ParticleNode::create("dust.plist");
    if (dust == nullptr)
        return;
    const Size& size = effect->getContentSize();
    dust->setPosition(size.width / 2, size.height / 3);
    dust->setScale(0.6f);
    effect->addChild(dust);
}

}  // namespace

// Runs as the last step of the piece's own sequence, since removing the node also stops its
// actions. The dust is added even if the slot is already empty.
void BlastEffect::cleanupCreateEnemyAnimNode() {
    addDust(this);
    removeChildNode(createEnemyNode_);
}

void BlastEffect::cleanupCreateBrickAnimNode() {
    addDust(this);
    removeChildNode(createBrickNode_);
}

void BlastEffect::cleanupCreateArmBrickAnimNode() {
    addDust(this);
    removeChildNode(createArmBrickNode_);
}

void BlastEffect::cleanupCreateSnowballAnimNode() {
    addDust(this);
    removeChildNode(createSnowballNode_);
}
