#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/PetMember.h"
#include "data/PetType.h"
#include "engine/base/RefPtr.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Layer.h"
#include "petbox/AddPetRowPopupDelegate.h"
#include "petbox/PetBoxHeaderDelegate.h"
#include "petbox/PetDetail.h"
#include "petbox/PetDetailDelegate.h"
#include "petbox/PetReleasePopupDelegate.h"
#include "tutorial/TutorialDelegate.h"
#include "ui/MenuBarDelegate.h"

namespace engine {
class Scene;
namespace ui {
class Widget;
}
}  // namespace engine
class AddPetRowPopup;
class ButtonQM;
class MenuBar;
class PetBoxHeader;
class PetBoxScreenItem;
class ScrollViewQM;

// The pet box: the owned pets outside the pet team in rows of five, the team header on top, rows of
// space to buy and the pet card of a box or team pet. Every change (team, leader, release, rows) is
// written to the game data and saved at once; the screen keeps copies and display nodes only. It
// also hosts the pet-box tutorial that leads into the second prologue stage.
class PetBoxScreen : public engine::Layer,
                     public PetDetailDelegate,
                     public PetBoxHeaderDelegate,
                     public AddPetRowPopupDelegate,
                     public PetReleasePopupDelegate,
                     public TutorialDelegate,
                     public MenuBarDelegate {
public:
    static constexpr const char* kPetPressedEvent = "EVENT_PET_BOX_PET_PRESSED";
    static constexpr const char* kAddToTeamPressedEvent = "EVENT_PET_BOX_ADD_TO_TEAM_BUTTON_PRESSED";
    static constexpr const char* kPetPanelShownEvent = "EVENT_PET_BOX_PET_PANEL_SHOWN";
    static constexpr const char* kStartedEvent = "EVENT_PET_BOX_STARTED";
    static constexpr const char* kTouchBeganEvent = "EVENT_PET_BOX_TOUCH_BEGAN";
    static constexpr const char* kTutorialZoneFile = "petbox.json";
    static constexpr const char* kStageZone = "prologue2";

    // Type 0 gives the plain pet box, any other the pet box with the tutorial of that type. The scene
    // is named "PetBoxScreen scene"; the layer is left out when it cannot be made.
    static engine::Scene* createScene(PetType type);
    static PetBoxScreen* create();
    static PetBoxScreen* createWithTutorial(PetType type);
    bool init() override;
    bool initWithTutorial(PetType type);
    ~PetBoxScreen() override;

    // PetTypeNone for the plain pet box.
    PetType getTutorialType() const { return tutorialType_; }
    // The tutorial stage of a type: 1 -> 0, 4 -> 1, 5 -> 2, any other -> 3.
    static unsigned short tutorialStageIndex(PetType type);

    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    // ---- the screen's own operations
    void onPetPanelSelected(PetMember& pet) override;
    void onPetDetailOpened() override;
    void addPet() override;
    void removePet() override;
    void setLeader(std::shared_ptr<PetMember> pet) override;
    void addNodeInFrontOfPetDetail(engine::Node* node) override;
    bool shouldDisablePopUpBackButton() override;
    void onAddPetRowPopupAddBtnClicked() override;
    void onAddPetRowPopupBackBtnClicked() override;
    void onPetReleasePopupConfirmBtnClicked() override;
    void onPetReleasePopupBackBtnClicked() override;

    // ---- tutorial host
    void onTutorialStart(Tutorial* tutorial) override;
    void onTutorialLoaded() override;
    void onTutorialValidTouch() override;
    void onTutorialInvalidTouch() override;
    void onTutorialEnd() override;
    void onTutorialEndAndFinishSetupNext() override;
    // Window coordinates, origin top left, y downwards; (0, 0) for an unknown name.
    engine::Vec2 getReferenceFramePosition(std::string name) override;
    void onTutorialShouldStart(Tutorial* tutorial) override;
    bool onTutorialShouldDeferStart() override;

    void onMenuBarEnableInteraction() override;
    void onMenuBarDisableInteraction() override;
    void closePetDetail() override;

    // ---- player-facing operations
    void openPetDetail(PetMember pet, PetDetail::Mode mode);
    // Opens the card of a box pet, as the login calendar does after a pet reward; nothing (logged)
    // when no grid item shows it.
    void openPetBoxDetailDirectly(std::shared_ptr<PetMember> pet);
    std::shared_ptr<PetBoxScreenItem> findPetBoxScreenItem(std::shared_ptr<PetMember> pet);
    void openAddPetRowPopup();
    void closePopup();
    void refreshPetBox();
    void showPetBoxAnim();
    void drawOrderedDataToItems(std::vector<PetMember>& pets);
    float getItemPosX(int column) const;
    float getItemPosY(int row) const;
    void goToStageAfterTutorial();

    // ---- state, for the tutorial and for inspection
    PetBoxHeader* getHeader() const { return header_; }
    MenuBar* getMenuBar() const { return menuBar_; }
    engine::ui::Widget* getGridContainer() const { return gridContainer_.get(); }
    ScrollViewQM* getScrollView() const { return scrollView_.get(); }
    ButtonQM* getAddRowButton() const { return addRowButton_.get(); }
    PetDetail* getPetDetail() const { return petDetail_.get(); }
    AddPetRowPopup* getPopup() const { return popup_; }
    Tutorial* getTutorial() const { return tutorial_; }
    int getSelectedBoxIndex() const { return selectedBoxIndex_; }
    const engine::Size& getItemSize() const { return itemSize_; }
    // Grid items in grid order: the pets' first, then the empty slots.
    std::vector<std::shared_ptr<PetBoxScreenItem>> getPetItems() const;
    const std::vector<std::shared_ptr<PetBoxScreenItem>>& getEmptyItems() const { return emptyItems_; }
    int getGridRows() const { return gridRows_; }

    void onEnterTransitionDidFinish() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;

private:
    // Items by the shared position cell of the pet they show (identity, not value).
    using ItemMap = std::vector<std::pair<PetBoxIndexCell, std::shared_ptr<PetBoxScreenItem>>>;
    static std::shared_ptr<PetBoxScreenItem> findByCell(const ItemMap& items, const PetBoxIndexCell& cell);

    // The grid's width in items.
    static constexpr int kColumns = 5;
    // The rows the pets fill.
    static int rowsFor(size_t pets);

    bool setUp();
    void addListener(const char* event, void (*handler)(PetBoxScreen*, engine::CustomEvent*));
    std::shared_ptr<PetBoxScreenItem> makeEmptyItem(int index);
    void onItemPressed(PetBoxScreenItem* item);
    void onPetDetailCloseAnimated(engine::CustomEvent* event);
    // Gives back the header lock taken while a card fades in.
    void releaseHeaderForOpening();
    // The box index of the pet the open card shows, refreshed from the card.
    int shownBoxIndex();
    void animateNewRow();
    void closeDarkBlurBase();
    void initTutorial(PetType type);

    std::vector<engine::RefPtr<engine::CustomListener>> listeners_;
    PetBoxHeader* header_ = nullptr;  // child
    MenuBar* menuBar_ = nullptr;      // child
    std::shared_ptr<engine::ui::Widget> gridContainer_;
    ItemMap petItems_;
    std::vector<std::shared_ptr<PetBoxScreenItem>> emptyItems_;
    std::shared_ptr<ScrollViewQM> scrollView_;
    std::shared_ptr<ButtonQM> addRowButton_;
    std::shared_ptr<PetDetail> petDetail_;
    AddPetRowPopup* popup_ = nullptr;  // child while open
    PetType tutorialType_ = PetTypeNone;
    Tutorial* tutorial_ = nullptr;
    int selectedBoxIndex_ = -1;
    bool reopenTeamPet_ = false;
    PetMember pendingTeamPet_;
    engine::Size itemSize_;
    engine::Size rowSize_;
    int gridRows_ = 0;
    bool enabled_ = true;
    // The two locks the screen itself holds on the header, one each at most.
    bool headerHeldByScreen_ = false;
    bool headerHeldForOpening_ = false;
};
