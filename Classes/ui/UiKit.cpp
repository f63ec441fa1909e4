/*
 * Fills text templates, finds and replaces nodes in loaded layouts, and runs card slides and event
 * listeners on the engine's shared objects. Both fill forms end in one replacer that changes a
 * single placeholder, so a text with two values needs two calls, first value first. Layout work
 * starts with addLayout, whose root is then passed to slot or replaceButton. The window size and
 * the dispatcher are asked of the director at each call, so nothing here holds a stale copy.
 */
#include "ui/UiKit.h"

#include "engine/actions/actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/SpriteMenuItem.h"
#include "engine/ui/Button.h"
#include "ui/ButtonQM.h"
#include "ui/CSB_GF.h"
#include "ui/NodeUtils.h"
#include "utils/GFAudio.h"
#include "utils/LangDict.h"

namespace UiKit {

namespace {

std::string replaceFirstPlaceholder(const std::string& format, const std::string& value) {
    static const char* const kPlaceholders[] = {"%d", "%i", "%02d", "%s"};
    size_t best = std::string::npos;
    size_t length = 0;
    for (const char* placeholder : kPlaceholders) {
        const size_t at = format.find(placeholder);
        // npos is the largest size_t, so a placeholder that is absent can't win, and the leftmost
        // one found is kept whatever the order of the table.
        if (at < best) {
            best = at;
            length = std::char_traits<char>::length(placeholder);
        }
    }
    if (best == std::string::npos)
        return format;
    return format.substr(0, best) + value + format.substr(best + length);
}

}  // namespace

std::string tr(const std::string& key) {
    return LangDict::Instance()->getLocalizedString(key);
}

std::string fill(const std::string& format, long long value) {
    const size_t twoDigits = format.find("%02d");
    // Pads only when "%02d" is also the first percent sign, since that is the one to be replaced:
    // in "%d:%02d" the first call fills "%d" unpadded and a second call pads.
    if (twoDigits != std::string::npos && twoDigits == format.find('%')) {
        std::string number = std::to_string(value < 0 ? -value : value);
        // The sign is kept apart so that the zeros go between it and the digits: 7 becomes "07"
        // and -7 becomes "-07".
        if (number.size() < 2)
            number.insert(0, 2 - number.size(), '0');
        return replaceFirstPlaceholder(format, (value < 0 ? "-" : "") + number);
    }
    return replaceFirstPlaceholder(format, std::to_string(value));
}

std::string fill(const std::string& format, const std::string& value) {
    return replaceFirstPlaceholder(format, value);
}

engine::Label* bmLabel(const std::string& font, const std::string& text) {
    return engine::Label::createWithBMFont(GFFONT(font), text);
}

engine::Sprite* frameSprite(const std::string& frame) {
    return engine::Sprite::createWithSpriteFrameName(frame);
}

std::shared_ptr<engine::Node> addLayout(engine::Node* owner, const char* layout, const char* ownerName,
                                        int z) {
    // The layout is checked before it is added, so a failed load leaves the owner unchanged.
    std::shared_ptr<engine::Node> root = WrapRetained(CSB_GF::csbLoadFullScreen(layout), false);
    if (!root) {
        engine::log("%s Error: %s cannot be loaded", ownerName, layout);
        return nullptr;
    }
    owner->addChild(root.get(), z);
    return root;
}

engine::Node* slot(engine::Node* root, const std::string& name, const char* owner) {
    engine::Node* node = seekNodeByName(root, name);
    if (node == nullptr)
        engine::log("%s Error: the layout has no node %s", owner, name.c_str());
    return node;
}

std::shared_ptr<ButtonQM> replaceButton(engine::Node* root, const std::string& name, const char* owner) {
    // The cast turns a node of another type into null as well, so it is logged and refused just
    // like a missing one.
    auto* loaded = dynamic_cast<engine::ui::Button*>(seekNodeByName(root, name));
    if (loaded == nullptr) {
        engine::log("%s Error: the layout has no button %s", owner, name.c_str());
        return nullptr;
    }
    return ButtonQM::createPtrAndReplaceButton(loaded);
}

engine::SpriteMenuItem* addBackArrow(engine::Menu* menu, const std::string& title,
                                     std::function<void()> onBack) {
    engine::SpriteMenuItem* back = engine::SpriteMenuItem::createWithFrames(
        "arrowback1.png", "arrowback1.png", "", [onBack = std::move(onBack)](engine::Ref*) { onBack(); });
    // Checked before anything is attached, because the lines below use both pointers.
    if (back == nullptr || menu == nullptr)
        return nullptr;
    const engine::Size size = back->getContentSize();
    back->setName("backButton");
    // Offsets scale with the arrow's own size: in a window 640 high, an arrow 50 high has its y at
    // 640 - 80 = 560.
    back->setPosition(size.width / 1.9f, winSize().height - 1.6f * size.height);
    menu->addChild(back);
    // The title is a child of the arrow, so its position is in the arrow's space and it moves with
    // it. If the font can't be read, the arrow stays without a title.
    if (engine::Label* label = bmLabel("font_maintopheader.fnt", title)) {
        label->setName("title");
        label->setScale(0.8f);
        label->setPosition(size.width * 0.5f, size.height / 2.2f);
        back->addChild(label);
    }
    return back;
}

void setWidgetEnabled(engine::Node* node, bool enabled) {
    if (auto* widget = dynamic_cast<engine::ui::Widget*>(node))
        widget->setEnabled(enabled);
}

void addAtlas(const char* plist) {
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist);
}

