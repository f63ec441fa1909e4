/*
 * Lays out the log as a scrolling grid under a banner and opens a detail card for a tapped cell.
 * setUp() reads the kinds and the seen set first, since the grid's height and the look of its
 * cells depend on them. Cells and cards report back through custom events: a selection turns the
 * list off and shows a card, and that card's closing turns it on again. The menu bar uses the same
 * switch through its delegate calls.
 */
#include "petbox/PetDexUI.h"

#include <cmath>

#include "data/PetDex.h"
#include "data/PetMaster.h"
#include "engine/events/Event.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Layout.h"
#include "petbox/PetBoxKit.h"
#include "petbox/PetDexDetailUI.h"
#include "petbox/PetDexItemUI.h"
#include "ui/HeaderBar.h"
#include "ui/MenuBar.h"
#include "ui/RefReleaser.h"
#include "ui/ScrollViewQM.h"
#include "ui/UiKit.h"

std::shared_ptr<engine::Scene> PetDexUI::createScene() {
    std::shared_ptr<engine::Scene> scene = WrapRetained(engine::Scene::create(), false);
    if (!scene)
        return scene;
    scene->setName("PetDexUI scene");
    // The local pointer ends with this block; from then on the scene's child list keeps the layer
    // alive.
    if (std::shared_ptr<PetDexUI> layer = Create())
        scene->addChild(layer.get());
    return scene;
}

std::shared_ptr<PetDexUI> PetDexUI::Create() {
    return UiKit::createShared<PetDexUI>();
}

PetDexUI::~PetDexUI() {
    // The listeners call into this object, so they have to go before it does.
    PetBoxKit::removeListeners(listeners_);
}

bool PetDexUI::setUp() {
    setName("PetDexUI layer");
    setUpData();
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile("kingextras.plist");
    // The banner's atlas; every road here has loaded it but a screen built alone.
    frames->addSpriteFramesWithFile("popup.plist");
    if (MenuBar* bar = MenuBar::create()) {
        bar->setDelegate(this);
        addChild(bar, 3, "menuBar");
    }
    if (HeaderBar* bar = HeaderBar::create())
        addChild(bar, 4, "headerBar");

    const engine::Size win = PetBoxKit::winSize();
    if (engine::ui::Layout* background = engine::ui::Layout::create()) {
        background->setBackGroundColorType(engine::ui::Layout::BackGroundColorType::SOLID);
        background->setBackGroundColor(engine::Color3B(221, 198, 150));
        background->setContentSize(win);
        addChild(background, 0, "background");
    }
    // Without the banner the list takes the full height of the window.
    float listTop = win.height;
    if (engine::Sprite* banner = engine::Sprite::createWithSpriteFrameName("toporangebanner.png")) {
        const engine::Size size = banner->getContentSize();
        banner->setName("banner");
        // The banner's centre lies one and a half banner heights below the top. With a window 480
        // high and a banner of 40, that is y = 420, and the list ends at the banner's lower edge,
        // 400.
        banner->setPosition(win.width / 2, win.height - 1.5f * size.height);
        banner->setCascadeOpacityEnabled(true);
        addChild(banner, 3);
        if (engine::Label* title =
                PetBoxKit::bmLabel("font_maintopheader.fnt", PetBoxKit::tr("Raduzev Dex"))) {
            title->setPosition(size.width / 2, size.height / 1.6f);
            banner->addChild(title, 4);
        }
        listTop = banner->getPositionY() - size.height / 2;
    }
    scrollView_ = ScrollViewQM::Create();
    if (scrollView_) {
        scrollView_->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
        scrollView_->setAnchorPoint(engine::Vec2::ZERO);
        scrollView_->setContentSize(engine::Size(win.width, listTop));
        scrollView_->setBounceEnabled(false);
        addChild(scrollView_.get());
        setUpScrollViewContent();
    }
    PetBoxKit::listen(listeners_, PetDexItemUI::kSelectedEvent, this,
                      [this](engine::CustomEvent* e) { onItemSelected(e); });
    PetBoxKit::listen(listeners_, PetDexDetailUI::kClosedEvent, this, [this](engine::CustomEvent* e) {
        // Reacts only to the card this screen holds; a closing event from another one leaves the
        // list as it is.
        if (detail_ && e->getUserData() == detail_.get())
            setEnabled(true);
    });
    return true;
}

