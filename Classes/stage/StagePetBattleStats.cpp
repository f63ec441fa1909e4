/*
 * Builds the card that shows a team pet's name, health, level, type, picture, attack, defence and
 * trait. Create gives the card out once init and setUp have both succeeded. setUp loads the
 * layout, fills the general slots, then works out whether the trait adds to attack or defence and
 * lets fillStat lay out those two values. The trait's icon, name and description come last,
 * because a pet without a known trait ends the set-up there.
 */
#include "stage/StagePetBattleStats.h"

#include <cmath>
#include <string>

#include "data/PetMaster.h"
#include "data/PetMember.h"
#include "data/PetTrait.h"
#include "engine/base/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "petbox/PetDetail.h"
#include "stage/StageKit.h"
#include "ui/RefReleaser.h"
#include "utils/LangDict.h"
#include "utils/PetUtils.h"

std::shared_ptr<StagePetBattleStats> StagePetBattleStats::Create(PetMember* pet) {
    auto* card = new (std::nothrow) StagePetBattleStats();
    if (card == nullptr)
        return nullptr;
    // From here the shared pointer owns the card, so either failure below releases it through
    // RefReleaser.
    std::shared_ptr<StagePetBattleStats> held(card, RefReleaser);
    if (!card->init() || !card->setUp(pet))
        return nullptr;
    return held;
}

engine::Color3B StagePetBattleStats::traitColour(unsigned traitId) {
    // The same colours as the pet card's trait name.
    return getTraitNameColor(static_cast<uint16_t>(traitId));
}

bool StagePetBattleStats::setUp(PetMember* pet) {
    if (pet == nullptr || !setUpLayout("csb/StagePetBattleStats.csb"))
        return false;
    pet_ = pet;
    kind_ = PetMaster::Instance()->getPetMasterMemberPtrById(pet->getPetID());
    // The master table's entry is preferred; the copy inside the pet serves when the table has no
    // entry for its id.
    const std::string group = kind_ ? kind_->Group : pet->master.Group;

    if (engine::Label* name = fillLabel("battleStatsPetNameSlot", "font_maintopheader.fnt",
                                        stagekit::localized(pet->getName())))
        name->setAnchorPoint(engine::Vec2(0, 0.5f));
    fillLabel("battleHealthStrSlot", "font_italicbold.fnt", stagekit::localized("Health"));
    fillLabel("battleLevelStrSlot", "font_petnamesbold.fnt",
              stagekit::localizedNumbers("Lv %d", {static_cast<int>(pet->CardLevel)}));
    fillHp(pet->currentHp, static_cast<int>(pet->getHpAtCurrentCardLevel()));
    const std::string gem = PetUtils::getPetTypeGemFrame(pet->getType());
    // Not every type has a gem frame. The slot then stays unfilled, where frameSprite would log a
    // missing frame and return an empty sprite.
    if (!gem.empty()) {
        engine::Sprite* sprite = stagekit::frameSprite(gem);
        sprite->setScale(0.6f);
        fill("battleStatsPetTypeSlot", sprite);
    }
    if (engine::Label* label =
            fillLabel("battleStatsGemTypeSlot", "font_petnamesbold.fnt", stagekit::localized(group)))
        label->setColor(engine::Color3B(255, 255, 0));
    if (engine::Sprite* picture =
            engine::Sprite::create("PetBoxPets/" + std::to_string(pet->getPetID()) + "pb.png")) {
        picture->setScale(0.5f);
        fill("battlePetImageSlot", picture);
    }

    const PetTraitBattleStatText trait =
        pet->getBattleStatTraitStringWithPetTraitDict(pet->calcPetTraitTest());
    // A trait text of "+0" counts as no bonus. The trait names a single stat, so at most one of
    // the two flags is true.
    const bool attackBonus = trait.stat == "attack" && trait.text != "+0";
    const bool defenceBonus = trait.stat == "def" && trait.text != "+0";
    const float attack = pet->getAttackAtCurrentCardLevelWithMultiplier();
    const float defence = pet->getDefAtCurrentCardLevel();
    // With a bonus, the number is rounded down and battleAddAttack is taken off it: an attack of
    // 57.8 with battleAddAttack 7 shows 50, followed by the trait's text. Without a bonus, 57.8
    // shows as 57. Defence below works the same way with battleAddDef.
    if (attackBonus)
        fillStat("battleStatsAtkValueSlot",
                 std::to_string(static_cast<int>(std::floor(attack)) - pet->battleAddAttack), trait.text);
    else
        fillStat("battleStatsAtkValueSlot", std::to_string(static_cast<int>(attack)), "");
    if (defenceBonus)
        fillStat("battleStatsDefValueSlot",
                 std::to_string(static_cast<int>(std::floor(defence)) - pet->battleAddDef), trait.text);
    else
        fillStat("battleStatsDefValueSlot", std::to_string(static_cast<int>(defence)), "");

    const std::shared_ptr<PetTraitMember> traitKind =
        PetTrait::Instance()->getPetTraitMemberPtrById(pet->TraitID);
    // A trait id without an entry is no failure: the card is complete without the trait's icon,
    // name and description.
    if (!traitKind)
        return true;
    fill("battleStatsTriatIconSlot", stagekit::frameSprite(traitKind->TraitIcon));
    if (engine::Label* name = fillLabel("battleStatsTraitNameSlot", "font_maintopheader.fnt",
                                        stagekit::localized(traitKind->Name))) {
        name->setScale(0.65f);
        name->setColor(traitColour(pet->TraitID));
    }
    // The container supplies the size in which the description is wrapped; the width is cut a
    // little, so 102 becomes 100. The text itself goes into a slot of its own.
    engine::Node* detail = slot("battleStatsTraitDetailContainer");
    const engine::Size area = detail != nullptr ? detail->getContentSize() : engine::Size();
    engine::Label* desc = engine::Label::createWithTTF(stagekit::localized(traitKind->Desc),
                                                       LangDict::Instance()->getLocalizedFontsTT(), 9,
                                                       engine::Size(area.width / 1.02f, area.height));
    if (desc != nullptr) {
        desc->setColor(engine::Color3B(244, 244, 244));
        desc->enableShadow(engine::Color4B::BLACK, engine::Size(0.8f, -0.8f));
        fill("battleStatsTraitDescSlot", desc);
    }
    return true;
}

void StagePetBattleStats::fillStat(const std::string& slotName, const std::string& value,
                                   const std::string& bonus) {
    // The value goes into its slot first; when the slot is missing there is no label to measure
    // and the bonus is left out too.
    engine::Label* base = fillLabel(slotName, "font_title.fnt", value);
    if (bonus.empty() || base == nullptr)
        return;
    engine::Label* extra = stagekit::fontLabel("font_title.fnt", bonus);
    extra->setName("traitBonus");
    const float first = base->getContentSize().width;
    const float second = extra->getContentSize().width;
    // Both labels are placed by their centres around x 0. Widths 40 and 20 give left -30, the
    // value's centre at -10 and the bonus's at 20, so the pair spans -30 to 30.
    const float left = -(first + second) / 2;
    base->setPositionX(left + first / 2);
    // Taking the value's y keeps both on one line; the bonus then joins the value in the same
    // slot.
    extra->setPosition(left + first + second / 2, base->getPositionY());
    fill(slotName, extra);
}
