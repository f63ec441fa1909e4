/*
 * Draws one landmark of the tower map as a button and decides whether a press opens it or explains
 * why it is locked. setUp stores the landmark, builds the button and ends in
 * updateWorldObjectLock, which picks the lock icon, tint, click handler and arrow from the zone
 * and boss data. In one case that method leaves the button grey and disabled, and playUnlockAnim
 * finishes the opening later through breakLock. lockIcon_ is the state they share: isLocked reads
 * nothing else. The lock, snow and animation methods use button_ without a check, so setUp must
 * have succeeded first.
 */
#include "worldmap/WorldObjectUI.h"

#include <cstdio>
#include <string>

#include "Cheat.h"
#include "Settings.h"
#include "data/LevelZone.h"
#include "data/PetBox.h"
#include "data/WorldObject.h"
#include "data/WorldObjectContainer.h"
#include "data/ZoneLock.h"
#include "data/ZoneLockContainer.h"
#include "engine/actions/actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleNode.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Layout.h"
#include "ui/ButtonQM.h"
#include "ui/NodeUtils.h"
#include "ui/PetBoxFullPopup.h"
#include "ui/Shake.h"
#include "ui/UiKit.h"
#include "utils/DataBulletinBoard.h"
#include "utils/SemaphoreSTManager.h"
#include "worldmap/TowerMap.h"
#include "worldmap/TowerMapDelegate.h"

using namespace UiKit;

namespace {

const engine::Color3B kLockedTint(130, 130, 130);
const engine::Color3B kWhite(255, 255, 255);
constexpr const char* kCastleKey = "n_castle";
constexpr const char* kSnowParticle = "snowParticle";

bool bossUnlockSwitch() {
    return Cheat::Instance()->switches().bossUnlock;
}

std::string glimmerFrame(int statusIndex) {
    // Thirty-two bytes hold any int: 7 letters, at most 11 characters of number, 4 of extension
    // and the closing zero make 23. Status 3 gives "glimmer3.png", status 8 gives "glimmer1.png".
    char name[32];
    std::snprintf(name, sizeof name, "glimmer%d.png", WorldObjectUI::glimmerPictureIndex(statusIndex));
    return name;
}

}  // namespace

std::shared_ptr<WorldObjectUI> WorldObjectUI::Create(WorldObject* landmark, TowerMap* towerMap,
                                                     TowerMapDelegate* delegate) {
    return createShared<WorldObjectUI>(landmark, towerMap, delegate);
}

int WorldObjectUI::glimmerPictureIndex(int glimmerStatusIndex) {
    // Everything from 8 upwards falls back to 1, so 7 stays 7 while 9 becomes 1. Values below 8
    // pass through unchanged, negative ones included.
    return glimmerStatusIndex < 8 ? glimmerStatusIndex : 1;
}

bool WorldObjectUI::setUp(WorldObject* landmark, TowerMap* towerMap, TowerMapDelegate* delegate) {
    // landmark_ is read without a check by the other methods, so a null one must stop here. The
    // map and the delegate may be null; their uses are guarded.
    if (landmark == nullptr)
        return false;
    landmark_ = landmark;
    towerMap_ = towerMap;
    delegate_ = delegate;
    setName(landmark->levelJSON);
    for (const char* atlas :
         {"petboxUI.plist", "popup.plist", "worldobjects.plist", "kingextras.plist", "mapExtra.plist"})
        addAtlas(atlas);
    setPosition(landmark->x, landmark->y);

    if (landmark->levelJSON == kCastleKey) {
        Settings::getInstance()->loadJson();
        glimmer_ = frameSprite(glimmerFrame(ZoneLockContainer::Instance()->getGlimmerStatusIndex()));
        if (glimmer_) {
            glimmer_->setName("moveglimmer");
            glimmer_->setAnchorPoint(engine::Vec2(0.5f, 0.25f));
            // With the anchor at a quarter of the height, a picture 100 high has that point at y
            // 50 and so covers 25 to 125, standing above the landmark's origin.
            glimmer_->setPosition(0, glimmer_->getContentSize().height * 0.5f);
            addChild(glimmer_.get(), 4);
        }
    }

    const std::string& picture = landmark->objectFileName;
    // The same frame is passed three times, so the locked look has to come from the tint and the
    // lock icon.
    ButtonQM* button = ButtonQM::create(picture, picture, picture, TextureType::FRAME);
    if (button == nullptr) {
        engine::log("WorldObjectUI::setUp Error: no picture %s", picture.c_str());
        // A missing picture costs only the looks: an empty button takes its place, so the landmark
        // still gets its lock state and handlers.
        button = ButtonQM::create();
    }
    button_ = WrapRetained(button, false);
    if (!button_)
        return false;
    button_->setName("landmarkButton");
    addChild(button_.get(), kButtonZ);
    // This has to follow the creation of button_, which it changes at once.
    updateWorldObjectLock();
    return true;
}

