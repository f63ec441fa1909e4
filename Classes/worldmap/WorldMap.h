#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Value.h"
#include "engine/scene/Layer.h"
#include "social/MultiFriendSelectorUIDelegate.h"
#include "tutorial/TutorialDelegate.h"
#include "ui/LivesEmptyPopupDelegate.h"
#include "ui/MenuBarDelegate.h"
#include "ui/NoGemsPopupDelegate.h"
#include "ui/PetBoxFullPopupDelegate.h"
#include "ui/UiKit.h"
#include "utils/HandoverKeys.h"
#include "worldmap/AvatarSelectorUIDelegate.h"
#include "worldmap/BossKilledPopupDelegate.h"
#include "worldmap/TowerMapDelegate.h"
#include "worldmap/WorldZoneUIDelegate.h"
#include "worldmap/ZoneLevelSpriteDelegate.h"

namespace engine {
class Action;
class GradientLayer;
class Node;
class Scene;
class SkeletonNode;
class Sprite;
namespace ui {
class Layout;
}
}  // namespace engine
class ArenaMainUI;
class AvatarSelectorUI;
class ButtonQM;
class HeaderBar;
class MenuBar;
class MonthlyStampDialogUI;
class MultiFriendSelectorUI;
class Popup;
class TowerMap;
class WorldObject;
class WorldZoneUI;
class ZoneLevelSprite;

