#include "petbox/PetBoxScreen.h"

#include <algorithm>
#include <cmath>

#include "PlayerInfo.h"
#include "data/LevelZone.h"
#include "data/LevelZoneContainer.h"
#include "data/PetBox.h"
#include "data/PetLeader.h"
#include "engine/actions/actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/Event.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Create.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Widget.h"
#include "petbox/AddPetRowPopup.h"
#include "petbox/PetBoxHeader.h"
#include "petbox/PetBoxKit.h"
#include "petbox/PetBoxScreenItem.h"
#include "shop/StorePurchases.h"
#include "stage/StageScreen.h"
#include "tutorial/Tutorial.h"
#include "tutorial/TutorialConfig.h"
#include "ui/ButtonQM.h"
#include "ui/HeaderBar.h"
#include "ui/MenuBar.h"
#include "ui/RefReleaser.h"
#include "ui/SceneChange.h"
#include "ui/ScrollViewQM.h"
#include "utils/GFAudio.h"
#include "utils/TrackingManager.h"

namespace {

constexpr int kColumns = 5;
constexpr float kGridTop = 28;
constexpr float kDesignWidth = 320;
constexpr float kDesignHeight = 480;
constexpr int kTutorialZ = 11;
constexpr int kMenuBarZ = 3;
// In front of a card's blocking layout (addNodeInFrontOfPetDetail), below the tutorial.
constexpr int kMenuBarPopupZ = 10;

void logPetEvent(const char* name, const PetMember& pet) {
    TrackingManager::logEvent(name, {{"Params", engine::Value(static_cast<int>(pet.getPetID()))}});
}

int rowsFor(size_t pets) {
    return static_cast<int>(std::ceil(static_cast<double>(pets) / 5.0));
}

}  // namespace

// ---------------------------------------------------------------- creation

engine::Scene* PetBoxScreen::createScene(PetType type) {
    engine::Scene* scene = engine::Scene::create();
    if (scene == nullptr)
        return nullptr;
    scene->setName("PetBoxScreen scene");
    PetBoxScreen* layer = type == PetTypeNone ? create() : createWithTutorial(type);
    if (layer != nullptr)
        scene->addChild(layer);
    return scene;
}

PetBoxScreen* PetBoxScreen::create() {
    return engine::makeRef<PetBoxScreen>();
}

PetBoxScreen* PetBoxScreen::createWithTutorial(PetType type) {
    return engine::detail::createWith<PetBoxScreen>(
        [type](PetBoxScreen& s) { return s.initWithTutorial(type); });
}

bool PetBoxScreen::init() {
    if (!engine::Layer::init())
        return false;
    setName("PetBoxScreen layer");
    return setUp();
}

bool PetBoxScreen::initWithTutorial(PetType type) {
    if (!init())
        return false;
    initTutorial(type);
    return true;
}

PetBoxScreen::~PetBoxScreen() {
    PetBoxKit::removeListeners(listeners_);
}

