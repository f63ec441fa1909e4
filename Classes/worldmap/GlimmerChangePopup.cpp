/*
 * Shows the story line for the current glimmer status with a bobbing arrow, and signals when the
 * popup has closed. The status index is read when the text is asked for, not when the popup is
 * created, so it has to be up to date before the content is set up. The index gives an English
 * sentence, which is then looked up in the language dictionary.
 */
#include "worldmap/GlimmerChangePopup.h"

#include "data/ZoneLockContainer.h"
#include "engine/actions/actions.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "utils/LangDict.h"
#include "utils/SemaphoreSTManager.h"

namespace {
// The distance and the time of one move; a full bob, up and down, takes 0.8 seconds.
constexpr float kArrowBob = 2.0f;
constexpr float kArrowBobTime = 0.4f;
}  // namespace

GlimmerChangePopup* GlimmerChangePopup::create() {
    return engine::makeRef<GlimmerChangePopup>();
}

// The English sentence is also the key for the dictionary, so a change of wording here needs the
// same change in the language data.
std::string GlimmerChangePopup::textForGlimmerIndex(int32_t index) {
    switch (index) {
        case 2:
            return "Oh no! Duskfang has stolen the glimmer!";
        case 3:
            return "You've restored the red pigment!";
        case 4:
            return "You've restored the blue pigment!";
        case 5:
            return "You've restored the green pigment!";
        case 6:
            return "You've restored the yellow pigment!";
        case 7:
            return "You've restored the purple pigment!";
        case 8:
            return "You've restored the orange pigment!";
        default:
            return "";
    }
}

void GlimmerChangePopup::setupMsgBox() {
    setupPopupContent();
}

std::string GlimmerChangePopup::getContentText() {
    const int32_t index = ZoneLockContainer::Instance()->getGlimmerStatusIndex();
    const std::string text = textForGlimmerIndex(index);
    // An index such as 1 or 9 has no sentence. The popup then opens with an empty text, and the
    // dictionary is not asked.
    if (text.empty()) {
        engine::log("GlimmerChangePopup: no text for glimmer index %d", static_cast<int>(index));
        return "";
    }
    return LangDict::Instance()->getLocalizedString(text);
}

engine::Label* GlimmerChangePopup::setupPopupContent() {
    content_ = Popup::setupPopupContent();
    const engine::Size size = getContentSize();
    if (content_ != nullptr)
        content_->setPositionY(size.height - 2.2f * content_->getContentSize().height);
    if (engine::Sprite* arrow = engine::Sprite::createWithSpriteFrameName("arrow.png")) {
        const engine::Size arrowSize = arrow->getContentSize();
        arrow->setName("arrow");
        // Near the lower right corner: an arrow 20 wide and 10 high on a popup 300 wide is placed
        // at (280, 12).
        arrow->setPosition(size.width - arrowSize.width, arrowSize.height * 1.2f);
        addChild(arrow);
        // The two moves cancel out, so the arrow does not drift however long it repeats.
        arrow->runAction(engine::RepeatForever::create(
            engine::Sequence::create({engine::MoveBy::create(kArrowBobTime, engine::Vec2(0, kArrowBob)),
                                      engine::MoveBy::create(kArrowBobTime, engine::Vec2(0, -kArrowBob))})));
    }
    return content_;
}

void GlimmerChangePopup::afterClose() {
    // Unlike the base, it does not remove itself here; the close animation's last step does.
    SemaphoreSTManager::Instance()->signal(kClosedSignal, true, true);
}