// Works in two steps: first the button goes back to disabled, unscaled and without a lock, then
// one of three outcomes is applied. These are locked with an explaining dialog, open, or still
// locked until the unlock animation runs. Removing the old icon first keeps repeated calls from
// stacking locks.
void WorldObjectUI::updateWorldObjectLock() {
    button_->setEnabled(false);
    button_->setScale(1);
    if (lockIcon_) {
        lockIcon_->removeFromParent();
        lockIcon_.reset();
    }
    button_->setBright(true);

    // Either condition is enough: the boss that guards this landmark has been beaten, or the cheat
    // switch stands in for it.
    const bool open = landmark_->IsDefeatedBossForUnlock() || bossUnlockSwitch();
    if (!open) {
        button_->addClickEventListener([this](engine::Ref* sender) { popUpBossDefeatNeededDialog(sender); });
        lockIcon_ = frameSprite("icon_lock.png");
        if (lockIcon_)
            addChild(lockIcon_.get(), kLockZ);
        button_->setColor(kLockedTint);
        // A locked landmark stays pressable, because the press is what brings up the dialog that
        // explains the lock.
        button_->setEnabled(true);
        return;
    }

    button_->addClickEventListener([this](engine::Ref* sender) { openWorldObject(sender); });
    ZoneLock* newest =
        ZoneLockContainer::Instance()->findLatestUnlockedLevelinWorldMapObj(landmark_->levelJSON);
    if (newest != nullptr && !newest->zoneName.empty()) {
        // Two kinds of arrow follow. Once the first zone level has been played, the plain arrow
        // depends on what the newest zone still offers; before that, the arrow comes with the
        // pointer.
        if (!WorldObjectContainer::Instance()->isFirstZoneLevelNotPlayed(landmark_->levelJSON)) {
            const std::shared_ptr<LevelZone> zone = newest->getLevelZone();
            const bool arena = newest->filename == "arena";
            // A material zone counts only on a day when it is available and after the previous
            // boss has fallen. On a closed day it gives no arrow, since the next test leaves
            // material zones out.
            const bool weekdayOpen = newest->isMaterialZone() && newest->isinAvailableDay() &&
                                     newest->isPreviousZoneBossDefeated();
            // The zone pointer is tested before it is used, so a lock without a level zone simply
            // counts as not unfinished.
            const bool unfinished = !newest->isMaterialZone() && newest->isPreviousZoneBossDefeated() &&
                                    zone && !zone->isLastStageEverFinished();
            if (arena || weekdayOpen || unfinished)
                showArrow(false);
        } else {
            const auto killed =
                DataBulletinBoard<std::string>::Instance()->findBulletin(kBossKilledOnceTitle);
            // The bulletin holds the name without its extension: data "x" matches a worldbossNeed
            // of "x.json". With no bulletin, or another boss, the landmark opens at once with
            // arrow and pointer.
            if (killed && killed->getData() + ".json" == landmark_->worldbossNeed) {
                // Opened by the running story: its unlock animation breaks the lock.
                button_->setColor(kLockedTint);
                lockIcon_ = frameSprite("icon_lock.png");
                if (lockIcon_)
                    addChild(lockIcon_.get(), kLockZ);
                // Leaving here skips the snow, the arrow, the white tint and the enabling.
                // playUnlockAnim supplies them later, and the click handler for opening is already
                // in place by then.
                return;
            }
            showArrow(true);
        }
    }
    activeSpecificEffect();
    button_->setColor(kWhite);
    button_->setEnabled(true);
}

// A full pet box stops the visit before the delegate hears of it. The player gets the popup
// instead and has to press the landmark again afterwards.
void WorldObjectUI::openWorldObject(engine::Ref*) {
    if (PetBox::getInstance()->isFull()) {
        PetBoxFullPopup* popup = PetBoxFullPopup::create();
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        if (popup == nullptr || running == nullptr) {
            engine::logLine("WorldObjectUI::openWorldObject Error: no PetBoxFullPopup");
            return;
        }
        addChildTop(running, popup);
        popup->popup(true, nullptr);
        return;
    }
    if (delegate_ != nullptr)
        delegate_->onWorldObjectSelected(this);
}