bool PetBoxScreen::setUp() {
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile("petboxUI.plist");
    frames->addSpriteFramesWithFile("PetAtlas/pbpets1.plist");
    const engine::Size win = PetBoxKit::winSize();

    addRowButton_ = WrapRetained(
        ButtonQM::create("icon_addgrass.png", "", "", engine::ui::Widget::TextureType::FRAME), false);
    if (addRowButton_) {
        addRowButton_->setName("addRowButton");
        addRowButton_->addClickEventListener([this](engine::Ref*) { openAddPetRowPopup(); });
    }
    selectedBoxIndex_ = -1;
    PetMember none;
    if (std::shared_ptr<PetBoxScreenItem> probe = PetBoxScreenItem::Create(none, -1))
        itemSize_ = probe->getContentSize();
    rowSize_ = engine::Size(win.width, itemSize_.height);
    GFAudio::preloadSound("buttonpress.mp3");

    if (engine::Sprite* background = engine::Sprite::create("bg/petcardbg.png")) {
        background->setAnchorPoint(engine::Vec2::ZERO);
        background->setPosition(0, 0);
        background->setColor(engine::Color3B(127, 127, 127));
        addChild(background);
    }

    header_ = PetBoxHeader::create();
    if (header_ != nullptr) {
        header_->setDelegate(this);
        addChild(header_, 3, "petPanel");
    }
    const float headerHeight = header_ != nullptr ? header_->getContentSize().height : 0;

    scrollView_ = ScrollViewQM::Create();
    gridContainer_ = WrapRetained(engine::ui::Widget::create(), false);
    if (!scrollView_ || !gridContainer_)
        return false;
    scrollView_->setAnchorPoint(engine::Vec2::ZERO);
    scrollView_->setContentSize(engine::Size(win.width, win.height - (headerHeight - 20)));
    scrollView_->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    addChild(scrollView_.get(), 1, "Pet Box");
    gridContainer_->setAnchorPoint(engine::Vec2::ZERO);
    gridContainer_->setPosition(0, 0);
    gridContainer_->setCascadeOpacityEnabled(true);
    scrollView_->addChild(gridContainer_.get());
    if (addRowButton_)
        gridContainer_->addChild(addRowButton_.get());

    // Welcome-bundle pets that found the box full come in once there is room.
    StorePurchases::getInstance()->settleWaitingPets();
    std::vector<PetMember> pets = PetBox::getInstance()->getPetArr();
    drawOrderedDataToItems(pets);
    scrollView_->jumpToTop();

    setTouchEnabled(true);
    if (HeaderBar* bar = HeaderBar::create())
        addChild(bar, 4, "headerBar");
    menuBar_ = MenuBar::create();
    if (menuBar_ != nullptr) {
        menuBar_->setDelegate(this);
        addChild(menuBar_, kMenuBarZ, "menuBar");
    }
    addListener(PetBoxHeader::kNeedUpdatedEvent, [](PetBoxScreen* self, engine::CustomEvent*) {
        self->refreshPetBox();
        self->showPetBoxAnim();
    });
    addListener(PetDetail::kCloseAnimatedEvent,
                [](PetBoxScreen* self, engine::CustomEvent* e) { self->onPetDetailCloseAnimated(e); });
    addListener(PetDetail::kOpenAnimatedEvent, [](PetBoxScreen* self, engine::CustomEvent* e) {
        if (self->petDetail_ && e->getUserData() == self->petDetail_.get())
            self->releaseHeaderForOpening();
    });
    addListener(PetBoxScreenItem::kPressedEvent, [](PetBoxScreen* self, engine::CustomEvent* e) {
        self->onItemPressed(static_cast<PetBoxScreenItem*>(e->getUserData()));
    });
    return true;
}

void PetBoxScreen::addListener(const char* event, void (*handler)(PetBoxScreen*, engine::CustomEvent*)) {
    PetBoxKit::listen(listeners_, event, this, [this, handler](engine::CustomEvent* e) { handler(this, e); });
}

void PetBoxScreen::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    TrackingManager::logEvent("Scene Pet Box");
}

bool PetBoxScreen::onTouchBegan(engine::Touch*, engine::Event*) {
    PetBoxKit::post(kTouchBeganEvent, nullptr);
    return true;
}

// ---------------------------------------------------------------- grid

std::shared_ptr<PetBoxScreenItem> PetBoxScreen::findByCell(const ItemMap& items,
                                                           const PetBoxIndexCell& cell) {
    for (const auto& entry : items) {
        if (entry.first.isSameCell(cell))
            return entry.second;
    }
    return nullptr;
}

std::shared_ptr<PetBoxScreenItem> PetBoxScreen::makeEmptyItem(int index) {
    PetMember none;
    return PetBoxScreenItem::Create(none, index);
}

