#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TimeCounter.h"
#include "board/StageMapDelegate.h"
#include "data/ItemOrPetDropInfo.h"
#include "data/LevelZone.h"
#include "engine/base/RefPtr.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Layer.h"
#include "social/FriendData.h"
#include "stage/LevelNamePopupDelegate.h"
#include "stage/PauseScreenDelegate.h"
#include "stage/StagePetPanelDelegate.h"
#include "stage/StageResult.h"
#include "tutorial/TutorialDelegate.h"
#include "ui/NoGemsPopupDelegate.h"
#include "utils/HandoverKeys.h"

namespace engine {
class Label;
class Menu;
class ProgressSprite;
class Scene;
class Sprite;
class SpriteMenuItem;
}  // namespace engine
class DropGem;
class HeaderBar;
class NoGemsPopup;
class PauseScreen;
class StageEnemyBattleStats;
class StageMap;
class StagePetBattleStats;
class StagePetPanel;
class Tutorial;

// The scene of one playable stage: hosts the board for the zone's selected stage with its heads-up
// display, counts moves or seconds, decides the objective, hands the end of the stage to the board's
// bonus and ends it in victory (progress saved, on to the result scene) or defeat (the continue
// offer, the life penalty, retry or give up). It also hosts the stage's tutorials, the pet panel,
// the battle-stats cards and the overlays.
class StageScreen : public engine::Layer,
                    public StagePetPanelDelegate,
                    public PauseScreenDelegate,
                    public StageMapDelegate,
                    public NoGemsPopupDelegate,
                    public TutorialDelegate,
                    public LevelNamePopupDelegate {
public:
    static constexpr const char* kStartedEvent = "EVENT_GAME_STAGE_STARTED";
    static constexpr const char* kStartedFor2SecondsEvent = "EVENT_GAME_STAGE_STARTED_FOR_2_SECONDS";
    static constexpr const char* kAfterPlayerMoveEvent = "EVENT_GAME_STAGE_AFTER_PLAYER_MOVE";
    static constexpr const char* kFinishAllDropEvent = "EVENT_GAME_STAGE_FINISH_ALL_DROP";
    static constexpr const char* kPauseButtonPressedEvent = "EVENT_GAME_STAGE_PAUSE_BUTTON_PRESSED";
    static constexpr const char* kRadiusShownEvent = "EVENT_GAME_STAGE_RADIUS_SHOWN";
    static constexpr const char* kEnemyRadiusShownEvent = "EVENT_GAME_STAGE_ENEMY_RADIUS_SHOWN";
    static constexpr const char* kLeaderPetAutosummonEvent = "EVENT_GAME_STAGE_LEADERPET_AUTOSUMMON";
    static constexpr const char* kDropGemDidCollectEvent = "DROP_GEM_DID_COLLECT";
    static constexpr const char* kGameStartKey = HandoverKeys::kGameStart;
    static constexpr const char* kTimeLeftKey = TimeCounter::kTimeLeftKey;
    static constexpr const char* kDuskfangJustFreeKey = HandoverKeys::kDuskfangJustFree;
    static constexpr const char* kAllStarsGotKey = HandoverKeys::kAllStarsGot;
    static constexpr const char* kSkipTutorialKey = HandoverKeys::kTutorialSkipped;
    static constexpr const char* kBossKilledOnceTitle = HandoverKeys::kBossKilledOnce;
    static constexpr const char* kShakeKey = "Shake";
    static constexpr const char* kTickKey = "updateTimeCounterLabel";
    static constexpr float kStartedSeconds = 2.0f;
    static constexpr float kVictoryDelay = 0.6f;
    static constexpr float kLevelUpDelay = 1.8f;
    static constexpr float kLeaveDelay = 1.9f;
    static constexpr float kShakeSeconds = 0.5f;
    static constexpr uint16_t kLentPetId = 983;  // the prologue's orange pet

    // A scene named "StageScreen scene" holding the stage layer (left out when it cannot be made).
    static engine::Scene* createScene(LevelZone* zone);
    // The same with the debug overlay of the stage walker.
    static engine::Scene* createSceneWithCheckerInfo(LevelZone* zone);
    // Null when set-up fails.
    static StageScreen* create(LevelZone* zone, bool checkerInfo = false);
    // The set-up; false (logged) without a zone.
    virtual bool init(LevelZone* zone, bool checkerInfo);
    using engine::Layer::init;
    ~StageScreen() override;

    // ---- set-up and display
    void onLevelNamePopupDone() override;
    void onGameStartedFor2Seconds();
    void playBackgroundMusic() override;
    void setEnabled(bool enabled);
    // Between runs: the process-wide shake clock back to 0, as a screen left mid-shake may leave it.
    static void forgetShake();
    void shakeScreen(int strength);
    void blockTouch(bool block);

    // ---- play, victory and defeat
    void updateTimeCounterLabel(float dt);
    void updateMoveCounterLabel();
    void onProgressReached(unsigned short stars);
    void updateSludgeCount();
    void updateEnemyCount();
    void objectiveReached();
    void onWinBtnPressed() {}
    void victory();
    // The stage's best score and stars, the boss kill and the unlocks, saved when anything changed.
    void updateZoneProgress();
    void goToLevelUp();
    void onPauseBtnClicked();
    void drawPauseScreen();
    void closePauseScreen();
    void onPauseContinueBtnClicked() override;
    void onPauseRetryBtnClicked() override;
    void onPauseLeaveBtnClicked() override;
    // The continue offer bought for one gem.
    void buyMoves();
    void noGemsPopup();
    void onNoGemsPopupClosed() override;
    void restartGame();
    void leaveGame();
    // The life penalty of a lost stage.
    void runDefeatedAnimation();
    // What the result scene receives.
    StageResult buildResult() const;

    // ---- the pet panel
    void onPetSummon(StagePetSummonInfo info, unsigned short level) override;

    // ---- the board's reports
    void onGameStart() override;
    void afterPlayerMove() override;
    void onSludgeCountUpdate() override;
    void onEnemyCountUpdate() override;
    void onGemCollected(PetType type) override;
    void onScoreUpdate(unsigned short score) override;
    engine::Vec2 onDropGemCollected(DropGem* drop) override;
    engine::Vec2 getRefGemCollectedPosition() const override;
    FriendData getPetPanelFriendData() const override;
    void onGemGemCollected() override;
    void onEggGemCollected() override;
    void onHeartGemCollected() override;
    void onSilverCoinCollected() override {}
    void onGoldCoinCollected() override {}
    void afterGameOver() override;
    void onEnemyDropItemOnMap() override;
    void onEnemyHitCritical() override;
    void onPetGetHurt() override;
    void onBossGetHit() override;
    void onBossGetKilled() override;
    bool onGlimmerrushShouldStart() override;
    void onGlimmerFlushPetSpawned() override;
    void onPetBlastHintShown(PetMember* pet) override;
    void afterPetBlastHintShown() override;
    void onEnemyBlastHintShown(EnemyMember* enemy) override;
    void afterEnemyBlastHintShown() override;
    void onAllBricksBroke() override {}
    bool isValidTouch(const engine::Vec2& point) override;
    bool isAllowMove() override;
    unsigned short getCounter() const override { return counter_; }
    void onFinishAllDrop() override;
    void onPetMoveCounterUpdate(const engine::Vec2& point, int moves) override;
    void onPetMoveCounterUpdateShouldHide() override;

    // ---- the tutorial's host
    void onTutorialLoaded() override {}
    void onTutorialStart(Tutorial* tutorial) override;
    void onTutorialValidTouch() override;
    void onTutorialInvalidTouch() override;
    void onTutorialEnd() override;
    void onTutorialEndAndFinishSetupNext() override;
    engine::Vec2 getReferenceFramePosition(std::string frame) override;
    void onTutorialShouldStart(Tutorial* tutorial) override;
    bool onTutorialShouldDeferStart() override { return true; }

    // ---- bookkeeping of the reports
    void updateItemOrEggDropCount();
    // The egg's pet from the stage's pet-chance list (the stage's gem pets); 0 when it is empty.
    uint16_t pickRandomPet() const;
    void summonFreePet();
    void updateBossHp();

    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;

    // ---- read by tests, the walkers and the host
    // The zone's key and the stage it had selected when the scene was made.
    const std::string& getZoneKey() const { return zoneKey_; }
    int getStageIndex() const { return stageIndex_; }
    bool hasCheckerInfo() const { return checkerInfo_; }
    // Null when the stage's board could not be set up.
    StageMap* getStageMap() const { return board_; }
    StagePetPanel* getPetPanel() const { return petPanel_; }
    HeaderBar* getHeaderBar() const { return headerBar_; }
    PauseScreen* getPauseOverlay() const { return pauseScreen_; }
    engine::Sprite* getScorePanel() const { return scorePanel_; }
    engine::ProgressSprite* getScoreBar() const { return scoreBar_; }
    engine::ProgressSprite* getBossBar() const { return bossBar_; }
    const std::array<engine::Sprite*, 3>& getLitStars() const { return litStars_; }
    engine::SpriteMenuItem* getPauseButton() const { return pauseBtn_; }
    engine::SpriteMenuItem* getObjectivesButton() const { return objectivesBtn_; }
    engine::Label* getCounterLabel() const { return counterLabel_; }
    engine::Label* getPetMoveLabel() const { return petMoveLabel_; }
    engine::Node* getTouchBlocker() const { return touchBlocker_.get(); }
    const std::vector<Tutorial*>& getTutorials() const { return tutorials_; }
    Tutorial* getRunningTutorial() const { return runningTutorial_; }
    Tutorial* getPendingTutorial() const { return pendingTutorial_; }
    int16_t getTutorialStepsEnded() const { return tutorialStepsEnded_; }
    int16_t getTutorialStepCount() const { return tutorialStepCount_; }
    StagePetBattleStats* getPetCard() const { return petCard_.get(); }
    StageEnemyBattleStats* getEnemyCard() const { return enemyCard_.get(); }
    const std::vector<std::string>& getDropKinds() const { return dropKinds_; }
    // The "x%d" label of a kind of drop; null for a kind that never arrived.
    engine::Label* getDropCountLabel(const std::string& kind) const;
    const LevelZone::StageInfo& getStageInfo() const { return stage_; }
    // Objectives 9 and 10 count seconds, every other one moves.
    bool isTimeMode() const { return stage_.isTimeMode(); }
    bool isBannerShowing() const { return bannerShowing_; }
    // The stage-name banner has run: the stage takes moves (unless a tutorial step holds it).
    bool isBannerDone() const { return bannerDone_; }
    bool isGameStarted() const { return gameStarted_; }
    bool isObjectiveReached() const { return objectiveReached_; }
    bool isOutOfCounter() const { return outOfCounter_; }
    // The board has finished the stage; isVictory tells which way once the victory ran.
    bool isGameEnded() const { return gameEnded_; }
    bool isVictory() const { return victory_; }
    uint16_t getStageScore() const { return score_; }
    uint16_t getStars() const { return stars_; }
    bool isNewRecord() const { return newRecord_; }
    bool isEggGot() const { return eggGot_; }
    uint16_t getEggPetId() const { return eggPetId_; }
    bool isGemGemGot() const { return gemGemGot_; }
    bool isHeartGot() const { return heartGot_; }
    const std::array<uint16_t, 6>& getGemCounts() const { return gemCount_; }
    // Six by PetType, then the friend's.
    const std::array<uint16_t, 7>& getSpiritCounters() const { return spiritCounter_; }
    const std::vector<ItemOrPetDropInfo>& getDrops() const { return drops_; }

private:
    // The stage's copy of the pet team, with the prologue's lent pet.
    void initVars();
    // The pets an egg gem of this stage can hatch, read at the first egg gem: the egg drop table
    // draws when it is first loaded, and that draw must not move the board's own.
    void readEggPets();
    void setupScreen();
    void setupObjectiveDisplay();
    void setupCounter();
    void initTutorial();
    void initLevelNamePopup();
    void addCheckerInfo();
    void scheduleTimeTick();
    void applyDebugOverrides();
    // "Stage" and "Area" of the analytics events.
    engine::ValueMap trackingParams() const;
    void setPauseButtonEnabled(bool enabled);
    // Every star the final score passed, also those one report passed at once.
    void settleStars();
    // A tutorial step is on screen.
    bool isTutorialStepShown() const { return runningTutorial_ != nullptr; }
    // The runner still has a step that will show (or shows now): the bonus waits for it.
    bool canStillRunAStep(const Tutorial* tutorial) const;
    // No life for a stage left before the first move or with the objective reached.
    void applyPenaltyRule();
    void changeScene(engine::Scene* scene);
    void leaveForWorldMap();

    std::vector<engine::RefPtr<engine::CustomListener>> listeners_;
    engine::RefPtr<LevelZone> zone_;  // retained until the exit transition starts
    LevelZone::StageInfo stage_;
    engine::Menu* menu_ = nullptr;                     // child
    HeaderBar* headerBar_ = nullptr;                   // child
    StagePetPanel* petPanel_ = nullptr;                // child
    StageMap* board_ = nullptr;                        // child
    PauseScreen* pauseScreen_ = nullptr;               // child while open
    engine::Sprite* scorePanel_ = nullptr;             // child
    engine::ProgressSprite* scoreBar_ = nullptr;       // in the score panel
    engine::ProgressSprite* bossBar_ = nullptr;        // under the score panel, boss stages only
    std::array<engine::Sprite*, 3> litStars_{};        // in the score bar
    engine::Label* scoreLabel_ = nullptr;              // in the score panel
    engine::Label* petMoveLabel_ = nullptr;            // child
    engine::SpriteMenuItem* pauseBtn_ = nullptr;       // in the menu
    engine::SpriteMenuItem* objectivesBtn_ = nullptr;  // in its own menu on the score panel
    engine::Label* counterLabel_ = nullptr;            // child
    engine::Node* gemCollected_ = nullptr;             // child: where collected things fly to
    bool gameStarted_ = false;
    bool objectiveReached_ = false;
    bool outOfCounter_ = false;
    uint16_t counter_ = 0;
    std::array<uint16_t, 7> spiritCounter_{};
    Tutorial* runningTutorial_ = nullptr;
    Tutorial* pendingTutorial_ = nullptr;
    int16_t tutorialStepsEnded_ = 0;
    int16_t tutorialStepCount_ = 0;
    uint16_t score_ = 0;
    std::array<uint16_t, 6> gemCount_{};
    bool eggGot_ = false;
    uint16_t eggPetId_ = 0;
    bool gemGemGot_ = false;
    bool heartGot_ = false;
    bool newRecord_ = false;
    uint16_t stars_ = 0;
    std::vector<ItemOrPetDropInfo> drops_;
    std::vector<Tutorial*> tutorials_;  // children
    NoGemsPopup* noGemsPopup_ = nullptr;
    bool bannerShowing_ = false;
    std::shared_ptr<StagePetBattleStats> petCard_;
    std::shared_ptr<StageEnemyBattleStats> enemyCard_;
    std::map<std::string, engine::Label*> dropCountLabels_;  // children
    std::map<std::string, std::vector<std::shared_ptr<DropGem>>> collectedDrops_;
    std::vector<std::string> dropKinds_;
    engine::RefPtr<engine::Node> touchBlocker_;

    std::string zoneKey_;
    int stageIndex_ = -1;
    bool checkerInfo_ = false;
    bool bannerDone_ = false;
    bool gameEnded_ = false;
    bool victory_ = false;
    bool leaving_ = false;  // a scene change is on its way
    bool eggPetsRead_ = false;
    bool freePetsCalled_ = false;  // a tutorial step has ended: the free pets are on their way
};