void WorldObjectUI::popUpBossDefeatNeededDialog(engine::Ref*) {
    engine::Node* holder = engine::Node::create();
    engine::Sprite* background = frameSprite("popup_base.png");
    if (holder == nullptr || background == nullptr)
        return;
    holder->setName("ZoneLockedDialog");
    // The layout goes under the holder before the panel is added, so touches are held back from
    // the map while the dialog is up.
    addBlockingLayoutUnder(holder);
    play("buttonpress.mp3");

    const engine::Size win = winSize();
    const engine::Size size = background->getContentSize();
    background->setName("background");
    // The panel starts low, at its own height above the bottom edge, and the action at the end
    // slides it to the middle of the window.
    background->setPosition(win.width * 0.5f, size.height);
    holder->addChild(background);
    // Heights are fractions of the panel. If it is 580 high, the title sits at 500 and the skull
    // at 362.5; a text 32 high goes to 290 - 20 = 270.
    if (engine::Label* title = bmLabel("font_simplebrownmed.fnt", tr("Zone Locked"))) {
        title->setName("title");
        title->setPosition(size.width * 0.5f, size.height / 1.16f);
        background->addChild(title);
    }
    if (engine::Sprite* skull = frameSprite("icon_whiteskull.png")) {
        skull->setPosition(size.width * 0.5f, size.height / 1.6f);
        background->addChild(skull);
    }
    if (engine::Label* text = bmLabel("font_simplebrown.fnt", tr("You have yet to unlock this zone."))) {
        text->setName("text");
        text->setPosition(size.width * 0.5f, size.height * 0.5f - text->getContentSize().height / 1.6f);
        background->addChild(text);
    }
    ButtonQM* back =
        ButtonQM::create("butt_back2.png", "butt_back2.png", "butt_back2.png", TextureType::FRAME);
    if (back != nullptr) {
        back->setName("backButton");
        back->setPosition(size.width * 0.5f, back->getContentSize().height);
        // The button stays dead until the panel has arrived, so a quick press cannot start the
        // closing move while the opening one still runs.
        back->setEnabled(false);
        background->addChild(back);
        // The raw pointers hold because the button lies inside the panel and the panel inside the
        // holder: all three live and go together.
        back->addClickEventListener([holder, background, back](engine::Ref*) {
            back->setEnabled(false);
            play("buttonback.mp3");
            const engine::Size w = winSize();
            // The holder is removed only after the panel has slid below the window, which takes
            // the blocking layout away with it.
            background->runAction(engine::Sequence::create(
                engine::EaseBackOut::create(engine::MoveTo::create(
                    0.2f, engine::Vec2(w.width * 0.5f, -background->getContentSize().height))),
                engine::CallFunc::create([holder] { holder->removeFromParent(); })));
        });
    }
    background->runAction(
        engine::Sequence::create(engine::EaseBackOut::create(engine::MoveTo::create(
                                     0.2f, engine::Vec2(win.width * 0.5f, win.height * 0.5f))),
                                 engine::CallFunc::create([back] {
                                     if (back != nullptr)
                                         back->setEnabled(true);
                                 })));
    // Without a delegate or a map there is no layer to carry the dialog, and none is shown.
    if (engine::Node* layer = delegateLayer())
        addChildTop(layer, holder);
}

// The caller has to place and attach the returned sprite, and must cope with null when the picture
// is missing. The two endless actions are already set on it.
engine::Sprite* WorldObjectUI::getShadow() const {
    engine::Sprite* shadow = frameSprite(landmark_->objectFileName);
    if (shadow == nullptr)
        return nullptr;
    float grown = 1.07f;
    shadow->setOpacity(51);
    shadow->setBlendFunc(engine::BlendFunc::ADDITIVE);
    // This one landmark glows red with another blend and swells further, to 1.12 instead of 1.07.
    if (landmark_->landMarkName == "Dark Castle") {
        shadow->setColor(engine::Color3B(255, 0, 0));
        shadow->setBlendFunc(engine::BlendFunc::ALPHA_PREMULTIPLIED);
        grown = 1.12f;
    }
    // Both loops take 1.2 s each way, so they stay in step: the glow is largest when it is fully
    // opaque and smallest when it has faded to 51, a fifth of 255.
    shadow->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::ScaleTo::create(1.2f, grown), engine::ScaleTo::create(1.2f, 1.05f))));
    shadow->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::FadeTo::create(1.2f, 255), engine::FadeTo::create(1.2f, 51))));
    return shadow;
}

void WorldObjectUI::activeSpecificEffect() {
    // The name search makes repeated calls harmless. Both updateWorldObjectLock and breakLock come
    // here, and a second snowfall must not be laid over the first.
    if (landmark_->landMarkName != "Chilly Tundra" || seekNodeByName(this, kSnowParticle) != nullptr)
        return;
    engine::ParticleNode* snow = engine::ParticleNode::create("worldmap_snowfx.plist");
    if (snow == nullptr)
        return;
    const engine::Size size = button_->getContentSize();
    snow->setName(kSnowParticle);
    snow->setPosition(size.width / 1.85f, size.height * 1.2f);
    snow->setScale(0.4f);
    snow->setDuration(engine::ParticleNode::DURATION_INFINITY);
    button_->addChild(snow);
}

