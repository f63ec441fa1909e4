/*
 * Builds and runs the stage list of one zone. init() puts a menu on the node and draws the parts
 * in order; each open stage button then leads to selectLevel(), which marks the choice, stores it
 * in the zone, shows the popup and rebuilds the score strip. Start comes back from the popup
 * through a delegate call and goes either straight to the stage or to a pushed picker scene, whose
 * own calls end here too. The menu is disabled before a scene change begins and enabled again
 * where the change fails or the player comes back. The chosen stage travels inside the shared
 * LevelZone, so it must be selected before Start is handled.
 */
#include "worldmap/ZoneLevelSprite.h"

#include <algorithm>

#include "Cheat.h"
#include "MenuState.h"
#include "PlayerInfo.h"
#include "StartScreen.h"
#include "data/LevelZone.h"
#include "data/LevelZoneContainer.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteMenuItem.h"
#include "engine/ui/Widget.h"
#include "social/FriendDataContainer.h"
#include "stage/StageScreen.h"
#include "ui/NodeList.h"
#include "ui/SceneChange.h"
#include "ui/ScrollViewQM.h"
#include "ui/UiKit.h"
#include "utils/LangDict.h"
#include "worldmap/AvatarInfo.h"
#include "worldmap/LevelZonePopup.h"
#include "worldmap/SelectFriendPetUI.h"
#include "worldmap/ZoneLevelSpriteDelegate.h"

using namespace UiKit;

namespace {

// A zone of this name that the container does not have counts as not beaten, and Start then skips
// the picker.
constexpr const char* kFriendPetGateZone = "red1";
// Height of the dark band only: the cells are 90 high, so the avatars and the place labels rise
// above it.
constexpr float kStripHeight = 28;
constexpr float kCellWidth = 58;
constexpr float kCellHeight = 90;

// Both switches must be on. This only decides how a button is built; the progress stored in the
// zone stays as it is.
bool openAllStages() {
    const Cheat::Switches& s = Cheat::Instance()->switches();
    return s.master && s.openAllStages;
}

}  // namespace

ZoneLevelSprite* ZoneLevelSprite::create(LevelZone* zone) {
    return engine::makeRef<ZoneLevelSprite>(zone);
}

// The order matters: the menu must exist before the Back arrow and the stage buttons are added to
// it, and the background must come before the stages, which take their top edge from its header. A
// null zone fails before anything is read from it.
bool ZoneLevelSprite::init(LevelZone* zone) {
    if (!engine::Node::init() || zone == nullptr)
        return false;
    zone_ = zone;
    setName("ZoneLevelSprite");
    addAtlas("popup.plist");
    addAtlas("worldobjects.plist");
    addAtlas("kingextras.plist");
    menu_ = engine::Menu::create();
    if (menu_ == nullptr)
        return false;
    menu_->setPosition(0, 0);
    addChild(menu_);
    drawBackground();
    drawLevelStage();
    drawPopupBox();
    drawBonusBar();
    return true;
}

void ZoneLevelSprite::drawBackground() {
    const engine::Size win = winSize();
    if (engine::Sprite* header = frameSprite("toporangebanner.png")) {
        header->setName("zoneHeader");
        // The banner is never seen; it serves as a ruler. drawLevelStage() finds it by name and
        // hangs the grid from its y: with a window 480 high and a banner 40 high, that is 480 - 68
        // = 412.
        header->setVisible(false);
        header->setPosition(win.width * 0.5f, win.height - 1.7f * header->getContentSize().height);
        addChild(header);
    }
    backItem_ = addBackArrow(menu_, tr(zone_->getZoneName()), [this] { onBackBtnClicked(); });
}

