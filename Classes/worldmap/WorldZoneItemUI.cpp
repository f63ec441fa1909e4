/*
 * Builds one row of a zone list and reports presses on it as events. setUp lays out the parts that
 * both kinds of row share, then fixes open_ once and branches: an open row gets stars and
 * progress, a locked one gets the lock mark and a grey tint over everything collected on the way.
 * onPressed later reads open_ to choose the event, so looks and behaviour rest on the same
 * decision. The row keeps its own copy of the info, which listeners read back through getInfo.
 */
#include "worldmap/WorldZoneItemUI.h"

#include <vector>

#include "Cheat.h"
#include "data/LevelZone.h"
#include "data/PetDex.h"
#include "data/ZoneLock.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "ui/ButtonQM.h"
#include "ui/UiKit.h"

using namespace UiKit;

namespace {

const engine::Color3B kLockedTint(128, 128, 128);
const engine::Color3B kUnseenPetColor(180, 180, 180);
constexpr uint8_t kUnseenPetOpacity = 128;

bool openAllZones() {
    // Both switches must be on; openAllZones alone has no effect without master.
    const Cheat::Switches& s = Cheat::Instance()->switches();
    return s.master && s.openAllZones;
}

}  // namespace

std::shared_ptr<WorldZoneItemUI> WorldZoneItemUI::Create(const WorldObjectZoneDisplayInfo& info) {
    return createShared<WorldZoneItemUI>(info);
}

bool WorldZoneItemUI::setUp(const WorldObjectZoneDisplayInfo& info) {
    info_ = info;
    addAtlas("popup.plist");
    addAtlas("worldobjects.plist");
    LevelZone* zone = info_.zone.get();
    // A row may come without a zone, and a zone without a lock. Each later use tests for null and
    // falls back to an empty name, icon or pet list.
    const ZoneLock* lock = zone != nullptr ? zone->getZoneLock() : nullptr;

    engine::Sprite* background = frameSprite("base_zoneselect.png");
    // The empty sprite keeps the code below free of null checks. The row then takes its size from
    // that sprite, and every position is derived from it.
    if (background == nullptr)
        background = engine::Sprite::create();
    background->setAnchorPoint(engine::Vec2(0, 0));
    addChild(background, 1);
    setContentSize(background->getContentSize());
    const float w = getContentSize().width;
    const float h = getContentSize().height;

    // Gathers what must turn grey if the row proves locked, since that is decided only at the end.
    // The tint is set on each node separately.
    std::vector<engine::Node*> greyed{background};
    if (engine::Label* name =
            bmLabel("font_simplebrownmed.fnt", tr(zone != nullptr ? zone->getZoneName() : ""))) {
        name->setAnchorPoint(engine::Vec2(0, 0.5f));
        name->setPosition(w / 20, h - h / 6);
        background->addChild(name, 3);
        greyed.push_back(name);
    }
    if (engine::Label* caption = bmLabel("font_simplebrown.fnt", tr("Raduzevs found in this Zone:"))) {
        caption->setAnchorPoint(engine::Vec2(0, 0.5f));
        // Measured down from the top edge by the text's own height: in a row 150 high with a
        // caption of 20, this gives 150 - 54 = 96, above the pets at 50.
        caption->setPosition(w / 20, h - 2.7f * caption->getContentSize().height);
        addChild(caption, 2);
        greyed.push_back(caption);
    }

    const std::string iconName = lock != nullptr ? lock->zoneIcon : "";
    engine::Sprite* icon = iconName.empty() ? nullptr : frameSprite(iconName);
    // An icon node must exist even without a picture, because drawOpenDecorations and drawLock
    // hang their marks on it unchecked.
    if (icon == nullptr)
        icon = engine::Sprite::create();
    icon->setName("zoneIcon");
    icon->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    icon->setPosition(w - w * 0.125f, h * 0.5f);
    addChild(icon, 3);
    greyed.push_back(icon);

    const std::shared_ptr<std::set<int>> seen = PetDex::Instance()->GetPetDex();
    const std::vector<uint16_t> pets = lock != nullptr ? lock->petDrops : std::vector<uint16_t>();
    std::vector<engine::Node*> petPictures;
    for (size_t i = 0; i < pets.size(); ++i) {
        engine::Sprite* pet = engine::Sprite::create("pets/" + std::to_string(pets[i]) + ".png");
        if (pet == nullptr)
            continue;
        // Pets missing from the player's dex are shown faded and greyish. With no dex at all, each
        // one counts as unseen.
        if (!seen || seen->count(pets[i]) == 0) {
            pet->setOpacity(kUnseenPetOpacity);
            pet->setColor(kUnseenPetColor);
        }
        const float pw = pet->getContentSize().width;
        pet->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
        // The step is less than half a picture, so neighbours overlap: at a width of 117 the
        // centres lie at 36, 88 and 140. The index counts skipped pets too, so a missing picture
        // leaves a gap.
        pet->setPosition(pw / 3.25f + static_cast<float>(i) * pw / 2.25f, h / 3);
        pet->setName("pet" + std::to_string(pets[i]));
        addChild(pet, 3);
        petPictures.push_back(pet);
    }

    button_ = WrapRetained(ButtonQM::create(), false);
    if (!button_)
        return false;
    // The button has no picture of its own, so it must not adapt to its content; it takes the
    // row's size and covers it whole.
    button_->ignoreContentAdaptWithSize(false);
    button_->setContentSize(getContentSize());
    // Touches are passed on, so a drag that begins on a row can still scroll the list around it.
    button_->setSwallowTouches(false);
    button_->setPosition(w / 2, h / 2);
    button_->addClickEventListener([this](engine::Ref*) { onPressed(); });
    addChild(button_.get(), 3);

    const std::string file = zone != nullptr ? zone->getJsonFileName() : "";
    // A locked zone counts as open while the debug switches are on. The choice is made once, so
    // flipping them later does not change a row already built.
    open_ = !info_.locked || openAllZones();
    if (open_) {
        engine::log("WorldZoneItemUI::setUp %s is not locked", file.c_str());
        drawOpenDecorations(icon);
        return true;
    }
    engine::log("WorldZoneItemUI::setUp %s is locked", file.c_str());
    drawLock(icon);
    // Pets join the grey list only here. The tint replaces the colour of unseen ones, but their
    // lower opacity stays, so they can still be told apart.
    for (engine::Node* node : petPictures)
        greyed.push_back(node);
    // The lock mark exists only after drawLock has run, which is why it is looked up by name at
    // this point. It is absent if its picture was missing.
    if (engine::Node* mark = icon->getChildByName("maplock")) {
        greyed.push_back(mark);
        if (engine::Node* stars = mark->getChildByName("starsRequired"))
            greyed.push_back(stars);
    }
    for (engine::Node* node : greyed)
        node->setColor(kLockedTint);
    return true;
}