float PetBoxScreen::getItemPosX(int column) const {
    const float width = PetBoxKit::winSize().width;
    return (width - kColumns * itemSize_.width) / 2 + (static_cast<float>(column) + 0.5f) * itemSize_.width;
}

float PetBoxScreen::getItemPosY(int row) const {
    const float height = gridContainer_ ? gridContainer_->getContentSize().height : 0;
    return height - ((static_cast<float>(row) + 0.5f) * itemSize_.height + kGridTop);
}

void PetBoxScreen::drawOrderedDataToItems(std::vector<PetMember>& pets) {
    if (!gridContainer_)
        return;
    const size_t n = PetBox::getInstance()->petArrSize();
    const unsigned spaces = PlayerInfo::getInstance()->getNumOfPetBoxSpaces();
    const int rows = std::max(rowsFor(n), static_cast<int>(PlayerInfo::getInstance()->getNumOfPetBoxRows()));
    gridRows_ = rows;
    const float width = PetBoxKit::winSize().width;
    gridContainer_->setContentSize(
        engine::Size(width, std::trunc(itemSize_.height * static_cast<float>(rows + 1)) +
                                std::trunc(itemSize_.height * 3) + kGridTop));

    ItemMap old;
    old.swap(petItems_);
    size_t usedEmpty = 0;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            const int i = r * kColumns + c;
            std::shared_ptr<PetBoxScreenItem> item;
            if (static_cast<size_t>(i) < n && static_cast<size_t>(i) < pets.size()) {
                PetMember& pet = pets[static_cast<size_t>(i)];
                item = findByCell(old, pet.petBoxIndex);
                if (item) {
                    if (item->getParent() == nullptr)
                        gridContainer_->addChild(item.get());
                    // A pet changed on its card shows its new look.
                    item->setShowingPet(pet);
                } else {
                    item = PetBoxScreenItem::Create(pet, i);
                    if (item)
                        gridContainer_->addChild(item.get());
                }
                if (!item)
                    continue;
                item->setIndex(i);
                if (!findByCell(petItems_, pet.petBoxIndex))
                    petItems_.emplace_back(pet.petBoxIndex, item);
                old.erase(std::remove_if(old.begin(), old.end(),
                                         [&item](const auto& entry) { return entry.second == item; }),
                          old.end());
            } else if (usedEmpty < emptyItems_.size()) {
                item = emptyItems_[usedEmpty++];
                if (item->getParent() == nullptr)
                    gridContainer_->addChild(item.get());
                item->setIndex(i);
            } else {
                item = makeEmptyItem(i);
                if (!item)
                    continue;
                emptyItems_.push_back(item);
                ++usedEmpty;
                gridContainer_->addChild(item.get());
            }
            item->stopAllActions();
            item->setPosition(getItemPosX(c), getItemPosY(r));
            item->setIsUsingOverPetSpace(static_cast<unsigned>(i) >= spaces);
        }
    }
    if (addRowButton_) {
        addRowButton_->stopAllActions();
        addRowButton_->setPosition(getItemPosX(0), getItemPosY(rows));
    }
    for (const auto& entry : old)
        entry.second->removeFromParent();
    for (size_t i = usedEmpty; i < emptyItems_.size(); ++i)
        emptyItems_[i]->removeFromParent();
    emptyItems_.resize(usedEmpty);
    if (scrollView_)
        scrollView_->setInnerContainerSize(gridContainer_->getContentSize());
}

std::vector<std::shared_ptr<PetBoxScreenItem>> PetBoxScreen::getPetItems() const {
    std::vector<std::shared_ptr<PetBoxScreenItem>> items;
    for (const auto& entry : petItems_)
        items.push_back(entry.second);
    std::sort(items.begin(), items.end(),
              [](const auto& a, const auto& b) { return a->getIndex() < b->getIndex(); });
    return items;
}

