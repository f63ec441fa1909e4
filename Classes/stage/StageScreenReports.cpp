// What the stage does for each report of the board, the tutorial and the pet panel.
#include <algorithm>
#include <vector>

#include <cmath>
#include "board/DropGem.h"
#include "board/StageMap.h"

#include "data/EnemyMember.h"
#include "data/PetBox.h"
#include "data/PetLeader.h"
#include "engine/actions/ActionsInterval.h"
#include "engine/actions/ProgressTo.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/GLView.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Label.h"
#include "engine/scene/ProgressSprite.h"
#include "engine/scene/Sprite.h"
#include "stage/StageEnemyBattleStats.h"
#include "stage/StageKit.h"
#include "stage/StagePetBattleStats.h"
#include "stage/StagePetPanel.h"
#include "stage/StageScreen.h"
#include "tutorial/Tutorial.h"
#include "tutorial/TutorialSequence.h"
#include "ui/RefReleaser.h"
#include "utils/TrackingManager.h"

namespace {

// Gems a team pet needs per point of its spirit cost: a cost of 3 takes 36 gems, and a cost of 0
// is counted as 1 and takes 12.
constexpr uint16_t kGemsPerSpiritCost = 12;
// The friend pet fills at a fixed count, and gems of every counted type go towards it.
constexpr uint16_t kFriendSpiritFull = 45;

void fadeIn(engine::Node* node) {
    if (node != nullptr)
        node->runAction(engine::FadeIn::create(0.5f));
}

}  // namespace

// ---------------------------------------------------------------- gems and spirit

void StageScreen::onGameStart() {
    if (gameStarted_)
        return;
    gameStarted_ = true;
    // Written at once: a run killed inside the stage is charged at the next launch.
    engine::KeyValueStore::getInstance()->setBoolForKey(kGameStartKey, true);
    engine::KeyValueStore::getInstance()->flush();
}

void StageScreen::onSludgeCountUpdate() {
    updateSludgeCount();
}

void StageScreen::onEnemyCountUpdate() {
    updateEnemyCount();
}

// One gem feeds three counts: the total of its type, the spirit of the team pet in the same slot,
// and the friend pet's spirit. Types start at 1, so slot is the type minus one, and a type outside
// the table feeds none of them.
void StageScreen::onGemCollected(PetType type) {
    const int slot = static_cast<int>(type) - 1;
    if (slot < 0 || slot >= static_cast<int>(gemCount_.size()))
        return;
    const size_t i = static_cast<size_t>(slot);
    // Stops at 65535 instead of wrapping to 0.
    if (gemCount_[i] < 0xFFFF)
        ++gemCount_[i];

    const std::vector<PetMember> team = PetBox::getInstance()->getTeamArrForStage();
    if (i < team.size() && team[i].isValid()) {
        const PetMember& pet = team[i];
        // The floor of 1 keeps the full mark above zero; a mark of zero would make every gem a
        // summon.
        const uint16_t full =
            static_cast<uint16_t>(std::max<int>(1, pet.master.SpiritCost) * kGemsPerSpiritCost);
        // With a full mark of 36 and a counter at 35, c becomes 36, the stored counter goes back
        // to 0, and the panel is still handed the 36.
        uint16_t c = spiritCounter_[i];
        if (c < full)
            ++c;
        spiritCounter_[i] = c >= full ? static_cast<uint16_t>(c - full) : c;
        // The panel sees the full value and summons; the summon reads the counter already reset.
        if (petPanel_ != nullptr)
            petPanel_->updateSpiritLevel(pet, c);
    }

    // Slot 6 belongs to the friend pet. At 44 the next gem makes f 45, the slot returns to 0 and
    // the panel is told 45.
    uint16_t f = spiritCounter_[6];
    if (f <= kFriendSpiritFull - 1)
        ++f;
    spiritCounter_[6] = f > kFriendSpiritFull - 1 ? static_cast<uint16_t>(f - kFriendSpiritFull) : f;
    if (petPanel_ != nullptr)
        petPanel_->updateFriendSpiritLevel(f);
}

