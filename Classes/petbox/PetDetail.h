#pragma once
#include <memory>
#include <string>
#include <vector>

#include "data/PetMember.h"
#include "data/PetType.h"
#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Layer.h"

namespace engine {
class FiniteTimeAction;
class Label;
class SkeletonNode;
class Sprite;
namespace ui {
class Button;
class Layout;
class LoadingBar;
}  // namespace ui
}  // namespace engine
class ButtonQM;
class PetBoostUpUI;
class PetDetailDelegate;
class PetEvolveUI;

// Element name ("FIRE" ... "MAGIC") and gem picture ("gemfire70.png" ...) of a pet type 1..6; empty
// for any other value.
std::string getGemsTypeText(PetType type);
std::string getGemsTypeFile(PetType type);
// The colour a trait's name is shown in.
engine::Color3B getTraitNameColor(uint16_t traitId);

// The full-screen card of one owned pet ("csb/PetDetail.csb"): the pet's skeleton, card level and
// progress, element, stats, blast area and trait, and the buttons that move it into or out of the
// pet team, release it, switch the leader and open boosting and evolution. It changes no stored pet
// itself: team, leader and release go through its delegate; the boost and evolve panels save their
// own results and the card replays them.
class PetDetail : public engine::Layer {
public:
    // ModePetBox: Add to team and Release; ModePetTeam: Remove from team and the leader switch.
    enum Mode { ModePetBox = 0, ModePetTeam = 1 };

    static constexpr const char* kLayout = "csb/PetDetail.csb";
    static constexpr const char* kOpenAnimatedEvent = "PET_DETAIL_OPEN_ANIMATED";
    static constexpr const char* kCloseAnimatedEvent = "PET_DETAIL_CLOSE_ANIMATED";
    static constexpr const char* kModifiedPetEvent = "PET_DETAIL_MODIFED_PET";
    static constexpr const char* kDisableHeaderMenuEvent = "PET_DETAIL_DISABLE_PET_BOX_HEADER_MENU";
    static constexpr const char* kEnableHeaderMenuEvent = "PET_DETAIL_ENABLE_PET_BOX_HEADER_MENU";
    static constexpr const char* kHeaderSelectedPetNeedUpdateEvent =
        "PET_BOX_HEADER_SELECTED_PET_NEED_UPDATE";
    static constexpr const char* kTouchBeganEvent = "EVENT_PET_BOX_TOUCH_BEGAN";
    static constexpr const char* kLeaderButtonPressedEvent = "EVENT_PET_BOX_PET_LEADER_BUTTON_PRESSED";
    static constexpr const char* kBoostButtonPressedEvent = "EVENT_PET_BOX_BOOSTUP_PET_POPUP_BUTTON_PRESSED";
    static constexpr const char* kEvolveButtonPressedEvent = "EVENT_PET_BOX_EVOLVE_PET_POPUP_BUTTON_PRESSED";
    static constexpr const char* kStageUpEndedEvent = "EVENT_PET_BOX_PET_STAGEUP_ENDED";
    static constexpr float kFadeSeconds = 0.2f;
    static constexpr float kTickSeconds = 0.05f;
    static const engine::Color3B kTraitColorless;

    // Deleter RefReleaser; empty when the layer cannot be initialised.
    static std::shared_ptr<PetDetail> Create(const PetMember& pet, Mode mode, const engine::Size& size);
    bool setUp(const PetMember& pet, Mode mode, const engine::Size& size);
    ~PetDetail() override;

    void setDelegate(PetDetailDelegate* delegate) { delegate_ = delegate; }
    PetDetailDelegate* getDelegate() const { return delegate_; }
    const PetMember& getPetMember() const { return pet_; }
    Mode getMode() const { return mode_; }
    bool isLeader() const { return isLeader_; }

    // Disables the card and posts kDisableHeaderMenuEvent, fades it out, then posts kCloseAnimatedEvent
    // and kEnableHeaderMenuEvent; the host removes it. Once closing, the card stays disabled and a
    // second close does nothing.
    void close();
    bool isClosing() const { return closing_; }
    void enableMenu();
    void disableMenu();
    bool isMenuEnabled() const { return blockingLayout_ == nullptr; }
    bool shouldDisablePetEvolveBackButton();

    // Frames for the tutorial, with y measured downwards from the window's top edge.
    engine::Vec2 getPetBoxStageUpButtonCenterPosition() const;
    engine::Vec2 getPetBoxAddToTeamBtnTopLeftPosition() const;
    engine::Vec2 getPetBoxEnableLeaderButtonCenterPosition() const;
    engine::Vec2 getPetBoxBoostUpPopUpCenterPosition() const;
    engine::Vec2 getPetBoxStageUpPopUpCenterPosition() const;