void ZoneLevelSprite::drawLevelStage() {
    const engine::Size win = winSize();
    const engine::Node* header = getChildByName("zoneHeader");
    // Without the banner picture the grid hangs from the window's top edge instead.
    const float top = header != nullptr ? header->getPositionY() : win.height;
    float left = 38;
    const engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    const bool fixedHeight =
        view != nullptr && view->getResolutionPolicy() == engine::ResolutionPolicy::FIXED_HEIGHT;
    // Compares the window's shape with 320 by 480 by cross-multiplying, which needs no division.
    // Five columns 61 apart span 244, so a start at 38 leaves 38 on both sides of a width of 320.
    // A window of 360 by 480 gives 172800 against 153600, and the start moves to 20 + 38 = 58,
    // which keeps the grid centred.
    if (fixedHeight && win.width * 480 != win.height * 320)
        left = (win.width - 320) * 0.5f + 38;

    const std::vector<LevelZone::StageProgress> stages = zone_->getAllStage();
    for (size_t i = 0; i < stages.size(); ++i) {
        const LevelZone::StageProgress& stage = stages[i];
        const bool open = !stage.locked || openAllStages();
        engine::SpriteMenuItem* button = nullptr;
        if (open) {
            button = stage.boss
                         ? engine::SpriteMenuItem::createWithFrames("buttboss1.png", "buttboss2.png", "")
                         : engine::SpriteMenuItem::createWithFrames("butt1.png", "butt2.png", "");
        } else {
            button = engine::SpriteMenuItem::createWithFrames(
                stage.boss ? "buttlockedboss.png" : "buttlocked.png", "", "");
        }
        // A stage without a picture gets no button, but the later ones keep their cell and tag,
        // since both come from i and not from the number of buttons made.
        if (button == nullptr)
            continue;
        const engine::Size size = button->getContentSize();
        // Stage index 7 falls in column 2 of row 1: x is left + 122, and y is one spacing of 61
        // below the first row.
        const float column = static_cast<float>(i % kStagesPerRow);
        const float row = static_cast<float>(i / kStagesPerRow);
        button->setName("stageButton" + std::to_string(i + 1));
        // selectLevel() reads the stage index back from this tag. It counts from 0, while the name
        // and the printed number count from 1.
        button->setTag(static_cast<int>(i));
        button->setPosition(left + kStageSpacing * column, top - size.height - kStageSpacing * row);
        menu_->addChild(button);
        stageButtons_.push_back(button);
        // A locked stage stays in the grid as a disabled picture, with no callback, number or
        // stars.
        if (!open) {
            button->setEnabled(false);
            continue;
        }
        button->setCallback([this, button](engine::Ref*) { selectLevel(button); });
        if (!stage.boss) {
            if (engine::Label* number = bmLabel("font_levelnum.fnt", std::to_string(i + 1))) {
                number->setName("number");
                number->setPosition(size.width * 0.5f, size.height * 0.5f + 10);
                button->addChild(number);
            }
        }
        // At most three stars are drawn, 16 apart, whatever the progress says. With a star 14 wide
        // they stand at x 13, 29 and 45.
        for (uint16_t k = 0; k < stage.stars && k < 3; ++k) {
            engine::Sprite* star = frameSprite("shinystar.png");
            if (star == nullptr)
                break;
            const engine::Size starSize = star->getContentSize();
            star->setName("star" + std::to_string(k + 1));
            star->setPosition(16.0f * k + starSize.width - 1, starSize.height + 2);
            button->addChild(star);
        }
    }
}

void ZoneLevelSprite::drawPopupBox() {
    popup_ = LevelZonePopup::create();
    // The list still works without the popup: the stages can be chosen, and the other methods test
    // popup_ before using it.
    if (popup_ == nullptr) {
        engine::logLine("ZoneLevelSprite::drawPopupBox Error: no LevelZonePopup");
        return;
    }
    const engine::Size win = winSize();
    popup_->setTargetPosition(engine::Vec2(win.width * 0.5f, win.height * 0.5f - 30));
    popup_->setDelegate(this);
    addChild(popup_, kPopupZ);
}

void ZoneLevelSprite::drawBonusBar() {
    const engine::Size win = winSize();
    const float y = win.height / 1.42f - 2;
    // This sprite is only measured and never added. Each bar stands its width / 1.3 from the
    // middle: bars 130 wide are centred 100 to either side, which leaves 70 between them. A
    // missing picture gives width 0, and drawBonus() then draws nothing.
    engine::Sprite* probe = frameSprite("bar_zonebonus.png");
    const float barWidth = probe != nullptr ? probe->getContentSize().width : 0;
    drawBonus(win.width * 0.5f - barWidth / 1.3f, y, "Defeat the Boss", 1.5f, zone_->getBossKilledNum() != 0);
    drawBonus(win.width * 0.5f + barWidth / 1.3f, y, "Collect all 15 Stars", 1.6f, zone_->gotAllStars());
}

