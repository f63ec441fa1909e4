#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "UnitTest.h"
#include "board/BlastEffect.h"
#include "board/Gem.h"
#include "board/GridCellNode.h"
#include "board/PetSummonHelper.h"
#include "board/StageEnemy.h"
#include "board/StageMap.h"
#include "board/StageMapDelegate.h"
#include "board/StagePet.h"
#include "data/LevelZone.h"
#include "engine/base/Recorder.h"
#include "engine/director/Director.h"
#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Assets.h"
#include "social/FriendData.h"
#include "testing/RandomDevices.h"
#include "testing/TouchInjector.h"

// The owner's side of a board: answers what the board asks and counts every report by name.
class RecordingStageOwner : public StageMapDelegate {
public:
    std::map<std::string, int> counts;
    std::vector<PetType> gemsCollected;
    bool validTouch = true;

    int count(const std::string& name) const {
        const auto it = counts.find(name);
        return it == counts.end() ? 0 : it->second;
    }

    void onGameStart() override { add("onGameStart"); }
    void afterPlayerMove() override { add("afterPlayerMove"); }
    void onSludgeCountUpdate() override { add("onSludgeCountUpdate"); }
    void onEnemyCountUpdate() override { add("onEnemyCountUpdate"); }
    void onGemCollected(PetType type) override {
        add("onGemCollected");
        gemsCollected.push_back(type);
    }
    void onScoreUpdate(unsigned short) override { add("onScoreUpdate"); }
    engine::Vec2 getRefGemCollectedPosition() const override { return engine::Vec2(160, 460); }
    FriendData getPetPanelFriendData() const override { return FriendData(); }
    engine::Vec2 onDropGemCollected(DropGem*) override {
        add("onDropGemCollected");
        return engine::Vec2(160, 460);
    }
    void onGemGemCollected() override { add("onGemGemCollected"); }
    void onEggGemCollected() override { add("onEggGemCollected"); }
    void onHeartGemCollected() override { add("onHeartGemCollected"); }
    void onSilverCoinCollected() override { add("onSilverCoinCollected"); }
    void onGoldCoinCollected() override { add("onGoldCoinCollected"); }
    void afterGameOver() override { add("afterGameOver"); }
    void onEnemyHitCritical() override { add("onEnemyHitCritical"); }
    void onEnemyDropItemOnMap() override { add("onEnemyDropItemOnMap"); }
    void onPetGetHurt() override { add("onPetGetHurt"); }
    void onBossGetHit() override { add("onBossGetHit"); }
    void onBossGetKilled() override { add("onBossGetKilled"); }
    bool onGlimmerrushShouldStart() override { return false; }
    void onGlimmerFlushPetSpawned() override { add("onGlimmerFlushPetSpawned"); }
    void onPetBlastHintShown(PetMember*) override { add("onPetBlastHintShown"); }
    void afterPetBlastHintShown() override { add("afterPetBlastHintShown"); }
    void onEnemyBlastHintShown(EnemyMember*) override { add("onEnemyBlastHintShown"); }
    void afterEnemyBlastHintShown() override { add("afterEnemyBlastHintShown"); }
    void onAllBricksBroke() override { add("onAllBricksBroke"); }
    bool isAllowMove() override { return true; }
    bool isValidTouch(const engine::Vec2&) override { return validTouch; }
    unsigned short getCounter() const override { return 20; }
    void onFinishAllDrop() override { add("onFinishAllDrop"); }
    void onPetMoveCounterUpdate(const engine::Vec2&, int) override { add("onPetMoveCounterUpdate"); }
    void onPetMoveCounterUpdateShouldHide() override { add("onPetMoveCounterUpdateShouldHide"); }

private:
    void add(const std::string& name) { ++counts[name]; }
};

// A zone whose selected stage is the one a test describes.
class FixedStageZone : public LevelZone {
public:
    StageInfo stage;
    StageInfo getSelectedStageInfo() const override { return stage; }
};

// A whole board built from a fixture map of tests/fixtures/board/maps on the running scene, played
// through injected touches at cell centres. Missing art is made up, so only the maps and the tables
// matter; target choices and drop rolls replay from a seeded random device.
class BoardPlayTest : public UnitTest {
protected:
    BoardPlayTest() : touches_(&stepper()) {
        engine::Assets::setMissingAssetPolicy(engine::Assets::Placeholder);
        engine::RandomDevice::install(std::make_unique<engine::testing::SeededRandomDevice>(11));
    }
    ~BoardPlayTest() override {
        for (const auto& listener : listeners_)
            engine::Director::getInstance()->getEventDispatcher()->removeEventListener(listener.get());
    }

    // Every colour allowed; the map's gems are all fixed, so only refills draw.
    static LevelZone::StageInfo stageOf(const std::string& tmx) {
        LevelZone::StageInfo stage;
        stage.levelname = tmx;
        stage.tmx = tmx;
        stage.red = stage.orange = stage.yellow = stage.green = stage.blue = stage.purple = true;
        stage.moves = 20;
        stage.tier = 1;
        return stage;
    }