// Follows a full counter: the panel is redrawn from the counter onGemCollected has already reset,
// then the pet is queued on the board. The queueing does not depend on the panel being there.
void StageScreen::onPetSummon(StagePetSummonInfo info, unsigned short) {
    const PetMember& pet = info.pet;
    engine::log("StageScreen::onPetSummon petType:%d", static_cast<int>(pet.getType()));
    if (pet.isFriendPet) {
        engine::log("StageScreen::onPetSummon friendSpiritLevel: %d", spiritCounter_[6]);
        if (petPanel_ != nullptr)
            petPanel_->updateFriendSpiritLevel(spiritCounter_[6]);
    } else {
        const int slot = static_cast<int>(pet.getType()) - 1;
        // Limited to the six team slots so that no pet type can read the friend's counter in slot
        // 6.
        if (slot >= 0 && slot < 6 && petPanel_ != nullptr)
            petPanel_->updateSpiritLevel(pet, spiritCounter_[static_cast<size_t>(slot)]);
    }
    if (board_ != nullptr)
        board_->addPetToFriendPetList(pet);
}

engine::Vec2 StageScreen::getRefGemCollectedPosition() const {
    return gemCollected_ != nullptr ? gemCollected_->getPosition() : engine::Vec2();
}

FriendData StageScreen::getPetPanelFriendData() const {
    return petPanel_ != nullptr ? petPanel_->getFriendData() : FriendData();
}

// ---------------------------------------------------------------- drops

engine::Vec2 StageScreen::onDropGemCollected(DropGem* drop) {
    engine::logLine("StageScreen::onDropGemCollected");
    if (drop == nullptr)
        return getRefGemCollectedPosition();
    const std::string key = drop->getSpriteFrameName();
    auto known = collectedDrops_.find(key);
    if (known == collectedDrops_.end()) {
        collectedDrops_[key].push_back(WrapRetained(drop, false));
        // This list keeps the order of arrival, which the table keyed by name does not; the index
        // in it sets the position.
        dropKinds_.push_back(key);
        // Created empty; updateItemOrEggDropCount writes the number later.
        engine::Label* label = stagekit::fontLabel("font_title.fnt", "");
        label->setScale(0.75f);
        label->setName("dropCount_" + key);
        addChild(label, 3);
        dropCountLabels_[key] = label;
    } else {
        known->second.push_back(WrapRetained(drop, false));
    }
    drops_.push_back(drop->getItemOrPetDropInfo());

    const size_t index =
        static_cast<size_t>(std::find(dropKinds_.begin(), dropKinds_.end(), key) - dropKinds_.begin());
    const engine::Vec2 at = getRefGemCollectedPosition();
    const engine::Size size = gemCollected_ != nullptr ? gemCollected_->getContentSize() : engine::Size();
    const float x = at.x - static_cast<float>(index) * size.width;
    dropCountLabels_[key]->setPosition(x + size.width / 5, at.y - size.height / 5);
    return engine::Vec2(x, at.y);
}

void StageScreen::updateItemOrEggDropCount() {
    engine::logLine("StageScreen::updateItemOrEggDropCount");
    for (const auto& kind : collectedDrops_) {
        auto label = dropCountLabels_.find(kind.first);
        if (label == dropCountLabels_.end())
            continue;
        const size_t n = kind.second.size();
        // A single drop shows no number; the second one brings "x2".
        label->second->setString(n >= 2 ? "x" + std::to_string(n) : "");
    }
}

engine::Label* StageScreen::getDropCountLabel(const std::string& kind) const {
    auto found = dropCountLabels_.find(kind);
    return found != dropCountLabels_.end() ? found->second : nullptr;
}

void StageScreen::onGemGemCollected() {
    fadeIn(getChildByName("gemCollected"));
    gemGemGot_ = true;
}

void StageScreen::onEggGemCollected() {
    fadeIn(getChildByName("eggCollected"));
    eggGot_ = true;
    readEggPets();
    eggPetId_ = pickRandomPet();
}

