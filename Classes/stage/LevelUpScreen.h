#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "data/ItemOrPetDropInfo.h"
#include "data/LevelZone.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Value.h"
#include "engine/scene/Layer.h"
#include "stage/StageResult.h"
#include "tutorial/TutorialDelegate.h"
#include "utils/HandoverKeys.h"

namespace engine {
class Menu;
class Scene;
class Sprite;
}  // namespace engine
class ItemCollected;
class LevelUpPetPanelItem;
class LevelZoneLevelUp;

// The scene after a won stage. It pays out at once (the drops into the pet box, the player record and
// the sent-request log, the gifts to the cloud; each colour's gems to the team pet of that colour),
// then shows the score, stars, record badge, the colour rows and the reward cards, and leads to the
// world map, the same stage, the next stage (or the next arena trial) or the pet box. Its buttons
// stay disabled until the player's first touch, which also skips the animations.
class LevelUpScreen : public engine::Layer, public TutorialDelegate {
public:
    static constexpr const char* kNextArenaLevelEvent = "LEVEL_UP_SCREEN_GO_TO_NEXT_ARENA_LEVEL";
    static constexpr const char* kStartedEvent = "EVENT_LEVEL_UP_STARTED";
    static constexpr const char* kEggPetShownEvent = "EVENT_LEVEL_UP_EGG_PET_SHOWN";
    static constexpr const char* kTutorialSkipKey = HandoverKeys::kTutorialSkipped;
    static constexpr const char* kAllStarsGotKey = HandoverKeys::kAllStarsGot;
    static constexpr const char* kBossKilledOnceTitle = HandoverKeys::kBossKilledOnce;
    static constexpr const char* kGiftRequestType = "friend_pet_bean";
    static constexpr const char* kTutorialZone = "gcastle";
    static constexpr const char* kTutorialFile = "gcastleLevelUp.json";
    static constexpr const char* kButtonSound = "buttonpress.mp3";
    static constexpr const char* kPetStatsLayout = "csb/LevelUpPetStatsUI.csb";
    // The egg the reveal hatches, made by the scene inside "darkFrame".
    static constexpr const char* kEggNode = "eggy";
    static constexpr float kCoverSeconds = 0.3f;
    static constexpr float kCardRevealInterval = 1.2f;
    static constexpr int kCardsPerRow = 8;
    // A zone whose stars reach this has nothing more to win: replay and next lead to the world map.
    static constexpr unsigned kZoneStarsAllWon = 30;
    // The last arena trial index from which next still starts a trial.
    static constexpr int kLastArenaTrialWithNext = 68;

    // A scene named "LevelUpScreen scene" holding the result layer (left out when it cannot be made).
    static engine::Scene* createScene(LevelZone* zone, StageResult result);
    static LevelUpScreen* create(LevelZone* zone, StageResult result);
    bool init(LevelZone* zone, StageResult result);
    using engine::Layer::init;
    ~LevelUpScreen() override;

    void initScreen();
    void setupMap(const char* tmx);
    void drawBlurBg();
    void drawHeader();
    void drawResult();
    void drawBtn();
    void drawPetPanel();
    void drawCollectedItems();
    void setupOnTouchListener();
    void initTutorial();
    void setupPetAnimation();
    void setEnabled(bool enabled);
    void preloadSound();

    // Stores every drop once (pet box, player record, sent-request log, cloud gifts) and the egg
    // gem's pet (pet box).
    void saveItemCollected();
    void saveRequestSent(const std::vector<ItemOrPetDropInfo>& drops);
    void sendGiftToFriend(const std::vector<ItemOrPetDropInfo>& drops);

    void goToWorldMap();
    void replayLevel();
    void goToNextLevel();
    void goToPetBox();

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

    // TutorialDelegate
    void onTutorialLoaded() override;
    void onTutorialStart(Tutorial* tutorial) override;
    void onTutorialValidTouch() override {}
    void onTutorialInvalidTouch() override {}
    void onTutorialEnd() override;
    void onTutorialEndAndFinishSetupNext() override {}
    engine::Vec2 getReferenceFramePosition(std::string frame) override;
    void onTutorialShouldStart(Tutorial*) override {}
    bool onTutorialShouldDeferStart() override { return false; }

    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;

    LevelZone* getZone() const { return zone_.get(); }
    const StageResult& getResult() const { return result_; }
    bool isArena() const { return arena_; }
    bool hasTutorial() const { return tutorial_; }
    bool isSkipped() const { return skipped_; }
    bool isScreenBuilt() const { return screenBuilt_; }
    // Null until the screen is built; the pet-box menu also while the starter pet is not picked.
    engine::Menu* getButtonMenu() const { return menu_; }
    engine::Menu* getPetBoxMenu() const { return petBoxMenu_; }
    engine::Node* getPetStatsLayout() const { return petStatsLayout_.get(); }
    // Index type - 1; empty until the screen is built.
    const std::array<std::shared_ptr<LevelUpPetPanelItem>, 6>& getPetItems() const { return items_; }
    const std::vector<std::shared_ptr<ItemCollected>>& getRewardCards() const { return cards_; }

private:
    // Common analytics parameters: the stage index and the zone's name.
    engine::ValueMap trackingParams() const;
    void logAction(const std::string& event) const;
    void leaveTo(engine::Scene* scene);
    void leaveToWorldMap();
    void startEatingGems();
    int stageIndex() const;

    engine::RefPtr<LevelZone> zone_;  // retained until the exit transition starts
    StageResult result_;
    engine::Menu* menu_ = nullptr;        // child
    engine::Menu* petBoxMenu_ = nullptr;  // child of the dark frame
    bool tutorial_ = false;
    bool arena_ = false;
    std::shared_ptr<engine::Node> petStatsLayout_;
    std::shared_ptr<engine::Node> petStatsBg_;
    std::array<std::shared_ptr<LevelUpPetPanelItem>, 6> items_;
    std::vector<std::shared_ptr<ItemCollected>> cards_;
    bool skipped_ = false;

    engine::RefPtr<LevelZoneLevelUp> tutorialZone_;  // read by the runners while they live
    engine::Sprite* itemsBar_ = nullptr;             // children
    engine::Sprite* darkFrame_ = nullptr;
    bool screenBuilt_ = false;
    bool tutorialShowing_ = false;
    bool itemsEating_ = false;
    bool enterFinished_ = false;
    bool eggRevealed_ = false;  // the rows start counting once both this and the screen are there
};
