/*
 * Gives the pet screens free functions that keep no state: tile slots and listener lists belong to
 * the caller and are passed in. The slides share one two-step mover that ends in a call-back. A
 * tile is redrawn by emptying it and then filling it, since filling only adds children. Missing
 * slots and sprites are passed over, so a tile that lacks a part still shows the rest.
 */
#include "petbox/PetBoxKit.h"

#include "data/PetMember.h"
#include "data/PetTrait.h"
#include "engine/actions/actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "ui/NodeUtils.h"

namespace PetBoxKit {

std::string trNumber(const std::string& key, long long value) {
    return UiKit::fill(tr(key), value);
}

engine::Label* addLabel(engine::Node* parent, const std::string& font, const std::string& text) {
    engine::Label* label = bmLabel(font, text);
    // Without a parent the label is still returned, unattached; the result is null when bmLabel
    // makes none.
    if (parent != nullptr && label != nullptr)
        parent->addChild(label);
    return label;
}

engine::ui::Button* findButton(engine::Node* root, const std::string& name, const char* owner) {
    // The cast also gives null for a node of that name that is not a button, so both cases are
    // logged with the owner's name.
    auto* button = dynamic_cast<engine::ui::Button*>(seekNodeByName(root, name));
    if (button == nullptr)
        engine::log("%s Error: the layout has no button %s", owner, name.c_str());
    return button;
}

void setWidgetTouch(engine::Node* node, bool enabled) {
    // Null and nodes that are not widgets fail the cast and are left alone.
    if (auto* widget = dynamic_cast<engine::ui::Widget*>(node))
        widget->setTouchEnabled(enabled);
}

void show(engine::Node* node, bool visible) {
    if (node != nullptr)
        node->setVisible(visible);
}

namespace {

void slideThrough(engine::Node* base, float firstY, float firstSeconds, float lastY, float lastSeconds,
                  std::function<void()> then) {
    // Without a base `then` never runs, so work that must happen in any case cannot rest on it.
    if (base == nullptr)
        return;
    const engine::Size win = winSize();
    base->runAction(engine::Sequence::create(
        engine::MoveTo::create(firstSeconds, engine::Vec2(win.width / 2, win.height * firstY)),
        engine::MoveTo::create(lastSeconds, engine::Vec2(win.width / 2, win.height * lastY)),
        engine::CallFunc::create([then] {
            // Calling an empty std::function throws, and callers may pass none.
            if (then)
                then();
        })));
}

}  // namespace

void slideInFromAbove(engine::Node* base, std::function<void()> then) {
    if (base == nullptr)
        return;
    // Only y is set here, while the first move also aims x at the window's centre. In a window 480
    // high the base starts at 720, dips to 216 and settles at 240.
    base->setPositionY(winSize().height * 1.5f);
    slideThrough(base, 0.45f, kSlideLongSeconds, 0.5f, kSlideShortSeconds, std::move(then));
}

void slideInFromBelow(engine::Node* base, std::function<void()> then) {
    if (base == nullptr)
        return;
    base->setPositionY(winSize().height * -0.5f);
    slideThrough(base, 0.6f, kSlideLongSeconds, 0.5f, kSlideShortSeconds, std::move(then));
}

void slideOut(engine::Node* base, std::function<void()> then) {
    // Starts from wherever the base stands: in a window 480 high, a centred one hops from 240 to
    // 288 and then drops to -720.
    slideThrough(base, 0.6f, kSlideShortSeconds, -1.5f, kSlideLongSeconds, std::move(then));
}

void removeLater(engine::Node* node) {
    if (node == nullptr)
        return;
    // The pair keeps one reference until the autorelease pool drains. It has to come before the
    // removal, which may drop the last other reference and would then delete the node inside its
    // own call-back.
    node->retain();
    node->autorelease();
    node->removeFromParentAndCleanup(true);
}

void listen(std::vector<engine::RefPtr<engine::CustomListener>>& listeners, const char* event,
            engine::Node* owner, std::function<void(engine::CustomEvent*)> fn) {
    // The function often captures the owner, so the owner keeps the list and passes it to
    // removeListeners in its destructor.
    listeners.push_back(engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        event, std::move(fn), 1, owner));
}

void removeListeners(const std::vector<engine::RefPtr<engine::CustomListener>>& listeners) {
    // Asks only for an existing director, so that teardown does not bring up a new one.
    engine::Director* director = engine::Director::getInstanceIfExists();
    if (director == nullptr)
        return;
    for (const auto& listener : listeners)
        director->getEventDispatcher()->removeEventListener(listener.get());
}

void emptyPetTile(const PetTileSlots& slots) {
    for (const std::shared_ptr<engine::Node>& slot :
         {slots.picture, slots.level, slots.traitIcon, slots.name}) {
        if (slot)
            slot->removeAllChildren();
    }
}

void fillPetTile(const PetTileSlots& slots, const PetMember& pet, float nameScale) {
    static constexpr const char* kFont = "font_petnamesbold.fnt";
    if (slots.picture) {
        // The frame is looked up by name, "12.png" for pet id 12, so its atlas must be loaded
        // beforehand; an unknown frame leaves the slot bare.
        if (engine::Sprite* picture =
                engine::Sprite::createWithSpriteFrameName(std::to_string(pet.getPetID()) + ".png"))
            slots.picture->addChild(picture);
    }
    if (engine::Label* level = bmLabel(kFont, trNumber("Lv %d", pet.CardLevel))) {
        level->setColor(pet.getCardLevelColor());
        if (slots.level)
            slots.level->addChild(level);
    }
    if (engine::Label* name = bmLabel(kFont, tr(pet.getName()))) {
        if (nameScale != 1.0f)
            name->setScale(nameScale);
        if (slots.name)
            slots.name->addChild(name);
    }
    // A TraitID without an entry only costs the tile its icon.
    if (std::shared_ptr<PetTraitMember> trait = PetTrait::Instance()->getPetTraitMemberPtrById(pet.TraitID)) {
        if (engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName(trait->TraitIcon)) {
            if (slots.traitIcon)
                slots.traitIcon->addChild(icon);
        }
    }
}

}  // namespace PetBoxKit
