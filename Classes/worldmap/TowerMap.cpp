/*
 * Builds a sideways-scrolling map with landmark buttons on top and hangs a banner or an entry
 * prompt over a landmark on request. init nests the picture and a landmark layer in one content
 * widget inside the scroll view, so buttons and banners move with the picture. It leaves the map
 * disabled, so setEnabled(true) has to follow before the landmarks respond. showArrowForWO keeps
 * one holder node per button in holders_, replacing the previous one on each call, and
 * getBannerHolder reads that same table.
 */
#include "worldmap/TowerMap.h"

#include "data/LevelZone.h"
#include "data/LevelZoneContainer.h"
#include "data/WorldObject.h"
#include "data/WorldObjectContainer.h"
#include "data/ZoneLock.h"
#include "engine/actions/actions.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Widget.h"
#include "ui/ButtonQM.h"
#include "ui/ScrollViewQM.h"
#include "ui/UiKit.h"
#include "worldmap/WorldObjectUI.h"

using namespace UiKit;

namespace {

// Node name shared by addBannerShadow, which sets it, and showArrowForWO, which finds old shadows
// by it.
constexpr const char* kBannerShadow = "bannerShadow";

// Correction added to the banner's base height of 40, matched on the exact landmark name: Volcano
// ends at 80, Space Palace at 0 and an unlisted landmark at 40.
float bannerOffset(const std::string& landmarkName) {
    if (landmarkName == "Glimmer Castle")
        return 30;
    if (landmarkName == "Volcano")
        return 40;
    if (landmarkName == "Frozen Land")
        return 20;
    if (landmarkName == "Space Palace")
        return -40;
    return 0;
}

// True only while the first stage is unfinished and both of its scores are zero, so an unfinished
// try that left a score already counts as entered. A missing zone gives false, which leads to the
// ordinary banner.
bool caveNeverEntered() {
    const std::shared_ptr<LevelZone> zone = LevelZoneContainer::Instance()->getLevelZone("prologue1");
    if (!zone)
        return false;
    const LevelZone::StageProgress first = zone->getStageProgress(0);
    return !first.isFinished() && first.maxscore == 0 && first.lmaxscore == 0;
}

// Endless up-and-down movement of 0.8 seconds a cycle. The two moves are relative and cancel out,
// so the node keeps returning to the position it was given.
engine::Action* bob(float distance) {
    return engine::RepeatForever::create(
        engine::Sequence::create(engine::MoveBy::create(0.4f, engine::Vec2(0, distance)),
                                 engine::MoveBy::create(0.4f, engine::Vec2(0, -distance))));
}

}  // namespace

TowerMap* TowerMap::create(TowerMapDelegate* delegate) {
    return engine::makeRef<TowerMap>(delegate);
}

bool TowerMap::init(TowerMapDelegate* delegate) {
    if (!engine::Layer::init())
        return false;
    delegate_ = delegate;
    setName("TowerMap");
    addAtlas("mapExtra.plist");
    setOpacity(255);
    const engine::Size win = winSize();
    setContentSize(win);

    engine::Sprite* map = engine::Sprite::create("bg/worldmap.png");
    if (map == nullptr)
        map = engine::Sprite::create();
    map->setName("worldmap");
    map->setAnchorPoint(engine::Vec2(0, 0));
    content_ = WrapRetained(engine::ui::Widget::create(), false);
    scrollView_ = ScrollViewQM::Create();
    if (!content_ || !scrollView_)
        return false;
    content_->setAnchorPoint(engine::Vec2(0, 0));
    content_->setContentSize(map->getContentSize());
    content_->addChild(map);
    content_->setTouchEnabled(true);
    // Touches are reported to the listener without being consumed, so dragging over the map can
    // still scroll it.
    content_->setSwallowTouches(false);
    content_->addTouchEventListener(
        [this](engine::Ref*, engine::ui::Widget::TouchEventType) { post(kEventContentTouch, this); });

    scrollView_->setDirection(engine::ui::ScrollView::Direction::HORIZONTAL);
    scrollView_->setContentSize(win);
    scrollView_->setAnchorPoint(engine::Vec2(0, 0));
    scrollView_->setPosition(0, 0);
    addChild(scrollView_.get());
    // The view is as large as the window and the inner container as large as the picture; a
    // picture 2000 wide in a window 800 wide leaves 1200 to scroll.
    scrollView_->setInnerContainerSize(map->getContentSize());
    scrollView_->addChild(content_.get());

    landmarks_ = engine::ui::Widget::create();
    if (landmarks_ == nullptr)
        return false;
    landmarks_->setName("landmarks");
    landmarks_->setAnchorPoint(engine::Vec2(0, 0));
    landmarks_->setPosition(0, 0);
    content_->addChild(landmarks_, 1);
    for (const auto& entry : WorldObjectContainer::Instance()->getWorldObjects()) {
        std::shared_ptr<WorldObjectUI> button = WorldObjectUI::Create(entry.second.get(), this, delegate);
        // A landmark whose button can't be made is skipped and the rest of the map still loads;
        // getWorldObjectUI then returns null for it.
        if (!button)
            continue;
        buttons_.push_back(button);
        landmarks_->addChild(button.get(), 1);
    }
    // Comes after landmarks_ is built, because setEnabled passes over a null layer and the
    // buttons' layer would stay enabled.
    setEnabled(false);
    return true;
}