void PetBoxScreen::refreshPetBox() {
    if (!scrollView_)
        return;
    const float y = scrollView_->getInnerContainerPosition().y;
    std::vector<PetMember> pets = PetBox::getInstance()->getPetArr();
    drawOrderedDataToItems(pets);
    const float lowest = scrollView_->getContentSize().height - scrollView_->getInnerContainerSize().height;
    scrollView_->jumpToDestination(engine::Vec2(0, std::min(0.0f, std::max(lowest, y))));
}

void PetBoxScreen::showPetBoxAnim() {
    if (header_ != nullptr)
        header_->disableMenu();
    if (!gridContainer_)
        return;
    gridContainer_->setOpacity(0);
    gridContainer_->setEnabled(false);
    // Overlapping runs each finish: every disable of the header gets its enable.
    gridContainer_->runAction(engine::Sequence::create(
        engine::FadeTo::create(0.3f, 255), engine::DelayTime::create(0.3f), engine::CallFunc::create([this] {
            gridContainer_->setEnabled(true);
            if (header_ != nullptr)
                header_->enableMenu();
        })));
}

// ---------------------------------------------------------------- cards

void PetBoxScreen::openPetDetail(PetMember pet, PetDetail::Mode mode) {
    const engine::Size win = PetBoxKit::winSize();
    const float headerHeight = header_ != nullptr ? header_->getContentSize().height : 0;
    petDetail_ = PetDetail::Create(pet, mode, engine::Size(win.width, win.height - headerHeight));
    if (!petDetail_)
        return;
    petDetail_->setDelegate(this);
    if (header_ != nullptr)
        header_->petSelect(pet);
    addChild(petDetail_.get(), 2, "petDetail");
    if (gridContainer_)
        gridContainer_->setVisible(false);
    // Until the card has faded in, or has closed before that.
    if (header_ != nullptr && !headerHeldForOpening_) {
        header_->disableMenu();
        headerHeldForOpening_ = true;
    }
}

void PetBoxScreen::releaseHeaderForOpening() {
    if (!headerHeldForOpening_)
        return;
    headerHeldForOpening_ = false;
    if (header_ != nullptr)
        header_->enableMenu();
}

void PetBoxScreen::onItemPressed(PetBoxScreenItem* item) {
    const auto mine = std::find_if(petItems_.begin(), petItems_.end(),
                                   [item](const auto& entry) { return entry.second.get() == item; });
    if (item == nullptr || mine == petItems_.end() || !item->getShowingPet())
        return;
    selectedBoxIndex_ = item->getIndex();
    openPetDetail(*item->getShowingPet(), PetDetail::ModePetBox);
    PetBoxKit::post(kPetPressedEvent, item);
}

void PetBoxScreen::onPetPanelSelected(PetMember& pet) {
    if (petDetail_) {
        // The closing card holds the header until it is gone.
        reopenTeamPet_ = true;
        pendingTeamPet_ = pet;
        petDetail_->close();
        return;
    }
    openPetDetail(pet, PetDetail::ModePetTeam);
}

void PetBoxScreen::onPetDetailCloseAnimated(engine::CustomEvent* event) {
    if (!petDetail_ || event->getUserData() != petDetail_.get())
        return;
    releaseHeaderForOpening();
    PetBoxKit::removeLater(petDetail_.get());
    petDetail_.reset();
    if (reopenTeamPet_) {
        reopenTeamPet_ = false;
        openPetDetail(pendingTeamPet_, PetDetail::ModePetTeam);
        pendingTeamPet_ = PetMember();
        return;
    }
    selectedBoxIndex_ = -1;
    if (gridContainer_)
        gridContainer_->setVisible(true);
}

void PetBoxScreen::closePetDetail() {
    if (petDetail_)
        petDetail_->close();
}