void PetDexUI::setUpData() {
    PetMaster* master = PetMaster::Instance();
    table_ = master->get();
    kinds_ = static_cast<int>(master->Size());
    // Rounds up so a part-filled last row counts: with 5 columns, 23 kinds would give (23 + 4) / 5
    // = 5 rows.
    rows_ = (kinds_ + kColumns - 1) / kColumns;
    PetDex::Instance()->update();
    seen_ = PetDex::Instance()->GetPetDex();
}

// Steps by one cell and a gap of 5. With a side of 58 the first column is at x = 63 and the second
// at 126.
float PetDexUI::getPetGridXPos(int i) const {
    const float s = PetDexItemUI::cellSide();
    return std::trunc(static_cast<float>(i % kColumns) * (s + 5) + s + 5);
}

// Counts down from the top, as y grows upward. With a side of 58 the pitch is 88, so 4 rows give
// 352 + 264 - 29 + 15 = 602 for the first row and 514 for the second.
float PetDexUI::getPetGridYPos(int i) const {
    const float s = PetDexItemUI::cellSide();
    const float pitch = s + 30;
    const float top = std::trunc(static_cast<float>(rows_) * pitch + 3 * pitch - s / 2 + 15);
    return std::trunc(top - static_cast<float>(i / kColumns) * pitch);
}

void PetDexUI::setUpScrollViewContent() {
    const float s = PetDexItemUI::cellSide();
    const engine::Size win = PetBoxKit::winSize();
    content_ = WrapRetained(engine::ui::Widget::create(), false);
    if (!content_ || !scrollView_)
        return;
    content_->setAnchorPoint(engine::Vec2::ZERO);
    // The three extra rows must match the 3 * pitch in getPetGridYPos(); changing one alone would
    // move the grid within its container. For 4 rows at a pitch of 88 the height is 616.
    content_->setContentSize(engine::Size(win.width, static_cast<float>(rows_ + 3) * (s + 30)));
    scrollView_->setInnerContainerSize(content_->getContentSize());
    scrollView_->addChild(content_.get());
    // Counts places in the grid, not ids, so gaps between ids leave no holes. It advances even
    // when a cell could not be made, which keeps the others in their places.
    int i = 0;
    for (const auto& entry : table_) {
        const int id = entry.first;
        // With no seen set, every kind is shown as unseen.
        const bool seen = seen_ && seen_->count(id) != 0;
        if (std::shared_ptr<PetDexItemUI> cell = PetDexItemUI::Create(id, seen)) {
            cell->setPosition(getPetGridXPos(i), getPetGridYPos(i));
            content_->addChild(cell.get());
        }
        ++i;
    }
    // Needs the inner size set above; the first row lies at the upper end of the content.
    scrollView_->jumpToTop();
}

void PetDexUI::onItemSelected(engine::CustomEvent* event) {
    // The cast is unchecked, so kSelectedEvent must only ever carry a PetDexItemUI. The parent
    // test then drops cells that belong to another list.
    auto* cell = static_cast<PetDexItemUI*>(event->getUserData());
    if (cell == nullptr || cell->getParent() != content_.get())
        return;
    // Turned off before the card appears, so the cells behind it cannot be scrolled or open a
    // second card.
    setEnabled(false);
    detail_ = PetDexDetailUI::Create(cell->getId());
    if (detail_)
        addChild(detail_.get(), 100);
}

// A plain switch without a count: the latest call decides, whether it came from the menu bar or a
// detail card. The flag is kept even when there is no scroll view.
void PetDexUI::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (scrollView_)
        scrollView_->setEnabled(enabled);
}

void PetDexUI::onMenuBarEnableInteraction() {
    setEnabled(true);
}

void PetDexUI::onMenuBarDisableInteraction() {
    setEnabled(false);
}