    engine::Node* getRoot() const { return root_.get(); }
    engine::SkeletonNode* getSkeleton() const { return skeleton_; }
    PetBoostUpUI* getBoostPanel() const { return boostPanel_.get(); }
    PetEvolveUI* getEvolvePanel() const { return evolvePanel_.get(); }
    engine::ui::Layout* getReleaseOverlay() const { return releaseOverlay_.get(); }
    engine::ui::LoadingBar* getPercentageBar() const { return percentageBar_; }
    engine::Label* getCardLevelLabel() const { return cardLevelLabel_; }
    engine::Label* getCaptionLabel() const { return captionLabel_; }
    engine::Label* getAmountLabel() const { return amountLabel_; }
    engine::Label* getTraitLabel() const { return traitLabel_; }
    // HP, attack, defence, moves.
    const std::vector<engine::Label*>& getValueLabels() const { return valueLabels_; }

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    // Also takes the release overlay and the blocking layout off the card's parent.
    void cleanup() override;
    // A card disabled before it had a parent blocks from now on.
    void onEnter() override;

private:
    // PetDetail.cpp
    void initVars(const PetMember& pet, Mode mode);
    void preloadSound();
    engine::SkeletonNode* makeSkeleton(uint16_t petId) const;
    void drawTop() {}
    void addListener(const char* event, void (*handler)(PetDetail*, engine::CustomEvent*));
    void setupOnTouchListener();
    void placeBlockingLayout();
    void removeBlockingLayout();
    // The buttons of the card and of the panels in front of it.
    void setControlsEnabled(bool enabled);
    // The card's height sits centred in the window: what lies above and below it, each way.
    float verticalMargin() const;
    // PetDetailInfo.cpp
    void drawPetDescArea();
    void refreshCardLevel();
    void refreshAttribute();
    void refreshShadow();
    void refreshTrait();
    void fillTrait();
    void loadPetBlast(int petId);
    void setBar(float percent);
    // PetDetailActions.cpp
    void drawBtn();
    void refreshStageUpButton();
    void addPet();
    void removeFromTeam();
    void removePet();
    void enableLeader();
    void disableLeader();
    void openBoostUp();
    void openEvolve();
    void closePetBoostUpUI();
    void closePetEvolveUI();
    // PetDetailRelease.cpp
    void releasePet();
    void onReleaseBack();
    void onReleaseConfirmed();
    // Takes the blur and the buttons' touch at once, slides the confirmation below the window, then
    // removes the overlay.
    void dropReleasePopup();
    void removeReleaseOverlay();
    // Forgets the overlay and its parts and hands the overlay back.
    std::shared_ptr<engine::ui::Layout> takeReleaseOverlay();
    // PetDetailGrowth.cpp
    void onBoostedPet();
    void refreshUIForBoostedUp();
    void onEvolvedPet();
    void playEvolution();
    void onEvolvedSkeletonShown();
    void refreshUIForEvolved();
    void squashSkeleton(engine::FiniteTimeAction* then);

    std::vector<engine::RefPtr<engine::CustomListener>> listeners_;
    PetMember pet_;
    PetMember beforeBoost_;
    Mode mode_ = ModePetBox;
    bool isLeader_ = false;
    bool closing_ = false;
    PetDetailDelegate* delegate_ = nullptr;
    std::shared_ptr<PetBoostUpUI> boostPanel_;
    std::shared_ptr<PetEvolveUI> evolvePanel_;
    std::shared_ptr<engine::Node> root_;
    std::shared_ptr<engine::Node> petSlot_;
    engine::SkeletonNode* skeleton_ = nullptr;  // child of the pet slot
    engine::Sprite* shadow_ = nullptr;

    // In the layout tree (root_ keeps them).
    engine::Node* addDropButtonsLayout_ = nullptr;
    engine::ui::Button* addToTeamButton_ = nullptr;
    engine::ui::Button* releaseButton_ = nullptr;
    engine::ui::Button* removeFromTeamButton_ = nullptr;
    engine::ui::Button* enableLeaderButton_ = nullptr;
    engine::ui::Button* disableLeaderButton_ = nullptr;
    engine::ui::Button* boostUpButton_ = nullptr;
    engine::ui::Button* stageUpButton_ = nullptr;
    engine::Node* stageUpShadowSlot_ = nullptr;
    engine::ui::LoadingBar* percentageBar_ = nullptr;
    engine::Label* cardLevelLabel_ = nullptr;
    engine::Label* elementLabel_ = nullptr;
    engine::Label* captionLabel_ = nullptr;
    engine::Label* amountLabel_ = nullptr;
    std::vector<engine::Label*> valueLabels_;
    engine::Label* blastAreaLabel_ = nullptr;
    engine::Label* traitLabel_ = nullptr;

    std::shared_ptr<engine::ui::Layout> releaseOverlay_;
    engine::Sprite* releaseBlur_ = nullptr;   // child of the overlay
    engine::Sprite* releasePopup_ = nullptr;  // child of the overlay
    std::vector<engine::ui::Button*> releaseButtons_;
    // While the card is disabled: in front of it, through the delegate (or on top of its parent).
    engine::RefPtr<engine::ui::Layout> blockingLayout_;
};