// The hub scene between stages: the tower map under the avatar and its leader pet, the parallax sky,
// the header and menu bars, the star counter, the calendar button and the world-map tutorial. It
// stays disabled until the Java side tells whether Facebook is connected, then plays the story step
// the last stage left due. A new scene is built for every visit; the scroll offset and the avatar's
// facing outlive it in class statics.
class WorldMap : public AvatarSelectorUIDelegate,
                 public WorldZoneUIDelegate,
                 public TowerMapDelegate,
                 public LivesEmptyPopupDelegate,
                 public NoGemsPopupDelegate,
                 public PetBoxFullPopupDelegate,
                 public ZoneLevelSpriteDelegate,
                 public TutorialDelegate,
                 public BossKilledPopupDelegate,
                 public MenuBarDelegate,
                 public MultiFriendSelectorUIDelegate {
public:
    static constexpr int kSkyZ = 0;
    static constexpr int kCloudZ = 1;
    static constexpr int kMountainZ = 2;
    static constexpr int kTowerMapZ = 3;
    static constexpr int kAvatarZ = 3;
    static constexpr int kBlurZ = 3;
    static constexpr int kPanelZ = 4;  // zone list, stage list, pickers, arena, menu bar, star counter
    static constexpr int kHeaderZ = 5;
    static constexpr int kPopupZ = 9;
    static constexpr int kTutorialZ = 11;
    static constexpr int kWalkBlockZ = 12;
    static constexpr int kCalendarZ = 99;
    static constexpr int kErrorZ = 200;
    static constexpr float kWalkStep = 10;

    static constexpr const char* kSelectors = "WorldMapSelectors";
    static constexpr const char* kFacebookReply = "WorldMapIsFacebookConnectedSucceed";
    static constexpr const char* kFriendsReply = "fbGetAppFriendsPlayerStatusForFriendPetLeaderSucceed";
    static constexpr const char* kConnectedKey = HandoverKeys::kFacebookConnected;
    // Seconds the map waits for the answer to "isFacebookConnected" before it opens as not connected.
    static constexpr float kFacebookAnswerTimeout = 10;
    static constexpr const char* kLastVisitedKey = "AvatarLastVisitedPlace";
    // Set by the logout until the title shows: meanwhile the map keeps no position.
    static constexpr const char* kJustLogoutKey = "JustLogoutFB";
    static constexpr const char* kArenaLandmark = "Cragmoor Arena";
    static constexpr const char* kFirstLandmark = "n_caveice";
    static constexpr const char* kCastleLandmark = "n_castle";
    static constexpr const char* kArrivedSignal = "EventAvatarArrivedLocation";
    static constexpr const char* kArrivedGlimmerSignal = "EventAvatarArrivedGlimmerChangingLocation";
    static constexpr const char* kBossPopupClosedSignal = "BossKilledPopupClosed";
    static constexpr const char* kGlimmerPopupClosedSignal = "EventGlimmerChangePopupClosed";
    static constexpr const char* kBossKilledTitle = HandoverKeys::kBossKilledOnce;
    static constexpr const char* kDuskfangJustFreeKey = HandoverKeys::kDuskfangJustFree;
    static constexpr const char* kAllStarsKey = HandoverKeys::kAllStarsGot;
    static constexpr const char* kBlurName = "pauseBlur";

    // The map's scroll offset (the inner container's position negated) and the avatar's facing,
    // kept for the next scene of the run. A map left just after a logout drops the offset, so the next
    // map starts as the first of a run.
    static float _ScrollPositionPosX;
    static float _ScrollPositionPosY;
    static bool _IsFirstCreate;
    static bool _IsAvatarFaceRight;
    // Drops the kept offset and facing: the next map starts as the first of a run (a logout calls it).
    static void forgetKeptPosition();

    // A new scene holding a freshly built world-map layer (left out when its initialisation fails).
    static engine::Scene* createScene();
    static WorldMap* create();
    bool init() override;
    ~WorldMap() override;

    // The tower map, the calendar button and the avatar's button; not the menu bar.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    // Remembers the popup, adds it at z 9 and opens it.
    void openPopup(Popup* popup, bool animated);
    // Closes the remembered popup, if it is still shown, and forgets it.
    void closePopup(bool animated);
    Popup* getOpenPopup() const { return popup_.get(); }

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    // The reply group "WorldMapSelectors" goes when the map leaves the scene stack.
    void cleanup() override;

    // ---- the Java side's answers and the online work
    void postInit(engine::Node* node, const engine::Value& value);
    // The answer to "isFacebookConnected" did not come in time.
    void onFacebookAnswerTimedOut();
    void fbGetAppFriendsPlayerStatusForFriendPetLeaderSucceed(engine::Node* node, const engine::Value& value);
    void loadDataFromParse();
    bool isFacebookConnected() const { return facebookConnected_; }

    // ---- landmarks, zones and stages
    void onWorldObjectSelected(WorldObjectUI* button) override;
    void openWorldObject(WorldObject* landmark, bool skipChecks);
    void openSelectedZoneLevel(std::shared_ptr<LevelZone> zone);
    void blurBackground();
    void closeBlur();
    void showStarCounter();
    void hideStarCounter();

    void onZoneLevelBtnClicked(const WorldObjectZoneDisplayInfo& info) override;
    void onZoneLevelAskFriendBtnClicked(const WorldObjectZoneDisplayInfo& info) override;
    void onZoneLevelUnlockByGemBtnClicked(const WorldObjectZoneDisplayInfo& info) override;
    void onZoneLevelUnlockByKeyBtnClicked(const WorldObjectZoneDisplayInfo& info) override;
    void onWorldObjectBackBtnClicked() override;
    void onZoneLevelBackBtnClicked() override;

    // ---- the shared dialogs, the menu bar and the friend picker
    // With a gem: one gem buys five lives. Without: the not-enough-gems dialog takes the popup's place.
    void onLivesEmptyPopupAddBtnClicked() override;
    void onLivesEmptyPopupBackBtnClicked() override;
    // Pushes the friend picker for lives in a scene of its own.
    void onLivesEmptyAskFriendBtnClicked() override;
    void onNoGemsPopupClosed() override;
    void onPetBoxFullPopupClosed() override;
    void onMenuBarDisableInteraction() override;
    void onMenuBarEnableInteraction() override;
    // Both pop the picker's scene and close the picker.
    void onMultiFriendSelectorUIBackBtnClicked() override;
    void onMultiFriendSelectorUIStartBtnClicked() override;

    // ---- the avatar picker
    void onAvatarSelected();
    void openAvatarSelector();
    void onAvatarSelectorBackBtnClicked() override;

    // ---- the calendar button
    void drawMonthlyStampDialogUI();
    void hideDailyStampNotice();
    // Whether the calendar button carries its "1": the last stamp was not taken today.
    static bool isDailyStampNoticeDue();

    // ---- the tutorial host
    void initTutorial();
    bool onTutorialShouldDeferStart() override { return false; }
    void onTutorialLoaded() override {}
    void onTutorialStart(Tutorial* tutorial) override;
    void onTutorialValidTouch() override {}
    void onTutorialInvalidTouch() override {}
    void onTutorialEnd() override;
    void onTutorialEndAndFinishSetupNext() override {}
    engine::Vec2 getReferenceFramePosition(std::string frame) override;
    void onTutorialShouldStart(Tutorial*) override {}

    // ---- the avatar, its walk and the parallax background
    void initPlayer();
    void setupAvatarLocation();
    // Null does nothing; a new walk replaces the target of a running one.
    void setAvatarMovingTargetWorldObject(WorldObject* landmark);
    engine::Vec2 getWorldObjScrollLocation(const WorldObject* landmark) const;
    void update(float dt) override;
    void updateAvatarAnimation();
    void setAvatarFaceRight(bool right);
    void drawBgObjects();
    void updateBgObjectLocation();
    void tranformBgObjectXPosition(engine::Node* node, float a, float factor);

    // The next x of a walk from current towards target: the target within one step, else one step.
    static float walkStep(float current, float target);
    struct SkyColors {
        engine::Color3B start;
        engine::Color3B end;
    };
    // The sky's colours for k = -2 x the inner container's x.
    static SkyColors skyColorsFor(float k);

    // ---- the story after a stage
    // Picks and starts the step the last stage left due; the map ends enabled unless a chain or the
    // villain intro holds it.
    void playDueStory();
    void openBossKilledPopup();
    void onBossKilledPopupBackBtnPressed() override;
    void duskfangStole();
    void duskfangPopup();
    void goToStageAfterDuskfangPopup();

private:
    // Runs fn once the named signal arrives (a signal sent before still counts); nothing runs once
    // this map is gone.
    void onSignal(const char* signal, std::function<void()> fn);
    void closeFriendSelector(const char* op);
    // Pushes the picker in a scene of its own inside the fade; logs under the caller's name when it is empty.
    void pushFriendSelector(std::shared_ptr<MultiFriendSelectorUI> picker, const char* caller);
    void rebuildZoneList();
    // A panel over the map (zone list, arena, avatar picker): the menu bar fades out, the map blurs,
    // then `show` runs (at once without a menu bar). Closing takes the blur and the star counter away
    // and opens the map once the bar is back.
    void openPanelOverMap(std::function<void()> show);
    void closePanelOverMap();
    void onMonthlyStampError(engine::CustomEvent* event);
    void startFrameUpdatesAndListeners();
    void runUnlockChain(WorldObject* landmark);
    engine::Vec2 readOffset() const;
    void setOffset(const engine::Vec2& offset);
    // The offset kept for the next scene; nothing is kept between a logout and the title.
    static void keepPosition(float x, float y);
    static bool isJustLoggedOut();

    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    UiKit::Listeners listeners_;
    bool listening_ = false;
    std::mutex downloadMutex_;
    std::mutex friendsMutex_;

    TowerMap* towerMap_ = nullptr;    // child
    HeaderBar* headerBar_ = nullptr;  // child
    MenuBar* menuBar_ = nullptr;      // child
    ZoneLevelSprite* zoneLevel_ = nullptr;
    std::shared_ptr<WorldZoneUI> zoneUI_;
    std::shared_ptr<ButtonQM> stampButton_;
    std::shared_ptr<MultiFriendSelectorUI> friendSelector_;
    std::shared_ptr<engine::Sprite> stampNotice_;
    std::shared_ptr<MonthlyStampDialogUI> calendar_;
    std::shared_ptr<ArenaMainUI> arena_;
    std::shared_ptr<AvatarSelectorUI> avatarSelector_;
    WorldObject* openWorldObject_ = nullptr;
    engine::Sprite* starCounter_ = nullptr;  // child

    bool enabled_ = true;
    engine::RefPtr<Popup> popup_;
    bool facebookConnected_ = false;
    bool facebookAnswered_ = false;
    bool glimmerChange_ = false;
    engine::ui::Layout* storyBlock_ = nullptr;  // child while a chain runs

    std::shared_ptr<engine::Sprite> avatar_;
    std::shared_ptr<ButtonQM> avatarButton_;
    engine::SkeletonNode* pet_ = nullptr;  // child of the avatar
    engine::RefPtr<engine::Action> walkAnimation_;
    bool walking_ = false;
    engine::Vec2 current_;
    engine::Vec2 previous_;
    WorldObject* walkTarget_ = nullptr;
    std::shared_ptr<engine::Vec2> walkTargetOffset_;
    engine::ui::Layout* walkBlock_ = nullptr;  // child while a walk runs
    std::shared_ptr<engine::GradientLayer> sky_;
    std::shared_ptr<engine::Node> mountains_;
    std::shared_ptr<engine::Node> clouds_;
};
