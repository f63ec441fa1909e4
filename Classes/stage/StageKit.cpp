/*
 * Builds the plain pieces of the stage screens: sprites, labels, bars, buttons and localized
 * texts. The bar and button builders go through frameSprite, so a missing frame is logged there
 * and replaced by an empty sprite. Texts with numbers take the dictionary's wording first and have
 * their values put in afterwards.
 */
#include "stage/StageKit.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/ProgressSprite.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteMenuItem.h"
#include "utils/LangDict.h"

namespace stagekit {

engine::Sprite* frameSprite(const std::string& frame) {
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frame);
    if (sprite != nullptr)
        return sprite;
    engine::log("stage: no frame %s", frame.c_str());
    return engine::Sprite::create();
}

engine::Sprite* colourSprite(const engine::Color3B& colour, const engine::Size& size) {
    engine::Sprite* sprite = engine::Sprite::create();
    // A sprite made without a frame has no area of its own, so the rectangle is set by hand; the
    // colour set below then fills it.
    sprite->setTextureRect(engine::Rect(0, 0, size.width, size.height));
    sprite->setContentSize(size);
    sprite->setColor(colour);
    return sprite;
}

engine::Label* fontLabel(const std::string& font, const std::string& text) {
    engine::Label* label = engine::Label::createWithBMFont(GFFONT(font.c_str()), text);
    if (label != nullptr)
        return label;
    return engine::Label::createWithSystemFont(text, "", 12);
}

engine::ProgressSprite* leftBar(const std::string& frame) {
    engine::ProgressSprite* bar = engine::ProgressSprite::create(frameSprite(frame));
    if (bar == nullptr)
        return nullptr;
    bar->setType(engine::ProgressSprite::BAR);
    // The midpoint at x 0 pins the left end and the change rate (1, 0) lets the width alone grow:
    // at 25 % the left quarter of the frame shows.
    bar->setMidpoint(engine::Vec2(0, 0));
    bar->setBarChangeRate(engine::Vec2(1, 0));
    bar->setPercentage(0);
    return bar;
}

engine::SpriteMenuItem* frameButton(const std::string& frame, std::function<void(engine::Ref*)> callback) {
    engine::SpriteMenuItem* button = engine::SpriteMenuItem::create(frameSprite(frame), std::move(callback));
    if (button == nullptr)
        engine::log("stage: no button %s", frame.c_str());
    return button;
}

void setButtonFrame(engine::SpriteMenuItem* button, const std::string& frame) {
    if (button != nullptr)
        button->setNormalImage(frameSprite(frame));
}

std::string frameNameOf(const engine::Node* node) {
    // A menu item has no frame itself, so its normal picture is asked instead. A null node or
    // picture fails both casts and ends as "".
    if (const auto* item = dynamic_cast<const engine::SpriteMenuItem*>(node))
        return frameNameOf(item->getNormalImage());
    const auto* sprite = dynamic_cast<const engine::Sprite*>(node);
    engine::SpriteFrame* frame = sprite != nullptr ? sprite->getSpriteFrame() : nullptr;
    return frame != nullptr ? frame->getName() : "";
}

std::string localized(const std::string& key) {
    return LangDict::Instance()->getLocalizedString(key);
}

std::string fillNumbers(const std::string& format, std::initializer_list<int> values) {
    // Substituted by hand: a text from the dictionary is never used as a printf format.
    std::string out;
    auto next = values.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        // "Lv %d" with {7} gives "Lv 7", and "%d/%d" with {3} gives "3/%d". The length test comes
        // before the look at the next character, so a '%' at the very end is copied as it is.
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 'd' && next != values.end()) {
            out += std::to_string(*next++);
            // Steps over the 'd'; the loop itself steps over the '%'.
            ++i;
        } else {
            out += format[i];
        }
    }
    return out;
}

std::string localizedNumbers(const std::string& key, std::initializer_list<int> values) {
    // The translation is looked up before filling, so each language can place the numbers where
    // its wording needs them.
    return fillNumbers(localized(key), values);
}

}  // namespace stagekit