    // Builds the board, adds it to the scene and waits for the first player turn.
    StageMap* play(const LevelZone::StageInfo& stage, const std::string& zoneFile = "touch.json",
                   int stageIndex = 0) {
        zone_ = engine::makeRef<FixedStageZone>();
        zone_->stage = stage;
        zone_->setJsonFileName(zoneFile);
        zone_->setSelectedIdx(stageIndex);
        map_ = StageMap::create(zone_.get());
        if (map_ == nullptr)
            return nullptr;
        map_->setDelegate(&owner_);
        board()->addChild(map_.get());
        settle();
        return map_.get();
    }

    bool settle(float maxSeconds = 30) {
        return runUntil([this] { return map_->isAwaitingPlayer(); }, maxSeconds);
    }

    GridCellNode* cell(int x, int y) const { return map_->getGridCell(x, y); }
    // The centre of a cell in world coordinates, where a finger touches it.
    engine::Vec2 centre(int x, int y) const {
        const engine::Vec2 origin =
            StageMap::getCellPosition(static_cast<uint16_t>(x), static_cast<uint16_t>(y));
        return map_->convertToWorldSpace(origin +
                                         engine::Vec2(GridCellNode::kWidth / 2, GridCellNode::kHeight / 2));
    }

    void touchDown(const CellVec2& at) { touches_.began(0, centre(at.x, at.y)); }
    void touchMove(const CellVec2& to) { touches_.moved(0, centre(to.x, to.y)); }
    void touchUp(const CellVec2& at) { touches_.ended(0, centre(at.x, at.y)); }
    // The engine takes the finger away, as at a scene change.
    void touchCancel() { touches_.cancelled(0); }
    // Down on one cell, one movement onto the other, up there.
    void drag(const CellVec2& from, const CellVec2& to) {
        touchDown(from);
        touchMove(to);
        touchUp(to);
    }
    void tap(const CellVec2& at) {
        touchDown(at);
        touchUp(at);
    }
    // A finger held down along the cells, waiting for each step to land.
    void walk(const std::vector<CellVec2>& path) {
        touchDown(path.front());
        for (size_t i = 1; i < path.size(); ++i) {
            touchMove(path[i]);
            runFor(0.25f);
        }
        touchUp(path.back());
    }

    // Repaints a cell's gem, piece included.
    void paintGem(int x, int y, uint16_t gemId) {
        GridCellNode* c = cell(x, y);
        if (Gem* old = c->getGemSprite())
            old->removeFromParentAndCleanup(true);
        c->setGemId(gemId);
        Gem* gem = map_->getGemSprite(gemId);
        gem->setCellPosition(c->getPosition());
        map_->addChild(gem, 3);
        c->setGemSprite(gem);
    }

    // A pet of that kind on a cell, as the map's set-up puts one there.
    StagePet* placePet(int x, int y, uint16_t petId) {
        const engine::Vec2 position =
            StageMap::getCellPosition(static_cast<uint16_t>(x), static_cast<uint16_t>(y));
        StagePet* pet = PetSummonHelper::getInstance()->getStagePet(TmxPet{petId, position, CellVec2(x, y)});
        if (pet == nullptr)
            return nullptr;
        map_->addChild(pet, 4);
        for (BlastEffect* effect : pet->getBlastArr()) {
            effect->setDelegate(map_.get());
            map_->addChild(effect, 8);
        }
        pet->setAllowBlast(true);
        cell(x, y)->setTmxPet(pet);
        return pet;
    }

    // Counts the posts of a custom event from now on.
    void watch(const std::string& event) {
        posted_[event] = 0;
        listeners_.push_back(engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
            event, [this, event](engine::CustomEvent*) { ++posted_[event]; }));
    }
    int posted(const std::string& event) const {
        const auto it = posted_.find(event);
        return it == posted_.end() ? 0 : it->second;
    }

    static size_t played(const std::string& file) {
        size_t n = 0;
        for (const auto& call : engine::Recorder::get().calls("audio", "playEffect"))
            n += call.args.at(0).asString() == file;
        return n;
    }

    // The board's cells around a centre (3 x 3) that pass a test.
    int countAround(const CellVec2& centre, const std::function<bool(GridCellNode*)>& test) const {
        int n = 0;
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                GridCellNode* c = cell(centre.x + dx, centre.y + dy);
                n += c != nullptr && test(c);
            }
        }
        return n;
    }

    StageMap* map() const { return map_.get(); }
    RecordingStageOwner& owner() { return owner_; }

private:
    engine::testing::TouchInjector touches_;
    engine::RefPtr<FixedStageZone> zone_;
    engine::RefPtr<StageMap> map_;
    RecordingStageOwner owner_;
    std::map<std::string, int> posted_;
    std::vector<engine::RefPtr<engine::CustomListener>> listeners_;
};
