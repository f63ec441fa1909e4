#include "stage/StagePetPanelPet.h"

#include <string>

#include "engine/scene/Label.h"
#include "engine/scene/ParticleNode.h"
#include "engine/scene/Sprite.h"
#include "stage/StageKit.h"

namespace {

std::string gemFrameOf(PetType type) {
    switch (type) {
        case 1:
            return "firegem.png";
        case 2:
            return "earthgem.png";
        case 3:
            return "lightgem.png";
        case 4:
            return "grassgem.png";
        case 5:
            return "watergem.png";
        case 6:
            return "magicgem.png";
        default:
            return "ico_spirit.png";
    }
}

}  // namespace

StagePetPanelPet* StagePetPanelPet::create(const PetMember& member) {
    return engine::makeRef<StagePetPanelPet>(member);
}

bool StagePetPanelPet::init(const PetMember& member) {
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