void TowerMap::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (landmarks_ != nullptr)
        landmarks_->setEnabled(enabled);
    setTouchEnabled(enabled);
}

// Matches by address, so an equal copy of a landmark is not found.
std::shared_ptr<WorldObjectUI> TowerMap::getWorldObjectUI(const WorldObject* landmark) const {
    for (const auto& button : buttons_) {
        if (button->getWorldObject() == landmark)
            return button;
    }
    return nullptr;
}

void TowerMap::glimmerColorChange() {
    for (const auto& button : buttons_)
        button->glimmerColorChange();
}

// The returned node is not owned by the caller and is replaced by the next showArrowForWO for the
// same button.
engine::Node* TowerMap::getBannerHolder(const WorldObjectUI* button) const {
    const auto it = holders_.find(button);
    return it == holders_.end() ? nullptr : it->second.get();
}

// Centres the shadow on the button and draws it behind, at order -1. It becomes a child of the
// button, not of the banner holder.
void TowerMap::addBannerShadow(WorldObjectUI* button) {
    ButtonQM* landmarkButton = button->getButton();
    engine::Sprite* shadow = button->getShadow();
    if (landmarkButton == nullptr || shadow == nullptr)
        return;
    shadow->setName(kBannerShadow);
    const engine::Size size = landmarkButton->getContentSize();
    shadow->setPosition(size.width / 2, size.height / 2);
    landmarkButton->addChild(shadow, -1);
}

// Without withPointer an ordinary banner gets neither pointer nor shadow, while the cave prompt
// shows both regardless.
void TowerMap::showArrowForWO(WorldObjectUI* button, bool withPointer) {
    if (button == nullptr || landmarks_ == nullptr)
        return;
    const auto old = holders_.find(button);
    if (old != holders_.end()) {
        // Erasing the table entry alone would leave the old banner on screen, since landmarks_
        // still holds it as a child.
        old->second->removeFromParent();
        holders_.erase(old);
    }
    // The glow of the banner it replaces goes with it.
    if (ButtonQM* landmarkButton = button->getButton()) {
        // Removing the holder does not reach the shadow, which hangs on the button. The lookup
        // yields one node at a time, hence the loop until none is left.
        while (engine::Node* shadow = landmarkButton->getChildByName(kBannerShadow))
            shadow->removeFromParent();
    }
    std::shared_ptr<engine::Node> holder = WrapRetained(engine::Node::create(), false);
    if (!holder)
        return;
    holder->setName("bannerHolder");
    // Buttons and holders share landmarks_ as parent, so the button's position can be copied
    // directly and the offsets below count from the landmark.
    holder->setPosition(button->getPosition());
    landmarks_->addChild(holder.get(), kBannerZ);
    holders_[button] = holder;

    const WorldObject* landmark = button->getWorldObject();
    engine::Sprite* pointer = frameSprite("pointypet.png");
    if (landmark->landMarkName == "Ancient Cavern" && caveNeverEntered()) {
        if (engine::Label* enter = bmLabel("font_maintopheader.fnt", tr("Enter the Cave"))) {
            enter->setName("enterLabel");
            enter->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            enter->setPosition(0, 40);
            // Pulses between a fifth of full opacity (51 of 255) and full, 2.4 seconds a cycle, so
            // the text never vanishes entirely.
            enter->runAction(engine::RepeatForever::create(engine::Sequence::create(
                engine::FadeTo::create(1.2f, 51), engine::FadeTo::create(1.2f, 255))));
            holder->addChild(enter, 4);
        }
        addBannerShadow(button);
        if (pointer != nullptr) {
            pointer->setName("pointer");
            pointer->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
            pointer->setPosition(0, 20);
            pointer->runAction(bob(2));
            holder->addChild(pointer, 4);
        }
        if (withPointer)
            addBannerShadow(button);
        return;
    }

    engine::Sprite* banner = frameSprite("wm_minibanner.png");
    if (banner == nullptr)
        return;
    banner->setName("banner");
    banner->setPosition(0, 40 + bannerOffset(landmark->landMarkName));
    holder->addChild(banner, 4);
    const ZoneLock* newest = landmark->findLatestUnlockedLevel();
    if (engine::Label* label =
            bmLabel("font_dialoguename.fnt", tr(newest != nullptr ? newest->zoneName : ""))) {
        label->setName("zoneName");
        label->setColor(engine::Color3B(255, 216, 36));
        label->setScale(0.65f);
        label->setAnchorPoint(engine::Vec2(0, 0));
        label->setPosition(20, 0);
        banner->addChild(label, 10);
    }
    if (!withPointer || pointer == nullptr)
        return;
    pointer->setName("pointer");
    // Here the parent is the banner, whose coordinates start at its left edge, so half its width
    // centres the pointer; under the holder, x = 0 does that.
    pointer->setPosition(banner->getContentSize().width * 0.5f, 25);
    pointer->runAction(bob(4));
    banner->addChild(pointer);
    addBannerShadow(button);
}