void WorldZoneItemUI::onPressed() {
    // The list's answer may drop the row.
    engine::RefPtr<WorldZoneItemUI> keep(this);
    play("buttonpress.mp3");
    // The row itself travels as user data, so a listener can compare the pointer with its own rows
    // before using it.
    post(open_ ? kEventSelected : kEventLockedSelected, this);
}

void WorldZoneItemUI::drawOpenDecorations(engine::Node* icon) {
    const float w = getContentSize().width;
    const float h = getContentSize().height;
    LevelZone* zone = info_.zone.get();
    if (engine::Sprite* bubble = frameSprite("landmarkbubble.png")) {
        bubble->setName("starBubble");
        bubble->setAnchorPoint(engine::Vec2(1, 1));
        // Anchored by its top right corner, the bubble juts out of the row: at 500 by 100 that
        // corner lies at 510, 108.
        bubble->setPosition(w * 1.02f, h * 1.08f);
        addChild(bubble, 4);
        const unsigned stars = zone != nullptr ? zone->getTotalStars() : 0;
        const unsigned maxStars = zone != nullptr ? zone->getMaxStars() : 0;
        // The maximum is padded to two digits: 3 of 9 reads "3/09", 12 of 30 reads "12/30", and 30
        // of 30 reads as the translated "MAX".
        const std::string text =
            stars == maxStars ? tr("MAX")
                              : std::to_string(stars) + "/" + fill("%02d", static_cast<long long>(maxStars));
        if (engine::Label* label = bmLabel("mapstarcounterblack.fnt", text)) {
            label->setName("starLabel");
            label->setPosition(bubble->getContentSize().width / 2, bubble->getContentSize().height / 2);
            bubble->addChild(label);
        }
    }
    const engine::Size iconSize = icon->getContentSize();
    // One boss kill, however long ago, replaces the stage count with the clear mark; the two are
    // never shown together.
    if (zone != nullptr && zone->isBossEverBeKilled()) {
        if (engine::Sprite* clear = frameSprite("ico_clear.png")) {
            clear->setName("clearMark");
            clear->setPosition(iconSize.width / 1.62f, iconSize.height * 0.25f);
            icon->addChild(clear);
        }
        return;
    }
    unsigned finished = 0;
    unsigned total = 0;
    if (zone != nullptr) {
        for (const LevelZone::StageProgress& stage : zone->getAllStage()) {
            ++total;
            if (stage.isFinished())
                ++finished;
        }
    }
    // Stages are counted one by one, so 3 finished out of 10 reads "3/10". Without a zone it reads
    // "0/0".
    if (engine::Label* count =
            bmLabel("font_blackoutlinewhite.fnt", std::to_string(finished) + "/" + std::to_string(total))) {
        count->setName("stageCount");
        count->setColor(engine::Color3B(255, 177, 2));
        count->setPosition(iconSize.width * 0.5f, iconSize.height / 7);
        icon->addChild(count);
    }
}

void WorldZoneItemUI::drawLock(engine::Node* icon) {
    engine::Sprite* mark = frameSprite("maplock.png");
    if (mark == nullptr)
        return;
    const engine::Size iconSize = icon->getContentSize();
    mark->setName("maplock");
    mark->setPosition(iconSize.width * 0.5f, iconSize.height * 0.5f + 10);
    icon->addChild(mark);
    // The number hangs on the mark's lower edge as its child, named so that setUp can find it for
    // the grey tint. A need of 5 reads "05".
    if (engine::Label* stars = bmLabel("font_petnamesbold.fnt", fill("%02d", info_.starsRequired))) {
        stars->setName("starsRequired");
        stars->setPosition(mark->getContentSize().width * 0.5f, 0);
        mark->addChild(stars);
    }
}
