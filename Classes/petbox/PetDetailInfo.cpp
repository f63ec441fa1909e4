// What the pet card shows of its pet: card level and progress, element, stats, trait, blast area
// and shadow, and the element and trait tables they read.
#include <cmath>

#include "data/PetCardLevel.h"
#include "data/PetTrait.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/LoadingBar.h"
#include "petbox/PetBlastAreaUI.h"
#include "petbox/PetBoxKit.h"
#include "petbox/PetDetail.h"
#include "petbox/PetDetailParts.h"
#include "ui/NodeUtils.h"
#include "utils/LangDict.h"

using PetBoxKit::tr;
using PetBoxKit::trNumber;
using PetDetailParts::kOwner;

namespace {

// Fills the named slots of the card's layout with labels, sprites and bar values read from pet_.
// drawPetDescArea() builds the set and keeps pointers to the labels and the bar; the refresh
// methods write new values through those pointers, so the nodes have to be built first. Level
// comes before stats, because refreshAttribute() takes its highlight colour from the level label.
// The trait is rebuilt instead of rewritten: refreshTrait() empties its slots and fillTrait()
// fills them again. The free functions map a pet's type or trait id to a text key, a frame name or
// a colour.
constexpr const char* kLabelFont = "font_petnamesbold.fnt";
constexpr const char* kValueFont = "font_title.fnt";
constexpr const char* kTraitFont = "font_maintopheader.fnt";

// Passes on a null label when none was made, so callers check the result before styling it.
engine::Label* addLabelTo(engine::Node* parent, const std::string& font, const std::string& text,
                          const engine::Vec2& anchor) {
    engine::Label* label = PetBoxKit::addLabel(parent, font, text);
    if (label != nullptr)
        label->setAnchorPoint(anchor);
    return label;
}

// Rounds down before the cast, so a stat of 12.9 is shown as 12 and a bonus fraction is never
// rounded up into a point the pet lacks.
int card(float value) {
    return static_cast<int>(std::floor(value));
}

}  // namespace

const engine::Color3B PetDetail::kTraitColorless(201, 96, 255);

// The words are keys: drawPetDescArea() passes them through tr() before showing them. A type added
// here needs its frame in getGemsTypeFile() too.
std::string getGemsTypeText(PetType type) {
    switch (type) {
        case PetTypeRed:
            return "FIRE";
        case PetTypeOrange:
            return "EARTH";
        case PetTypeYellow:
            return "LIGHT";
        case PetTypeGreen:
            return "GRASS";
        case PetTypeBlue:
            return "WATER";
        case PetTypePurple:
            return "MAGIC";
        default:
            return "";
    }
}

// Gives sprite frame names, not paths on disk, so the atlas holding them has to be in the frame
// cache before the gem is created.
std::string getGemsTypeFile(PetType type) {
    switch (type) {
        case PetTypeRed:
            return "gemfire70.png";
        case PetTypeOrange:
            return "gemearth70.png";
        case PetTypeYellow:
            return "gemlight70.png";
        case PetTypeGreen:
            return "gemgrass70.png";
        case PetTypeBlue:
            return "gemwater70.png";
        case PetTypePurple:
            return "gemmagic70.png";
        default:
            return "";
    }
}

// Groups trait ids by colour: 14 shares the red of 1, 2, 3 and 8. Ids outside the listed ones,
// such as 10 or 17, take kTraitColorless, so a new trait shows in that colour until it is given a
// case.
engine::Color3B getTraitNameColor(uint16_t traitId) {
    switch (traitId) {
        case 1:
        case 2:
        case 3:
        case 8:
        case 14:
            return engine::Color3B(244, 24, 24);
        case 4:
        case 5:
        case 9:
        case 15:
            return engine::Color3B(44, 180, 230);
        case 6:
            return engine::Color3B(2, 210, 89);
        case 7:
        case 13:
        case 16:
            return engine::Color3B(244, 200, 24);
        default:
            return PetDetail::kTraitColorless;
    }
}

void PetDetail::refreshShadow() {
    if (shadow_ == nullptr)
        return;
    // getLevel() is the evolution stage, the number shown as "Stage %d"; the card level is the
    // separate field CardLevel.
    const uint16_t stage = pet_.getLevel();
    if (stage == 3)
        shadow_->setScale(1.14f);
    else if (stage != 2)
        shadow_->setScale(0.74f);
    // setScale() sets both axes, so the flattening works on the value just chosen: stage 3 ends at
    // 1.14 wide and 1.14 * 0.9 = 1.026 high. Stage 2 starts from the scale the node already has.
    shadow_->setScaleY(shadow_->getScaleY() * 0.9f);
}