void PetBoxScreen::openPetBoxDetailDirectly(std::shared_ptr<PetMember> pet) {
    std::shared_ptr<PetBoxScreenItem> item = findPetBoxScreenItem(pet);
    if (!item || !item->getShowingPet()) {
        engine::logLine("PetBoxScreen::openPetBoxDetailDirectly WARN: no grid item shows the pet");
        return;
    }
    selectedBoxIndex_ = item->getIndex();
    openPetDetail(*item->getShowingPet(), PetDetail::ModePetBox);
}

std::shared_ptr<PetBoxScreenItem> PetBoxScreen::findPetBoxScreenItem(std::shared_ptr<PetMember> pet) {
    if (!pet)
        return nullptr;
    for (const auto& entry : petItems_) {
        const std::shared_ptr<PetMember>& shown = entry.second->getShowingPet();
        if (shown && shown->IsPetBoxIndexSame(*pet))
            return entry.second;
    }
    return nullptr;
}

// ---------------------------------------------------------------- the card's requests

int PetBoxScreen::shownBoxIndex() {
    // The card's copy shares its index with the stored pet, so it follows the renumbering of boosts and
    // evolutions that release pets in front of it while the card is open.
    if (petDetail_) {
        const int index = petDetail_->getPetMember().getPetBoxIndex();
        if (index >= 0)
            selectedBoxIndex_ = index;
    }
    return selectedBoxIndex_;
}

void PetBoxScreen::addPet() {
    if (header_ != nullptr)
        header_->disableMenu();
    PetBox* box = PetBox::getInstance();
    const std::vector<PetMember> pets = box->getPetArr();
    shownBoxIndex();
    if (selectedBoxIndex_ < 0 || selectedBoxIndex_ >= static_cast<int>(pets.size())) {
        engine::log("PetBoxScreen::addPet Error: no box pet %d", selectedBoxIndex_);
        if (header_ != nullptr)
            header_->enableMenu();
        return;
    }
    const PetMember pet = pets[static_cast<size_t>(selectedBoxIndex_)];
    PetLeader* leader = PetLeader::Instance();
    std::shared_ptr<PetMember> current = leader->GetLeader();
    if (current && current->isValid() && current->getType() == pet.getType())
        leader->SetLeader(std::make_shared<PetMember>(), true);
    box->addPetToTeam(static_cast<unsigned>(selectedBoxIndex_));
    box->save();
    if (header_ != nullptr)
        header_->addPet(pet);
    refreshPetBox();
    showPetBoxAnim();
    logPetEvent("Action Pet Box Add To Team", pet);
    PetBoxKit::post(kAddToTeamPressedEvent, this);
    if (header_ != nullptr)
        header_->enableMenu();
}

void PetBoxScreen::removePet() {
    if (header_ != nullptr)
        header_->disableMenu();
    const int slot = header_ != nullptr ? header_->getSelectedIdx() : -1;
    PetBox* box = PetBox::getInstance();
    if (slot < 0 || slot >= PetBox::kTeamSize) {
        engine::log("PetBoxScreen::removePet Error: no team slot %d", slot);
        if (header_ != nullptr)
            header_->enableMenu();
        return;
    }
    const PetMember pet = box->getTeamMember(slot);
    box->removePetFromTeam(static_cast<unsigned>(slot));
    refreshPetBox();
    showPetBoxAnim();
    if (header_ != nullptr)
        header_->removePet(static_cast<unsigned short>(slot));
    logPetEvent("Action Pet Box Remove Pet From Team", pet);
    box->save();
    if (header_ != nullptr)
        header_->enableMenu();
}

void PetBoxScreen::setLeader(std::shared_ptr<PetMember> pet) {
    PetLeader::Instance()->SetLeader(std::move(pet), true);
}

void PetBoxScreen::addNodeInFrontOfPetDetail(engine::Node* node) {
    if (node != nullptr)
        addChild(node, 10);
}

bool PetBoxScreen::shouldDisablePopUpBackButton() {
    return tutorial_ != nullptr;
}

