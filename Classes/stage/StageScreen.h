#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "board/StageMapDelegate.h"
#include "data/ItemOrPetDropInfo.h"
#include "data/LevelZone.h"
#include "engine/base/RefPtr.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Layer.h"
#include "social/FriendData.h"

namespace engine {
class Scene;
}
class StageMap;

// The scene of one playable stage: hosts the board for the zone's selected stage, counts moves or
// seconds, decides the objective and hands the end of the stage to the board, and keeps the result.
// For now the least the board and the walkers rely on; the display, the pet panel, tutorials, pause
// and the continue offer come with the stage subsystem.
class StageScreen : public engine::Layer, public StageMapDelegate {
public:
    static constexpr const char* kStartedFor2SecondsEvent = "EVENT_GAME_STAGE_STARTED_FOR_2_SECONDS";
    static constexpr const char* kAfterPlayerMoveEvent = "EVENT_GAME_STAGE_AFTER_PLAYER_MOVE";
    static constexpr const char* kFinishAllDropEvent = "EVENT_GAME_STAGE_FINISH_ALL_DROP";
    static constexpr const char* kGameStartKey = "gamestart";
    static constexpr const char* kTimeLeftKey = "timeLeftInSeconds";
    static constexpr const char* kDuskfangJustFreeKey = "DuskfangJustFree";
    static constexpr const char* kBossKilledOnceTitle = "bossKilledOnceZoneName";
    static constexpr float kStartedSeconds = 2.0f;

    // A scene named "StageScreen scene" holding the stage layer (left out when it cannot be made).
    static engine::Scene* createScene(LevelZone* zone);
    // The same with the debug overlay of the stage walker.
    static engine::Scene* createSceneWithCheckerInfo(LevelZone* zone);
    static StageScreen* create(LevelZone* zone, bool checkerInfo);
    bool init(LevelZone* zone, bool checkerInfo);
    using engine::Layer::init;
    ~StageScreen() override;

    // Posts kStartedFor2SecondsEvent with the layer as user data.
    void onGameStartedFor2Seconds();

    // The zone's key and the stage it had selected when the scene was made.
    const std::string& getZoneKey() const { return zoneKey_; }
    int getStageIndex() const { return stageIndex_; }
    bool hasCheckerInfo() const { return checkerInfo_; }

    // Null when the stage's board could not be set up.
    StageMap* getStageMap() const { return board_; }
    const LevelZone::StageInfo& getStageInfo() const { return stage_; }
    // Objectives 9 and 10 count seconds, every other one moves.
    bool isTimeMode() const { return stage_.objective == 9 || stage_.objective == 10; }
    bool isGameStarted() const { return gameStarted_; }
    bool isObjectiveReached() const { return objectiveReached_; }
    bool isOutOfCounter() const { return outOfCounter_; }
    // The board has finished the stage; won tells which way.
    bool isGameEnded() const { return gameEnded_; }
    bool isVictory() const { return victory_; }
    uint16_t getStageScore() const { return score_; }
    uint16_t getStars() const { return stars_; }
    bool isNewRecord() const { return newRecord_; }
    const std::array<uint16_t, 6>& getGemCounts() const { return gemCount_; }
    const std::vector<ItemOrPetDropInfo>& getDrops() const { return drops_; }

    // ---- play, victory and defeat
    void updateTimeCounterLabel(float dt);
    void updateSludgeCount();
    void updateEnemyCount();
    void objectiveReached();
    void victory();
    // The stage's best score and stars, the boss kill and the unlocks, saved when anything changed.
    void updateZoneProgress();
    // The life penalty of a lost stage.
    void runDefeatedAnimation();

    // ---- the board's reports
    void onGameStart() override;
    void afterPlayerMove() override;
    void onSludgeCountUpdate() override;
    void onEnemyCountUpdate() override;
    void onGemCollected(PetType type) override;
    void onScoreUpdate(unsigned short score) override;
    engine::Vec2 getRefGemCollectedPosition() const override;
    FriendData getPetPanelFriendData() const override;
    engine::Vec2 onDropGemCollected(DropGem* drop) override;
    void onGemGemCollected() override;
    void onEggGemCollected() override;
    void onHeartGemCollected() override;
    void onSilverCoinCollected() override {}
    void onGoldCoinCollected() override {}
    void afterGameOver() override;
    void onEnemyHitCritical() override {}
    void onEnemyDropItemOnMap() override {}
    void onPetGetHurt() override {}
    void onBossGetHit() override {}
    void onBossGetKilled() override;
    bool onGlimmerrushShouldStart() override { return true; }
    void onGlimmerFlushPetSpawned() override;
    void onPetBlastHintShown(PetMember*) override {}
    void afterPetBlastHintShown() override {}
    void onEnemyBlastHintShown(EnemyMember*) override {}
    void afterEnemyBlastHintShown() override {}
    void onAllBricksBroke() override {}
    bool isAllowMove() override { return true; }
    bool isValidTouch(const engine::Vec2&) override { return true; }
    unsigned short getCounter() const override { return counter_; }
    void onFinishAllDrop() override;
    void onPetMoveCounterUpdate(const engine::Vec2& point, int moves) override;
    void onPetMoveCounterUpdateShouldHide() override;

    void onExitTransitionDidStart() override;

private:
    // The stage's copy of the pet team, with the prologue's lent pet.
    void initVars();
    void setupScreen();

    std::string zoneKey_;
    int stageIndex_ = -1;
    bool checkerInfo_ = false;
    engine::RefPtr<LevelZone> zone_;  // retained until the exit transition starts
    LevelZone::StageInfo stage_;
    StageMap* board_ = nullptr;               // child
    engine::Node* gemCollected_ = nullptr;    // child: where collected things fly to
    engine::Node* petMoveCounter_ = nullptr;  // child: a pet's moves left, shown while touched
    engine::RefPtr<engine::CustomListener> gameOverListener_;
    FriendData friendData_;
    uint16_t counter_ = 0;
    bool gameStarted_ = false;
    bool objectiveReached_ = false;
    bool outOfCounter_ = false;
    bool gameEnded_ = false;
    bool victory_ = false;
    uint16_t score_ = 0;
    uint16_t stars_ = 0;
    bool newRecord_ = false;
    std::array<uint16_t, 6> gemCount_{};
    bool eggGot_ = false;
    bool gemGemGot_ = false;
    bool heartGot_ = false;
    std::vector<ItemOrPetDropInfo> drops_;
};