void WorldObjectUI::showArrow(bool withPointer) {
    if (towerMap_ != nullptr)
        towerMap_->showArrowForWO(this, withPointer);
}

// The delegate comes before the map as the layer for dialogs and touch blocks. The result is null
// when neither was given, so callers test it.
engine::Node* WorldObjectUI::delegateLayer() const {
    if (delegate_ != nullptr)
        return delegate_;
    return towerMap_;
}

// Runs on two timers of this node: at 1.4 s the lock breaks and the button opens, at 2.0 s the end
// is signalled and the touch block goes. The landmark is thus already open for 0.6 s before the
// map can be touched again.
void WorldObjectUI::playUnlockAnim() {
    engine::RefPtr<engine::ui::Layout> block;
    if (engine::Node* layer = delegateLayer())
        block = addBlockingLayoutTop(layer);
    button_->setEnabled(false);
    button_->setColor(kLockedTint);
    play("zoneunlock.mp3");
    // The glow has no parent until the lock breaks. The counted pointer, copied into the callback,
    // keeps it alive for those 1.4 s.
    engine::RefPtr<engine::Sprite> shadow = getShadow();
    if (shadow) {
        shadow->setName("QQ123");
        shadow->setPosition(button_->getContentSize().width / 2, button_->getContentSize().height / 2);
    }

    if (lockIcon_) {
        // Four scalings of 0.3 s and the pause of 0.2 s add up to 1.4 s, the moment at which the
        // callback below breaks the lock. Change these times together.
        lockIcon_->runAction(
            engine::Sequence::create({engine::ScaleTo::create(0.3f, 1.1f), engine::ScaleTo::create(0.3f, 1),
                                      engine::ScaleTo::create(0.3f, 1.1f), engine::ScaleTo::create(0.3f, 1),
                                      engine::DelayTime::create(0.2f), engine::ScaleTo::create(0.6f, 1.6f)}));
        lockIcon_->runAction(engine::Sequence::create(engine::DelayTime::create(0.2f),
                                                      Shake::create(1, engine::Vec2(14, 0), true, 21)));
    }
    runAction(
        engine::Sequence::create(engine::DelayTime::create(1.4f), engine::CallFunc::create([this, shadow] {
                                     // breakLock uses the icon without a check, so the test
                                     // belongs here. The glow goes in at -1, behind the button's
                                     // own content.
                                     if (lockIcon_) {
                                         breakLock();
                                         if (shadow)
                                             button_->addChild(shadow.get(), -1);
                                     }
                                     showArrow(true);
                                     button_->setEnabled(true);
                                 })));
    runAction(engine::Sequence::create(engine::DelayTime::create(2.0f), engine::CallFunc::create([block] {
                                           // Whoever waits for the end is told before the block is
                                           // lifted. The block is null when there was no layer to
                                           // put it on.
                                           SemaphoreSTManager::Instance()->signal(kUnlockAnimationEndSignal,
                                                                                  true, true);
                                           if (block)
                                               block->removeFromParent();
                                       })));
}

// Needs lockIcon_ to be set. Afterwards the pointer is empty, which is what turns isLocked to
// false.
void WorldObjectUI::breakLock() {
    activeSpecificEffect();
    button_->setColor(kWhite);
    if (engine::ParticleNode* burst = engine::ParticleNode::create("lockgembreak.plist")) {
        burst->setName("lockBreak");
        burst->setPosition(button_->getPosition());
        burst->setScale(0.6f);
        // The burst removes itself once its particles are done, so no member has to remember it.
        burst->setAutoRemoveOnFinish(true);
        addChildTop(this, burst);
    }
    lockIcon_->removeFromParent();
    lockIcon_.reset();
}

void WorldObjectUI::glimmerColorChange() {
    if (landmark_->levelJSON != kCastleKey)
        return;
    // The new frame is made before the old one is touched; if it is missing, the present picture
    // simply stays.
    engine::Sprite* fresh = frameSprite(glimmerFrame(ZoneLockContainer::Instance()->getGlimmerStatusIndex()));
    if (fresh == nullptr)
        return;
    fresh->setName("moveglimmer");
    if (glimmer_) {
        fresh->setPosition(glimmer_->getPosition());
        fresh->setAnchorPoint(glimmer_->getAnchorPoint());
        // The old picture fades for the same 1.8 s as the new one appears and then removes itself,
        // so the two blend into each other.
        glimmer_->runAction(
            engine::Sequence::create(engine::FadeOut::create(1.8f), engine::RemoveSelf::create()));
    }
    fresh->setOpacity(0);
    addChild(fresh, 0);
    fresh->runAction(engine::FadeIn::create(1.8f));
    // From here the old sprite is held by its parent alone until its fade ends, and the next
    // change will start from the new one.
    glimmer_ = fresh;
}