void PetBoxScreen::onPetDetailOpened() {
    PetBoxKit::post(kPetPanelShownEvent, this);
}

void PetBoxScreen::onPetReleasePopupConfirmBtnClicked() {
    setEnabled(false);
    PetBox* box = PetBox::getInstance();
    const std::vector<PetMember> pets = box->getPetArr();
    shownBoxIndex();
    if (selectedBoxIndex_ < 0 || selectedBoxIndex_ >= static_cast<int>(pets.size())) {
        engine::log("PetBoxScreen::onPetReleasePopupConfirmBtnClicked Error: no box pet %d",
                    selectedBoxIndex_);
        closePetDetail();
        setEnabled(true);
        return;
    }
    const PetMember pet = pets[static_cast<size_t>(selectedBoxIndex_)];
    box->releaseFromPetBox(static_cast<unsigned>(selectedBoxIndex_));
    box->savePetBox();
    if (header_ != nullptr)
        header_->backToPetScreen();
    showPetBoxAnim();
    closePetDetail();
    refreshPetBox();
    showPetBoxAnim();
    setEnabled(true);
    logPetEvent("Action Pet Box Release Pet", pet);
}

// ---------------------------------------------------------------- rows

void PetBoxScreen::openAddPetRowPopup() {
    if (popup_ != nullptr)
        return;
    setEnabled(false);
    GFAudio::playSound("buttonpress.mp3");
    popup_ = AddPetRowPopup::create();
    if (popup_ == nullptr) {
        setEnabled(true);
        return;
    }
    popup_->setDelegate(this);
    addChild(popup_, 9);
    popup_->popup(true, nullptr);
}

void PetBoxScreen::closePopup() {
    AddPetRowPopup* popup = popup_;
    popup_ = nullptr;
    if (popup == nullptr)
        return;
    popup->close(true, engine::CallFunc::create([this] { setEnabled(true); }));
}

void PetBoxScreen::onAddPetRowPopupAddBtnClicked() {
    setEnabled(false);
    PlayerInfo* player = PlayerInfo::getInstance();
    const unsigned rowsBefore = player->getNumOfPetBoxRows();
    // The box sells no row past the limit, whatever asked for it; a refused payment buys nothing.
    if (rowsBefore >= PlayerInfo::kMaxPetBoxRows || !player->deductGems(AddPetRowPopup::kRowPrice)) {
        engine::logLine("PetBoxScreen::onAddPetRowPopupAddBtnClicked: no row bought");
        closePopup();
        setEnabled(true);
        return;
    }
    const int needed = rowsFor(PetBox::getInstance()->petArrSize());
    player->addPetBoxRow();
    player->savePlayerInfo();
    if (header_ != nullptr)
        header_->refreshAmount();
    closePopup();
    if (auto* bar = dynamic_cast<HeaderBar*>(getChildByName("headerBar")))
        bar->updateGems();
    if (static_cast<int>(rowsBefore) >= needed) {
        animateNewRow();
        return;
    }
    refreshPetBox();
    setEnabled(true);
}

void PetBoxScreen::animateNewRow() {
    const int rowsNow = std::max(rowsFor(PetBox::getInstance()->petArrSize()),
                                 static_cast<int>(PlayerInfo::getInstance()->getNumOfPetBoxRows()));
    for (int k = 0; k < kColumns; ++k) {
        std::shared_ptr<PetBoxScreenItem> item = makeEmptyItem((rowsNow - 1) * kColumns + k);
        if (!item)
            continue;
        emptyItems_.push_back(item);
        item->setPosition(getItemPosX(k), getItemPosY(rowsNow - 2));
        gridContainer_->addChild(item.get());
        item->runAction(engine::MoveBy::create(0.45f, engine::Vec2(0, -itemSize_.height)));
    }
    auto done = engine::CallFunc::create([this] {
        refreshPetBox();
        setEnabled(true);
    });
    if (!addRowButton_) {
        runAction(engine::Sequence::create(engine::DelayTime::create(0.5f), done));
        return;
    }
    addRowButton_->runAction(
        engine::Sequence::create(engine::MoveBy::create(0.5f, engine::Vec2(0, -rowSize_.height)), done));
}