void ZoneLevelSprite::drawBonus(float x, float y, const std::string& text, float labelDivisor, bool done) {
    engine::Sprite* bar = frameSprite("bar_zonebonus.png");
    if (bar == nullptr)
        return;
    const engine::Size size = bar->getContentSize();
    // The untranslated text is the node's name, so it is the same in every language.
    bar->setName(text);
    bar->setPosition(x, y);
    addChild(bar);
    if (engine::Label* label = bmLabel("font_petnamesbold.fnt", tr(text))) {
        label->setName("label");
        // The label's x follows its own translated width: 90 wide with a divisor of 1.5 stands at
        // 60. A longer text therefore moves right instead of growing out over the bar's left edge.
        label->setPosition(label->getContentSize().width / labelDivisor, size.height / 2.2f);
        // 102 of 255 is 40 percent, so a goal already reached looks faded beside an open one.
        if (done)
            label->setOpacity(102);
        bar->addChild(label);
    }
    engine::Sprite* mark = frameSprite(done ? "checkmark.png" : "gemreward.png");
    if (mark == nullptr)
        return;
    mark->setName(done ? "checkmark" : "gemreward");
    if (done) {
        mark->setPosition(size.width * 0.875f, size.height / 2.2f);
    } else {
        mark->setPosition(size.width * 0.875f, size.height * 0.5f);
        mark->setScale(0.3f);
    }
    bar->addChild(mark);
}

void ZoneLevelSprite::selectLevel(engine::MenuItem* stageButton) {
    if (stageButton == nullptr)
        return;
    play("buttonpress.mp3");
    removeFriendScroll();
    // The chosen stage keeps showing its pressed picture.
    for (engine::Node* child : menu_->getChildren()) {
        // The Back item is in the same menu and is released as well; children that are not menu
        // items are passed over.
        auto* item = dynamic_cast<engine::MenuItem*>(child);
        if (item != nullptr && item->isSelected())
            item->unselected();
    }
    stageButton->selected();
    const int index = stageButton->getTag();
    // The picker and the stage screen are given only the zone, so the index has to be stored here,
    // before the popup can offer Start.
    zone_->selectStage(static_cast<uint16_t>(index));
    if (popup_ != nullptr) {
        // The zone is handed over on each choice, also when the popup is already open, but the
        // opening is started only if it is neither open nor on its way.
        popup_->setUserObject(zone_);
        if (!popup_->isPopuped() && !popup_->isPopuping())
            popup_->popup(true, nullptr);
    }
    showFriendScroll(index);
}

std::vector<ZoneLevelSprite::FriendScore> ZoneLevelSprite::getFriendScores(int stageIndex) const {
    std::vector<FriendScore> entries;
    const LevelZone::StageProgress own = zone_->getStageProgress(static_cast<unsigned>(stageIndex));
    // A score of 0 means no entry, for the player here and for the friends below, so the result
    // can be empty.
    if (own.lmaxscore != 0)
        entries.push_back({tr("Me"), own.lmaxscore, PlayerInfo::getInstance()->getAvatar(), true});
    const std::string progressName = zone_->getZoneProgressName();
    const std::shared_ptr<FriendDataContainer::Container> friends =
        FriendDataContainer::Instance()->getContainer();
    if (friends) {
        for (const auto& entry : *friends) {
            const std::shared_ptr<FriendData>& friendData = entry.second;
            // Friends whose status or scores are absent are skipped. One with scores but no name
            // or player data is still listed, with a blank name and avatar 0.
            const std::shared_ptr<PlayerStatus> status = friendData ? friendData->getPlayerStatus() : nullptr;
            if (!status || !status->Scores)
                continue;
            const StageScoreProgress score =
                status->Scores->getStageScoreProgress(progressName, static_cast<unsigned>(stageIndex));
            if (score.lmaxscore == 0)
                continue;
            const std::shared_ptr<std::string> name = friendData->getFirstName();
            entries.push_back(
                {name ? *name : "", score.lmaxscore, status->Player ? status->Player->Avatar : 0, false});
        }
    }
    // The stable sort keeps equal scores in the order they were added, and the player was added
    // first: 500 for the player against friends with 700 and 500 gives 700, the player, then the
    // other 500.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const FriendScore& a, const FriendScore& b) { return a.score > b.score; });
    return entries;
}