engine::Size winSize() {
    return engine::Director::getInstance()->getWinSize();
}

engine::EventDispatcher* dispatcher() {
    return engine::Director::getInstance()->getEventDispatcher();
}

engine::EventDispatcher* dispatcherIfAny() {
    // Asks for the director without creating one, which matters while the program is shutting
    // down.
    engine::Director* director = engine::Director::getInstanceIfExists();
    return director != nullptr ? director->getEventDispatcher() : nullptr;
}

void post(const char* event, void* userData) {
    dispatcher()->dispatchCustomEvent(event, userData);
}

void play(const char* sound) {
    GFAudio::playSound(sound);
}

Listeners::~Listeners() {
    // With the director gone there is no dispatcher left to leave, and asking through dispatcher()
    // could create a new director.
    engine::EventDispatcher* events = dispatcherIfAny();
    if (events == nullptr)
        return;
    for (const auto& listener : listeners_)
        events->removeEventListener(listener.get());
}

void Listeners::add(const char* event, std::function<void(engine::CustomEvent*)> fn) {
    // The returned listener is kept because the destructor needs it to take the handler off again;
    // a handler that captures the owner must not outlive it.
    listeners_.push_back(dispatcher()->addCustomEventListener(event, std::move(fn), 1));
}

void slideInFromBelow(engine::Node* base, std::function<void()> then) {
    // Without a base `then` does not run either, so callers can't rely on it for clean-up in that
    // case.
    if (base == nullptr)
        return;
    const engine::Size win = winSize();
    // Ends a slide still under way, which also drops its pending `then`.
    base->stopAllActions();
    // Only the height is set at once. In a window 640 high the card starts at -320, overshoots to
    // 384 and settles at 320.
    base->setPositionY(-0.5f * win.height);
    base->runAction(
        engine::Sequence::create(engine::MoveTo::create(0.3f, engine::Vec2(win.width / 2, 0.6f * win.height)),
                                 engine::MoveTo::create(0.05f, engine::Vec2(win.width / 2, win.height / 2)),
                                 engine::CallFunc::create(std::move(then))));
}

void slideOut(engine::Node* base, std::function<void()> then) {
    if (base == nullptr)
        return;
    const engine::Size win = winSize();
    // The slide out begins wherever the card is now, even halfway through its slide in, and that
    // slide's `then` is dropped.
    base->stopAllActions();
    base->runAction(engine::Sequence::create(
        engine::MoveTo::create(0.05f, engine::Vec2(win.width / 2, 0.6f * win.height)),
        engine::MoveTo::create(0.3f, engine::Vec2(win.width / 2, -1.5f * win.height)),
        engine::CallFunc::create(std::move(then))));
}

}  // namespace UiKit