void PetBoxScreen::onAddPetRowPopupBackBtnClicked() {
    closePopup();
}

void PetBoxScreen::onPetReleasePopupBackBtnClicked() {
    AddPetRowPopup* popup = popup_;
    popup_ = nullptr;
    if (popup == nullptr)
        return;
    popup->close(true, engine::CallFunc::create([this] {
                     closeDarkBlurBase();
                     setEnabled(true);
                 }));
}

void PetBoxScreen::closeDarkBlurBase() {
    if (engine::Node* blur = getChildByName("pauseBlur"))
        blur->removeFromParentAndCleanup(true);
}

// ---------------------------------------------------------------- enabling

void PetBoxScreen::setEnabled(bool enabled) {
    engine::log("PetBoxScreen::setEnabled flag:%d", enabled ? 1 : 0);
    enabled_ = enabled;
    // The screen holds the header at most once, however often it is disabled or enabled.
    if (header_ != nullptr && enabled == headerHeldByScreen_) {
        headerHeldByScreen_ = !enabled;
        if (enabled)
            header_->enableMenu();
        else
            header_->disableMenu();
    }
    if (enabled) {
        if (menuBar_ != nullptr)
            menuBar_->setEnable();
        if (scrollView_)
            scrollView_->setEnabled(true);
        if (petDetail_)
            petDetail_->enableMenu();
        return;
    }
    if (petDetail_)
        petDetail_->disableMenu();
    if (menuBar_ != nullptr)
        menuBar_->setDisable();
    if (scrollView_)
        scrollView_->setEnabled(false);
}

void PetBoxScreen::onMenuBarEnableInteraction() {
    if (menuBar_ != nullptr && menuBar_->getParent() == this)
        reorderChild(menuBar_, kMenuBarZ);
    setEnabled(true);
}

void PetBoxScreen::onMenuBarDisableInteraction() {
    setEnabled(false);
    // What the bar opens (the full box's message, the settings menu) must stay in reach when an open
    // card's blocking layout now covers the screen.
    if (menuBar_ != nullptr && menuBar_->getParent() == this)
        reorderChild(menuBar_, kMenuBarPopupZ);
}

// ---------------------------------------------------------------- tutorial

unsigned short PetBoxScreen::tutorialStageIndex(PetType type) {
    switch (type) {
        case PetTypeRed:
            return 0;
        case PetTypeGreen:
            return 1;
        case PetTypeBlue:
            return 2;
        default:
            return 3;
    }
}

void PetBoxScreen::initTutorial(PetType type) {
    tutorialType_ = type;
    engine::RefPtr<LevelZonePetBox> zone(LevelZonePetBox::create());
    if (!zone)
        return;
    zone->setJsonFileName(kTutorialZoneFile);
    zone->selectStage(tutorialStageIndex(type));
    for (const TutorialConfig& config : TutorialConfig::getTutorialConfig(zone.get())) {
        // Null when the pet team lacks what the tutorial needs: then there is none.
        Tutorial* runner = Tutorial::create(config);
        if (runner == nullptr)
            continue;
        runner->setPosition(0, 0);
        runner->setPlainDialogueBox();
        runner->setDelegate(this);
        addChild(runner, kTutorialZ);
    }
}

void PetBoxScreen::goToStageAfterTutorial() {
    std::shared_ptr<LevelZone> zone = LevelZoneContainer::Instance()->getLevelZone(kStageZone);
    if (!zone) {
        engine::log("PetBoxScreen::goToStageAfterTutorial Error: no zone %s", kStageZone);
        return;
    }
    zone->selectStage(tutorialType_ == PetTypeAll ? 3 : 4);
    replaceSceneWithFade(StageScreen::createScene(zone.get()));
}

