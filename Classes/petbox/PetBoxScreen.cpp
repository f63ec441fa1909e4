// The pet box screen as a whole: making it, what it holds, its listeners, and enabling it with the
// header and the menu bar.
#include "petbox/PetBoxScreen.h"

#include "data/PetBox.h"
#include "engine/base/Log.h"
#include "engine/events/Event.h"
#include "engine/scene/Create.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Widget.h"
#include "petbox/PetBoxHeader.h"
#include "petbox/PetBoxKit.h"
#include "petbox/PetBoxScreenItem.h"
#include "shop/StorePurchases.h"
#include "ui/ButtonQM.h"
#include "ui/HeaderBar.h"
#include "ui/MenuBar.h"
#include "ui/RefReleaser.h"
#include "ui/ScrollViewQM.h"
#include "utils/GFAudio.h"
#include "utils/TrackingManager.h"

namespace {

// The same level as the header; the bar is added later, so it is drawn over the header but stays
// under the header bar at 4.
constexpr int kMenuBarZ = 3;
// In front of a card's blocking layout (addNodeInFrontOfPetDetail), below the tutorial.
constexpr int kMenuBarPopupZ = 10;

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
    // initWithTutorial takes the place of init in the factory and calls init itself, so the screen
    // is still built just once.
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
    // Comes after init, so the grid, the header and the menu bar are in place when the tutorial is
    // set up.
    initTutorial(type);
    return true;
}

PetBoxScreen::~PetBoxScreen() {
    // The listeners hold a plain this, so none may stay in the dispatcher after the screen is
    // gone.
    PetBoxKit::removeListeners(listeners_);
}

// The order matters: atlases come before the sprites that use them, the item size before the row
// size, and the header before the scroll view, whose height depends on it. Setup fails only
// without a scroll view or a grid container. The header, the menu bar and the add-row button may
// be missing, which is why they are checked for null wherever they are used.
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
    // A throwaway item made only to measure the layout; it is released right after. If it cannot
    // be made, itemSize_ keeps its default.
    if (std::shared_ptr<PetBoxScreenItem> probe = PetBoxScreenItem::Create(none, -1))
        itemSize_ = probe->getContentSize();
    rowSize_ = engine::Size(win.width, itemSize_.height);
    GFAudio::preloadSound("buttonpress.mp3");

    if (engine::Sprite* background = engine::Sprite::create("bg/petcardbg.png")) {
        background->setAnchorPoint(engine::Vec2::ZERO);
        background->setPosition(0, 0);
        // The tint scales each colour channel by 127/255, so the picture shows at about half
        // brightness: a channel of 200 comes out near 100.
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
    // The view takes the height the header leaves, plus 20 units that reach up under it. With a
    // window 480 high and a header of 100, it is 480 - 80 = 400 high and ends 20 above the
    // header's lower edge at 380.
    scrollView_->setContentSize(engine::Size(win.width, win.height - (headerHeight - 20)));
    scrollView_->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    addChild(scrollView_.get(), 1, "Pet Box");
    gridContainer_->setAnchorPoint(engine::Vec2::ZERO);
    gridContainer_->setPosition(0, 0);
    // Passes the container's opacity on to its children, so the whole grid can fade through one
    // node.
    gridContainer_->setCascadeOpacityEnabled(true);
    scrollView_->addChild(gridContainer_.get());
    // Being a child of the grid container, the button scrolls along with the rows.
    if (addRowButton_)
        gridContainer_->addChild(addRowButton_.get());

    // Welcome-bundle pets that found the box full come in once there is room.
    StorePurchases::getInstance()->settleWaitingPets();
    // Read after the settling, so a pet that has just come in is already part of the first grid
    // drawn.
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
        // The event reaches the screen whichever card sent it, so the sender is compared with the
        // open card. A card that has been closed or replaced must not give back the header lock of
        // the current one.
        if (self->petDetail_ && e->getUserData() == self->petDetail_.get())
            self->releaseHeaderForOpening();
    });
    addListener(PetBoxScreenItem::kPressedEvent, [](PetBoxScreen* self, engine::CustomEvent* e) {
        // The cast checks nothing, so whoever posts this event has to pass a PetBoxScreenItem as
        // its user data.
        self->onItemPressed(static_cast<PetBoxScreenItem*>(e->getUserData()));
    });
    return true;
}

void PetBoxScreen::addListener(const char* event, void (*handler)(PetBoxScreen*, engine::CustomEvent*)) {
    // The handler is a plain function pointer, so the lambdas given in setUp cannot capture and
    // receive the screen as self. The wrapper captures this for them.
    PetBoxKit::listen(listeners_, event, this, [this, handler](engine::CustomEvent* e) { handler(this, e); });
}

void PetBoxScreen::onEnterTransitionDidFinish() {
    engine::Layer::onEnterTransitionDidFinish();
    TrackingManager::logEvent("Scene Pet Box");
}

bool PetBoxScreen::onTouchBegan(engine::Touch*, engine::Event*) {
    PetBoxKit::post(kTouchBeganEvent, nullptr);
    // Returning true claims the touch for this layer once it has been announced.
    return true;
}

// ---------------------------------------------------------------- enabling

void PetBoxScreen::setEnabled(bool enabled) {
    engine::log("PetBoxScreen::setEnabled flag:%d", enabled ? 1 : 0);
    enabled_ = enabled;
    // The screen holds the header at most once, however often it is disabled or enabled.
    if (header_ != nullptr && enabled == headerHeldByScreen_) {
        // The lock changes only when the flag equals the held state. A first disable meets false
        // and false and takes the lock; a second meets false and true and is skipped; the next
        // enable meets true and true and gives it back. Two disables and one enable thus leave the
        // header's count where it began.
        headerHeldByScreen_ = !enabled;
        if (enabled)
            header_->enableMenu();
        else
            header_->disableMenu();
    }
    // Unlike the header's lock, the calls below are repeated on each setEnabled, even when the
    // state stays the same. The card is checked because it exists only while open.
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
    // reorderChild is meant for the node's own children, so the bar's parent is checked first.
    if (menuBar_ != nullptr && menuBar_->getParent() == this)
        reorderChild(menuBar_, kMenuBarZ);
    setEnabled(true);
}

// The counterpart of onMenuBarEnableInteraction: this call takes the screen's header lock and
// lifts the bar from level 3 to 10, and the other one undoes both.
void PetBoxScreen::onMenuBarDisableInteraction() {
    setEnabled(false);
    // What the bar opens (the full box's message, the settings menu) must stay in reach when an open
    // card's blocking layout now covers the screen.
    if (menuBar_ != nullptr && menuBar_->getParent() == this)
        reorderChild(menuBar_, kMenuBarPopupZ);
}