// Adds to the slots without emptying them first, so it is meant for a freshly loaded root; later
// changes go through the refresh methods.
void PetDetail::drawPetDescArea() {
    engine::Node* root = root_.get();
    engine::Node* levelSlot = PetBoxKit::slot(root, "LevelLabelSlot", kOwner);
    // Created without text; refreshCardLevel() below writes it and then places the element label,
    // which shares this slot, to its right.
    cardLevelLabel_ = addLabelTo(levelSlot, kLabelFont, "", engine::Vec2::ZERO);
    if (cardLevelLabel_ != nullptr) {
        cardLevelLabel_->setName("cardLevelLabel");
        cardLevelLabel_->setPositionY(-2);
        cardLevelLabel_->setScale(1.3f);
        cardLevelLabel_->setColor(pet_.getCardLevelColor());
    }
    elementLabel_ =
        addLabelTo(levelSlot, kLabelFont, tr(getGemsTypeText(pet_.getType())), engine::Vec2::ZERO);
    if (elementLabel_ != nullptr) {
        elementLabel_->setName("elementLabel");
        elementLabel_->setScale(0.8f);
        elementLabel_->setColor(engine::Color3B(255, 255, 0));
    }
    captionLabel_ = addLabelTo(PetBoxKit::slot(root, "GemsToNextLevelLabelSlot", kOwner), kLabelFont,
                               tr("Gems to Next Level"), engine::Vec2(0.5f, 0.5f));
    if (captionLabel_ != nullptr) {
        captionLabel_->setName("captionLabel");
        captionLabel_->setScale(0.8f);
    }
    // The cast gives null when the node is absent or is another kind of widget; setBar() accepts
    // that.
    percentageBar_ = dynamic_cast<engine::ui::LoadingBar*>(seekNodeByName(root, "PercentageBar"));
    amountLabel_ = addLabelTo(PetBoxKit::slot(root, "NextLvAmountLabelSlot", kOwner), kLabelFont, "",
                              engine::Vec2(1, 0.5f));
    if (amountLabel_ != nullptr)
        amountLabel_->setName("amountLabel");
    // At the top level there is no next threshold to look up, so the caption changes, the bar is
    // full and the amount label gets no number.
    if (pet_.CardLevel >= pet_.getCardLevelMax()) {
        if (captionLabel_ != nullptr)
            captionLabel_->setString(tr("Max Level"));
        setBar(100);
    } else {
        // The label shows what is still missing, the bar what is already there: with a threshold
        // of 40 and 10 gems collected, the label reads 30 and the bar stands at 25 percent.
        const int threshold =
            PetCardLevel::Instance()->getPetCardLevelRelative(pet_.getPetRarity(), pet_.CardLevel);
        const int current = static_cast<int>(pet_.CardCurrent);
        if (amountLabel_ != nullptr)
            amountLabel_->setString(std::to_string(threshold - current));
        // The check on the threshold avoids a division by zero; the bar is then empty.
        setBar(threshold > 0 ? static_cast<float>(current) / static_cast<float>(threshold) * 100.0f : 0);
    }
    if (engine::Node* gemSlot = PetBoxKit::slot(root, "GemSlot", kOwner)) {
        if (engine::Sprite* gem = engine::Sprite::createWithSpriteFrameName(getGemsTypeFile(pet_.getType())))
            gemSlot->addChild(gem);
    }
    valueLabels_.clear();
    // The order must match values[] and adds[] in refreshAttribute(), which pairs them with the
    // labels by index.
    for (const char* name :
         {"HpValueLabelSlot", "AtkValueLabelSlot", "DefValueLabelSlot", "MoveValueLabelSlot"}) {
        engine::Label* label =
            addLabelTo(PetBoxKit::slot(root, name, kOwner), kValueFont, "", engine::Vec2(1, 0.5f));
        // A null label is stored as well: skipping it would shift the later stats onto the wrong
        // slots.
        valueLabels_.push_back(label);
    }
    refreshCardLevel();
    refreshAttribute();

    blastAreaLabel_ = addLabelTo(PetBoxKit::slot(root, "BlastAreaLabelSlot", kOwner), "font_italicbold.fnt",
                                 "", engine::Vec2(0.5f, 0.5f));
    if (blastAreaLabel_ != nullptr) {
        blastAreaLabel_->setName("blastAreaLabel");
        blastAreaLabel_->setScale(1.2f);
    }
    // Comes after the blast area label is made, since loadPetBlast() writes the stage text into
    // it.
    loadPetBlast(pet_.getPetID());
    fillTrait();
}

void PetDetail::setBar(float percent) {
    if (percentageBar_ != nullptr)
        percentageBar_->setPercent(percent);
}