void StageScreen::onHeartGemCollected() {
    fadeIn(getChildByName("heartCollected"));
    heartGot_ = true;
}

// A weighted draw: each pet is entered as many times as its chance says, then one entry is picked.
// Pet 7 with chance 3 and pet 9 with chance 1 give the list 7, 7, 7, 9, so 7 comes up three times
// out of four. A chance of 0 adds no entry.
uint16_t StageScreen::pickRandomPet() const {
    std::vector<uint16_t> pets;
    for (const auto& chance : stage_.petChances)
        pets.insert(pets.end(), chance.second, chance.first);
    // The stage tables fill no list: no pet rather than a draw from nothing.
    if (pets.empty())
        return 0;
    if (pets.size() == 1)
        return pets.front();
    const int n = static_cast<int>(pets.size());
    // Mixes the list by swapping each place with one at or after it. The odds stay the same, since
    // the entries themselves do not change.
    for (int j = 0; j + 1 < n; ++j)
        std::swap(pets[static_cast<size_t>(j)],
                  pets[static_cast<size_t>(engine::Random::randomInt(j, n - 1))]);
    return pets[static_cast<size_t>(engine::Random::randomInt(0, n - 1))];
}

// ---------------------------------------------------------------- free pets, boss, shakes

void StageScreen::summonFreePet() {
    engine::logLine("StageScreen::summonFreePet");
    if (board_ == nullptr)
        return;
    bool queued = false;
    const std::shared_ptr<PetMember> leader = PetLeader::Instance()->GetLeader();
    if (leader && leader->isValid()) {
        board_->addPetToFriendPetList(*leader);
        queued = true;
        stagekit::dispatcher()->dispatchCustomEvent(kLeaderPetAutosummonEvent);
    }
    FriendData lent;
    lent.setUp();
    lent.loadFromFriendPetLeaderJson();
    const std::shared_ptr<PetMember> friendPet = lent.getLeaderPet();
    if (friendPet && friendPet->isValid()) {
        board_->addPetToFriendPetList(*friendPet);
        board_->summonFriendPets();
    } else if (queued) {
        board_->summonFriendPets();
    }
}

void StageScreen::onBossGetHit() {
    if (stage_.bosslevel)
        updateBossHp();
}

void StageScreen::updateBossHp() {
    if (board_ == nullptr)
        return;
    shakeScreen(3);
    // A last hit can go below zero; the bar and the label should then both show 0.
    const int hp = std::max<int>(0, board_->getBossHp());
    const int startHp = board_->getBossStartHp();
    // 30 left of 120 gives 25 percent. A start value of 0 gives an empty bar instead of a division
    // by zero.
    const float percent = startHp > 0 ? static_cast<float>(hp) / static_cast<float>(startHp) * 100 : 0;
    engine::log("targetpercent is %f, enemycount %f, bosshp %hu", static_cast<double>(percent),
                static_cast<double>(board_->getEnemyCount()), static_cast<unsigned short>(hp));
    if (bossBar_ != nullptr)
        bossBar_->runAction(engine::ProgressTo::create(0.5f, percent));
    engine::Node* icon = scorePanel_ != nullptr ? scorePanel_->getChildByName("sludgeTopObject") : nullptr;
    if (auto* label =
            dynamic_cast<engine::Label*>(icon != nullptr ? icon->getChildByName("bossHpLabel") : nullptr))
        label->setString(stagekit::localizedNumbers("%d", {hp}));
}

void StageScreen::onEnemyDropItemOnMap() {
    shakeScreen(3);
}

void StageScreen::onEnemyHitCritical() {
    shakeScreen(3);
}

void StageScreen::onPetGetHurt() {
    shakeScreen(3);
}

// ---------------------------------------------------------------- battle-stats cards