void PetBoxScreen::onTutorialStart(Tutorial* tutorial) {
    engine::logLine("PetBoxScreen::onTutorialStart");
    setEnabled(false);
    tutorial_ = tutorial;
}

void PetBoxScreen::onTutorialLoaded() {
    engine::logLine("PetBoxScreen::onTutorialLoaded");
    PetBoxKit::post(kStartedEvent, nullptr);
}

void PetBoxScreen::onTutorialValidTouch() {
    engine::logLine("PetBoxScreen::onTutorialValidTouch");
    setEnabled(true);
}

void PetBoxScreen::onTutorialInvalidTouch() {
    engine::logLine("PetBoxScreen::onTutorialInvalidTouch");
}

void PetBoxScreen::onTutorialEnd() {
    engine::logLine("PetBoxScreen::onTutorialEnd");
    if (tutorial_ != nullptr && tutorial_->isEnded())
        goToStageAfterTutorial();
    setEnabled(true);
}

void PetBoxScreen::onTutorialEndAndFinishSetupNext() {
    engine::logLine("PetBoxScreen::onTutorialEndAndFinishSetupNext");
}

void PetBoxScreen::onTutorialShouldStart(Tutorial*) {
    engine::logLine("PetBoxScreen::onTutorialShouldStart");
}

bool PetBoxScreen::onTutorialShouldDeferStart() {
    engine::logLine("PetBoxScreen::onTutorialShouldDeferStart");
    return false;
}

engine::Vec2 PetBoxScreen::getReferenceFramePosition(std::string name) {
    engine::log("PetBoxScreen::getReferenceFramePosition name: %s", name.c_str());
    const engine::Size win = PetBoxKit::winSize();
    if (name == "FRAME_PETBOX_PET_SITTING_TOP_LEFT") {
        const engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
        const bool fixedHeight =
            view != nullptr && view->getResolutionPolicy() == engine::ResolutionPolicy::FIXED_HEIGHT;
        const bool otherAspect = std::fabs(win.width / win.height - kDesignWidth / kDesignHeight) > 1e-6f;
        const float x = fixedHeight && otherAspect ? (win.width - kDesignWidth) / 2 + 5 : 5;
        const float headerHeight = header_ != nullptr ? header_->getContentSize().height : 0;
        return engine::Vec2(x, headerHeight * 1.1f);
    }
    const std::string slotPrefix = "FRAME_PETBOX_PET_PANEL_SLOT";
    if (name.compare(0, slotPrefix.size(), slotPrefix) == 0 && name.size() == slotPrefix.size() + 8 &&
        name.compare(slotPrefix.size() + 1, std::string::npos, "_CENTER") == 0) {
        const int slot = name[slotPrefix.size()] - '1';
        if (slot >= 0 && slot < PetBox::kTeamSize && header_ != nullptr)
            return header_->getPetPos(slot);
        return engine::Vec2::ZERO;
    }
    if (!petDetail_)
        return engine::Vec2::ZERO;
    if (name == "FRAME_PETBOX_ADD_TO_TEAM_BUTTON_TOP_LEFT")
        return petDetail_->getPetBoxAddToTeamBtnTopLeftPosition();
    if (name == "FRAME_PETBOX_PET_LEADER_BUTTON_ACTIVE_CENTER")
        return petDetail_->getPetBoxEnableLeaderButtonCenterPosition();
    if (name == "FRAME_PETBOX_STAGETWO_UNLOCK_BUTTON_CENTER")
        return petDetail_->getPetBoxStageUpButtonCenterPosition();
    if (name == "FRAME_PETBOX_BOOSTUP_POPUP_CENTER")
        return petDetail_->getPetBoxStageUpPopUpCenterPosition();
    return engine::Vec2::ZERO;
}
