/*
 * Adds a summon glow and a spirit cost badge to the plain pet button. init prepares the glow
 * hidden, and setEnabled then shows or hides it together with the base button's state. The badge
 * is a separate step after init, so the owner decides which buttons get one.
 */
#include "stage/StagePetPanelPet.h"

#include <string>

#include "engine/scene/Label.h"
#include "engine/scene/ParticleNode.h"
#include "engine/scene/Sprite.h"
#include "stage/StageKit.h"
#include "utils/PetUtils.h"

namespace {

// The colour's gem; the spirit icon for a pet of no single colour.
std::string gemFrameOf(PetType type) {
    const std::string frame = PetUtils::getPetTypeGemFrame(type);
    return frame.empty() ? "ico_spirit.png" : frame;
}

}  // namespace

StagePetPanelPet* StagePetPanelPet::create(const PetMember& member) {
    return engine::makeRef<StagePetPanelPet>(member);
}

bool StagePetPanelPet::init(const PetMember& member) {
    // The base set-up comes first, because the glow is placed by the button's size.
    if (!PetPanelPet::init(member))
        return false;
    const engine::Size size = getContentSize();
    glow_ = engine::ParticleNode::create("summonme.plist");
    if (glow_ != nullptr) {
        glow_->setScale(0.6f);
        glow_->setPosition(size.width / 2, size.height / 2 - 4);
        glow_->setVisible(false);
        addChild(glow_);
    }
    return true;
}

void StagePetPanelPet::setupSpiritCost() {
    // Call this once for a button, after init: the size must be known, and a further call would
    // add a second gem and label. The label's higher z-order keeps the number over the gem.
    const engine::Size size = getContentSize();
    engine::Sprite* gem = stagekit::frameSprite(gemFrameOf(getPet().getType()));
    gem->setName("spiritCostGem");
    gem->setScale(0.6f);
    gem->setPosition(size.width / 2, size.height / 6);
    addChild(gem, 1);
    engine::Label* cost = stagekit::fontLabel("font_title.fnt", std::to_string(getPet().master.SpiritCost));
    cost->setName("spiritCostLabel");
    cost->setPosition(size.width / 2, size.height / 5.2f);
    addChild(cost, 2);
}

void StagePetPanelPet::setEnabled(bool enabled) {
    if (glow_ != nullptr)
        glow_->setVisible(enabled);
    PetPanelPet::setEnabled(enabled);
}
