#include "board/ScoreSprite.h"

#include <string>

#include "engine/actions/ActionsComposite.h"
#include "engine/actions/ActionsInstant.h"
#include "engine/actions/ActionsInterval.h"
#include "engine/scene/Label.h"
#include "engine/scene/SpriteFrameCache.h"
#include "utils/LangDict.h"

using namespace engine;

ScoreSprite* ScoreSprite::create(uint16_t gemId, uint16_t score) {
    return makeRef<ScoreSprite>(gemId, score);
}

std::string ScoreSprite::getFontFile(uint16_t gemId) {
    switch (gemId) {
        case 1:
            return "scoringnumbersOrange.fnt";
        case 2:
            return "scoringnumbersRed.fnt";
        case 3:
            return "scoringnumbersGreen.fnt";
        case 4:
            return "scoringnumbersYellow.fnt";
        case 5:
            return "scoringnumbersPurple.fnt";
        case 6:
            return "scoringnumbersBlue.fnt";
        default:
            return "";
    }
}

bool ScoreSprite::init(uint16_t gemId, uint16_t score) {
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("score.plist");
    if (!Node::init())
        return false;
    score_ = score;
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
    runAction(Sequence::create(Spawn::create(MoveBy::create(0.8f, Vec2(0, 20)), FadeOut::create(0.7f)),
                               RemoveSelf::create()));
}
