/*
 * Makes a node that carries a score and, for a colour gem id, shows it through a bitmap-font label
 * added as a child. The gem id is turned into a pet type, then a colour name, then a font file
 * name; an empty name leaves the node without a label. Fading acts on the node, not the label, so
 * it depends on the opacity cascade that init switches on.
 */
#include "board/ScoreSprite.h"

#include <cctype>
#include <string>

#include "engine/actions/ActionsComposite.h"
#include "engine/actions/ActionsInstant.h"
#include "engine/actions/ActionsInterval.h"
#include "engine/scene/Label.h"
#include "engine/scene/SpriteFrameCache.h"
#include "utils/LangDict.h"
#include "utils/PetUtils.h"

using namespace engine;

ScoreSprite* ScoreSprite::create(uint16_t gemId, uint16_t score) {
    return makeRef<ScoreSprite>(gemId, score);
}

std::string ScoreSprite::getFontFile(uint16_t gemId) {
    const char* colour = PetUtils::getPetTypeColourName(PetUtils::getPetTypeFromGemId(gemId));
    if (colour == nullptr)
        return "";
    // A colour name "red" gives "scoringnumbersRed.fnt". The cast to unsigned char is needed
    // because toupper is undefined for negative char values.
    std::string name(colour);
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return "scoringnumbers" + name + ".fnt";
}

bool ScoreSprite::init(uint16_t gemId, uint16_t score) {
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("score.plist");
    if (!Node::init())
        return false;
    score_ = score;
    // Without the cascade, FadeOut would change this empty node's opacity and the label would stay
    // fully visible.
    setCascadeOpacityEnabled(true);
    const std::string font = getFontFile(gemId);
    if (!font.empty()) {
        label_ = Label::createWithBMFont(GFFONT(font), std::to_string(score));
        if (label_ != nullptr)
            addChild(label_);
    }
    return true;
}

void ScoreSprite::fadeOut() {
    // The spawn lasts as long as its longer part, 0.8 s, so the removal comes 0.1 s after the
    // label has become invisible.
    runAction(Sequence::create(Spawn::create(MoveBy::create(0.8f, Vec2(0, 20)), FadeOut::create(0.7f)),
                               RemoveSelf::create()));
}