void StageScreen::onPetBlastHintShown(PetMember* pet) {
    engine::log("StageScreen::onPetBlastHintShown pet:%d(%d) pet", pet != nullptr ? pet->getPetID() : 0,
                pet != nullptr ? static_cast<int>(pet->seqId) : -1);
    // Pet and enemy cards are looked up by the same name, so a new hint of either kind replaces
    // the card on screen and two are never stacked.
    if (engine::Node* old = getChildByName(StageBattleStats::kName))
        old->removeFromParent();
    petCard_ = StagePetBattleStats::Create(pet);
    if (petCard_)
        addChild(petCard_.get(), 11);
}

// Also lets a tutorial or another listener know that the radius was seen, before the card is taken
// down.
void StageScreen::afterPetBlastHintShown() {
    stagekit::dispatcher()->dispatchCustomEvent(kRadiusShownEvent);
    TrackingManager::logEvent("Action Game Radius Shown", trackingParams());
    if (petCard_)
        petCard_->removeFromParent();
}

void StageScreen::onEnemyBlastHintShown(EnemyMember* enemy) {
    engine::log("StageScreen::onEnemyBlastHintShown enemy:%d(%d) enemy",
                enemy != nullptr ? enemy->getEnemyID() : 0,
                enemy != nullptr ? static_cast<int>(enemy->boardSerial) : -1);
    if (engine::Node* old = getChildByName(StageBattleStats::kName))
        old->removeFromParent();
    enemyCard_ = StageEnemyBattleStats::Create(enemy);
    if (enemyCard_)
        addChild(enemyCard_.get(), 11);
}

void StageScreen::afterEnemyBlastHintShown() {
    stagekit::dispatcher()->dispatchCustomEvent(kEnemyRadiusShownEvent);
    TrackingManager::logEvent("Action Game Enemy Radius Shown", trackingParams());
    if (enemyCard_)
        enemyCard_->removeFromParent();
}

// ---------------------------------------------------------------- the board's input and idle

bool StageScreen::isAllowMove() {
    return !isTutorialStepShown();
}

// With no tutorial running, or one between steps, every touch is accepted. Otherwise the current
// step decides which points count.
bool StageScreen::isValidTouch(const engine::Vec2& point) {
    if (runningTutorial_ == nullptr)
        return true;
    TutorialSequence* sequence = runningTutorial_->getCurrentTutorialSequence();
    return sequence == nullptr || sequence->isValidTouch(point);
}

void StageScreen::onFinishAllDrop() {
    engine::logLine("StageScreen::onFinishAllDrop");
    stagekit::dispatcher()->dispatchCustomEvent(kFinishAllDropEvent);
    if (Tutorial* pending = pendingTutorial_) {
        // Cleared before the start, so a tutorial that registers during it is kept and the same
        // one is not started twice.
        pendingTutorial_ = nullptr;
        pending->setupAndStartTutorial();
    }
}

void StageScreen::onPetMoveCounterUpdate(const engine::Vec2& point, int moves) {
    petMoveLabel_->setPosition(point);
    petMoveLabel_->setString(std::to_string(moves));
    petMoveLabel_->setVisible(true);
}

void StageScreen::onPetMoveCounterUpdateShouldHide() {
    petMoveLabel_->setVisible(false);
}

// ---------------------------------------------------------------- the tutorial's host

void StageScreen::onTutorialStart(Tutorial* tutorial) {
    setEnabled(false);
    runningTutorial_ = tutorial;
    engine::logLine("StageScreen::onTutorialStart");
}

void StageScreen::onTutorialValidTouch() {
    setEnabled(true);
}

void StageScreen::onTutorialInvalidTouch() {
    setEnabled(false);
}

// Gives the stage back to the player, or, if the objective was met during the step, does what
// objectiveReached had put off. A board still working on its gems is left alone to reach its own
// end.
void StageScreen::onTutorialEnd() {
    runningTutorial_ = nullptr;
    // Compared with tutorialStepCount_ later, to tell whether any step is left.
    ++tutorialStepsEnded_;
    if (objectiveReached_) {
        if (board_ != nullptr) {
            board_->setGameOver(true);
            board_->setAllowGlimmerRush(true);
        }
    } else {
        setEnabled(true);
    }
    if (board_ != nullptr && !board_->isProcessingGems()) {
        // A board that waits for the player ends nothing by the flag alone; a new turn here would
        // hold the won stage until one more move.
        if (objectiveReached_ && board_->isAllowMove())
            board_->gameOver();
        else
            board_->checkGamePlayable();
    }
    engine::logLine("StageScreen::onTutorialEnd");
}