void ZoneLevelSprite::showFriendScroll(int stageIndex) {
    // The strip is rebuilt for each choice. After selectLevel() this call finds nothing left to
    // remove, but the method can also be called on its own.
    removeFriendScroll();
    const engine::Size win = winSize();
    friendPanel_ = WrapRetained(engine::Node::create(), false);
    if (!friendPanel_)
        return;
    friendPanel_->setName("friendPanel");
    if (engine::Sprite* background = engine::Sprite::create()) {
        background->setTextureRect(engine::Rect(0, 0, win.width, kStripHeight));
        background->setColor(engine::Color3B(0, 0, 0));
        background->setOpacity(160);
        background->setAnchorPoint(engine::Vec2(0, 0));
        background->setPosition(0, 0);
        friendPanel_->addChild(background);
    }

    std::shared_ptr<NodeList> list = NodeList::Create(NodeList::FromLeft);
    const std::string font = LangDict::Instance()->getLocalizedFontsTT();
    const std::string placeFormat = tr("#%d %s");
    const std::vector<FriendScore> entries = getFriendScores(stageIndex);
    static const char* const kCrowns[] = {"ico_crowngold.png", "ico_crownsilver.png", "ico_crowncopper.png"};
    // Without a list no cell is made and no scroll view is added below; the panel then shows just
    // the dark band.
    for (size_t p = 0; list && p < entries.size(); ++p) {
        const FriendScore& entry = entries[p];
        engine::ui::Widget* cell = engine::ui::Widget::create();
        if (cell == nullptr)
            continue;
        cell->setName("friendCell" + std::to_string(p + 1));
        // Turns off the widget's automatic sizing, so that the size set next holds. The x of 29
        // used for the cell's parts is half its width of 58.
        cell->ignoreContentAdaptWithSize(false);
        cell->setContentSize(engine::Size(kCellWidth, kCellHeight));
        cell->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        if (entry.isPlayer) {
            if (engine::Sprite* glow = frameSprite("selfglow.png")) {
                glow->setName("selfglow");
                glow->setPosition(29, 26);
                cell->addChild(glow);
            }
        }
        if (engine::Sprite* avatar = frameSprite(AvatarInfo::frameName(entry.avatar))) {
            avatar->setName("avatar");
            avatar->setPosition(29, 26);
            cell->addChild(avatar);
            // The limit also keeps p inside kCrowns, which has three entries.
            if (p < 3) {
                if (engine::Sprite* crown = frameSprite(kCrowns[p])) {
                    crown->setName("crown");
                    // The crown is a child of the avatar, so its place is measured in the avatar
                    // picture and not in the cell.
                    crown->setPosition(avatar->getContentSize().width / 2.11f,
                                       avatar->getContentSize().height / 1.13f);
                    avatar->addChild(crown);
                }
            }
        }
        // The first entry of a player gives "#1 Me" with the untranslated format. The name goes in
        // last, so the filling of the number never sees a friend's text.
        const std::string place = fill(fill(placeFormat, static_cast<long long>(p + 1)), entry.name);
        const engine::Color4B color =
            entry.isPlayer ? engine::Color4B(8, 89, 255, 255) : engine::Color4B(71, 46, 18, 255);
        if (engine::Label* name = engine::Label::createWithTTF(place, font, 8)) {
            name->setName("place");
            name->setTextColor(color);
            name->setPosition(29, 70);
            cell->addChild(name);
        }
        if (engine::Label* score = engine::Label::createWithTTF(std::to_string(entry.score), font, 8)) {
            score->setName("score");
            score->setTextColor(color);
            score->setPosition(29, 5);
            cell->addChild(score);
        }
        list->addChild(cell);
    }

    friendScroll_ = ScrollViewQM::Create();
    if (friendScroll_ && list) {
        friendScroll_->setName("friendScroll");
        friendScroll_->setDirection(engine::ui::ScrollView::Direction::HORIZONTAL);
        friendScroll_->setContentSize(engine::Size(win.width, kCellHeight));
        friendScroll_->setPosition(0, 0);
        friendScroll_->setInnerContent(list);
        friendScroll_->jumpToLeft();
        friendPanel_->addChild(friendScroll_.get());
    }
    // Added without a depth of its own, so the strip lies under the popup at kPopupZ.
    addChild(friendPanel_.get());
}