void PetDetail::refreshCardLevel() {
    if (cardLevelLabel_ == nullptr)
        return;
    cardLevelLabel_->setString(trNumber("Lv %d", pet_.CardLevel));
    cardLevelLabel_->setColor(pet_.getCardLevelColor());
    // The content width does not include the label's own scale, so the factor repeats the 1.3 set
    // in drawPetDescArea(): a width of 50 puts the element at x = 65. It has to follow
    // setString(), which changes the width.
    if (elementLabel_ != nullptr)
        elementLabel_->setPositionX(1.3f * cardLevelLabel_->getContentSize().width);
}

void PetDetail::refreshAttribute() {
    const float values[] = {pet_.getHpAtCurrentCardLevel(), pet_.getAttackAtCurrentCardLevel(),
                            pet_.getDefAtCurrentCardLevel(), pet_.getMoveAtCurrentCardLevel()};
    const int16_t adds[] = {pet_.CardAddHp, pet_.CardAddAtk, pet_.CardAddDef, pet_.CardAddMove};
    // Read from the label so that raised stats match the level text exactly; the pet's own colour
    // stands in when there is no label.
    const engine::Color3B levelColor =
        cardLevelLabel_ != nullptr ? cardLevelLabel_->getColor() : pet_.getCardLevelColor();
    for (size_t i = 0; i < valueLabels_.size() && i < 4; ++i) {
        engine::Label* label = valueLabels_[i];
        if (label == nullptr)
            continue;
        label->setString(std::to_string(card(values[i])));
        // Only a stat with a positive addition is tinted. The others keep the colour they have, as
        // nothing here sets it back.
        if (adds[i] > 0)
            label->setColor(levelColor);
    }
}

// Shows the dashes first and replaces them only when the trait id is found, so a pet without a
// known trait keeps "------" and gets no icon or description.
void PetDetail::fillTrait() {
    engine::Node* root = root_.get();
    traitLabel_ =
        addLabelTo(PetBoxKit::slot(root, "TraitLabelSlot", kOwner), kTraitFont, "------", engine::Vec2::ZERO);
    if (traitLabel_ != nullptr) {
        traitLabel_->setName("traitLabel");
        traitLabel_->setScale(0.65f);
    }
    std::shared_ptr<PetTraitMember> trait = PetTrait::Instance()->getPetTraitMemberPtrById(pet_.TraitID);
    if (!trait)
        return;
    if (traitLabel_ != nullptr) {
        traitLabel_->setString(tr(trait->Name));
        traitLabel_->setColor(getTraitNameColor(pet_.TraitID));
    }
    if (engine::Node* iconSlot = PetBoxKit::slot(root, "TraitIconSlot", kOwner)) {
        if (engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName(trait->TraitIcon)) {
            icon->setAnchorPoint(engine::Vec2::ZERO);
            iconSlot->addChild(icon);
        }
    }
    engine::Node* descSlot = PetBoxKit::slot(root, "TraitDescLabelSlot", kOwner);
    engine::Node* bar = PetBoxKit::slot(root, "StatBarTrait", kOwner);
    // The bar's width sets both the font size and the wrapping: at 240 the text is size 20 and its
    // lines break at 216.
    const float width = bar != nullptr ? bar->getContentSize().width : 0;
    engine::Label* desc = engine::Label::createWithTTF(
        tr(trait->Desc), LangDict::Instance()->getLocalizedFontsTT(), width / 12);
    if (desc != nullptr && descSlot != nullptr) {
        desc->setName("traitDescLabel");
        desc->setAnchorPoint(engine::Vec2(0, 1));
        desc->setMaxLineWidth(width * 9 / 10);
        descSlot->addChild(desc);
    }
}

// Empties the slots before refilling, otherwise the new name, icon and text would lie over the old
// ones. Everything in these three slots goes, so nothing else should be kept there.
void PetDetail::refreshTrait() {
    for (const char* name : {"TraitLabelSlot", "TraitIconSlot", "TraitDescLabelSlot"}) {
        if (engine::Node* node = seekNodeByName(root_.get(), name))
            node->removeAllChildren();
    }
    // The label was a child of a slot just emptied, so the old pointer must not be used again.
    traitLabel_ = nullptr;
    fillTrait();
}

// Only the panel follows petId; the stage text is read from pet_, so both should describe the same
// pet.
void PetDetail::loadPetBlast(int petId) {
    if (blastAreaLabel_ != nullptr)
        blastAreaLabel_->setString(trNumber("Stage %d", pet_.getLevel()));
    PetBlastAreaUI::refillPanel(PetBoxKit::slot(root_.get(), "PetPixel", kOwner), petId);
}