// Decides what comes after a step: the free pets once, then either a playability check when all
// steps have ended, the waiting tutorial, or the release of a bonus that no remaining step can
// hold back.
void StageScreen::onTutorialEndAndFinishSetupNext() {
    engine::logLine("StageScreen::onTutorialEndAndFinishSetupNext");
    if (tutorialStepCount_ <= 0)
        return;
    // The first step to end brings them, shown or not; a later one must not bring them again.
    if (!freePetsCalled_) {
        freePetsCalled_ = true;
        scheduleOnce([this](float) { summonFreePet(); }, 1.0f / 30, "summonFreePet");
    }
    if (tutorialStepsEnded_ >= tutorialStepCount_) {
        // A move under way goes on to its own next turn; only a waiting bonus needs the call then.
        if (board_ != nullptr && (board_->isGlimmerRushPending() || !board_->isProcessingGems()))
            board_->checkGamePlayable();
    } else if (Tutorial* pending = pendingTutorial_) {
        pendingTutorial_ = nullptr;
        pending->setupAndStartTutorial();
    } else if (board_ != nullptr && board_->isGlimmerRushPending() && onGlimmerrushShouldStart()) {
        // A step that ended unseen may have been the last the waiting bonus could wait for.
        board_->checkGamePlayable();
    }
}

engine::Vec2 StageScreen::getReferenceFramePosition(std::string frame) {
    const engine::Size win = stagekit::winSize();
    if (frame == "FRAME_STAGE_GAME_BOARD_TOP_LEFT") {
        const engine::Vec2 topLeft = StageMap::getBoardTopLeftPosition();
        // The board's point is measured from the bottom; the frame wants it from the top. In a
        // window 1136 high, a y of 836 becomes 300.
        return engine::Vec2(topLeft.x, win.height - topLeft.y);
    }
    if (frame == "FRAME_STAGE_SCENE_TOP_LEFT") {
        const engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
        if (view == nullptr)
            return engine::Vec2();
        const engine::Size design = view->getDesignResolutionSize();
        const bool fixedHeight = view->getResolutionPolicy() == engine::ResolutionPolicy::FIXED_HEIGHT;
        const bool otherRatio = design.height > 0 && win.height > 0 &&
                                std::fabs(win.width / win.height - design.width / design.height) > 1e-6f;
        // Only a fixed-height layout with another aspect ratio shifts the scene sideways, by half
        // the difference in width: a window 800 wide against a design of 640 gives 80.
        return fixedHeight && otherRatio ? engine::Vec2((win.width - design.width) / 2, 0) : engine::Vec2();
    }
    if (frame == "FRAME_STAGE_OBJECTIVE_BUTTON_TOP_LEFT") {
        const float h = scorePanel_ != nullptr ? scorePanel_->getContentSize().height : 0;
        // The two fractions leave an eighth of the panel's height: 80 gives 50 less 40, so 10.
        return engine::Vec2(win.width / 2 + 36, h / 1.6f - h / 2);
    }
    if (frame == "FRAME_STAGE_PET_PANEL_TOP_LEFT")
        return petPanel_ != nullptr ? petPanel_->getTopLeftPosition() : engine::Vec2();
    // An unknown frame name falls back to the origin.
    return engine::Vec2();
}

// The tutorial is parked until the board's drops have settled. A board already waiting for the
// player has no drop left to report, so the report is made here and the tutorial starts at once.
void StageScreen::onTutorialShouldStart(Tutorial* tutorial) {
    pendingTutorial_ = tutorial;
    if (board_ != nullptr && board_->isAllowMove())
        onFinishAllDrop();
}