// Detaches both nodes from their parents as well as dropping the pointers, since a parent holds
// its children too. Calling it with no strip shown does nothing.
void ZoneLevelSprite::removeFriendScroll() {
    if (friendScroll_) {
        friendScroll_->removeFromParent();
        friendScroll_.reset();
    }
    if (friendPanel_) {
        friendPanel_->removeFromParent();
        friendPanel_.reset();
    }
}

void ZoneLevelSprite::setMenusEnabled(bool enabled) {
    menu_->setEnabled(enabled);
    if (popup_ != nullptr)
        popup_->setEnabled(enabled);
}

void ZoneLevelSprite::onLevelZonePopupStartBtnClicked() {
    // Disabled first, so that a second tap on Back or a stage cannot interfere while the next
    // scene is being made. Each failure below must enable the menus again, or the list would stay
    // dead.
    menu_->setEnabled(false);
    play("buttonpress.mp3");
    const std::shared_ptr<LevelZone> gate = LevelZoneContainer::Instance()->getLevelZone(kFriendPetGateZone);
    if ((gate && gate->getBossKilledNum() != 0) || Cheat::Instance()->switches().bossUnlock) {
        std::shared_ptr<SelectFriendPetUI> picker = SelectFriendPetUI::Create(zone_);
        engine::Scene* scene = engine::Scene::create();
        if (!picker || scene == nullptr) {
            engine::logLine("ZoneLevelSprite::onLevelZonePopupStartBtnClicked Error: no friend-pet picker");
            setMenusEnabled(true);
            return;
        }
        // The picker reports back to this list, which stays in the scene underneath while the
        // pushed one is shown.
        picker->setDelegate(this);
        scene->setName("SelectFriendPetUI scene");
        scene->addChild(picker.get());
        pushSceneWithFade(scene);
        return;
    }
    if (!replaceSceneWithFade(StageScreen::createScene(zone_)))
        setMenusEnabled(true);
}

void ZoneLevelSprite::onSelectFriendPetUIBackBtnClicked() {
    // The same list comes back into view after the pop, so its menus must work again.
    setMenusEnabled(true);
    engine::Director::getInstance()->popScene();
}

void ZoneLevelSprite::onSelectFriendPetUIStartBtnClicked() {
    menu_->setEnabled(false);
    play("start.mp3");
    menuState = MenuState::kStage;
    goToStage();
}

void ZoneLevelSprite::goToStage() {
    // Leaving the pushed picker drops the world map and this list with it.
    engine::RefPtr<ZoneLevelSprite> keep(this);
    // The list does not own its zone, so the zone gets its own reference until the stage scene has
    // been made and the scenes replaced.
    engine::RefPtr<LevelZone> zone(zone_);
    replaceRootWithFade(StageScreen::createScene(zone.get()));
}

void ZoneLevelSprite::onSelectFriendPetUIFacebookConnectBtnClicked() {
    menu_->setEnabled(false);
    menuState = MenuState::kTitle;
    // Needed for the same reason as in goToStage(): replacing the root can release this list while
    // its method is still running. The zone needs no hold, as the start screen does not take it.
    engine::RefPtr<ZoneLevelSprite> keep(this);
    replaceRootWithFade(StartScreen::createScene());
}

void ZoneLevelSprite::onBackBtnClicked() {
    play("buttonback.mp3");
    menu_->setEnabled(false);
    if (delegate_ != nullptr) {
        // The owner may remove the list during this call, so nothing of it is touched afterwards.
        // Without an owner the list removes itself.
        delegate_->onZoneLevelBackBtnClicked();
        return;
    }
    removeFromParentAndCleanup(true);
}
