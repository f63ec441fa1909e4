/*
 * Builds a menu item whose look follows its state. The create overloads end in the four-argument
 * one, and init passes the three nodes to the image setters. The setters go through replaceImage,
 * which swaps the child held in one slot, and then updateImagesVisibility, which picks the image
 * to show. The state overrides call MenuItem first, so that step reads enabled_ and selected_
 * after the base class has handled the change.
 */
#include "engine/scene/SpriteMenuItem.h"

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"

namespace engine {

SpriteMenuItem* SpriteMenuItem::create(Node* normal, Node* selected, Node* disabled, Callback callback) {
    return makeRef<SpriteMenuItem>(normal, selected, disabled, std::move(callback));
}

SpriteMenuItem* SpriteMenuItem::create(Node* normal, Node* selected, Callback callback) {
    return create(normal, selected, nullptr, std::move(callback));
}

SpriteMenuItem* SpriteMenuItem::create(Node* normal, Callback callback) {
    return create(normal, nullptr, nullptr, std::move(callback));
}

SpriteMenuItem* SpriteMenuItem::createWithFrames(const std::string& normalName,
                                                 const std::string& selectedName,
                                                 const std::string& disabledName, Callback callback) {
    Sprite* normal = Sprite::createWithSpriteFrameName(normalName);
    if (!normal) {
        log("SpriteMenuItem::createWithFrames: no normal frame %s", normalName.c_str());
        return nullptr;
    }
    // A null here, from an empty name or a failed create, is accepted: that state then shows the
    // normal image. Only the normal frame is required.
    Sprite* selected = selectedName.empty() ? nullptr : Sprite::createWithSpriteFrameName(selectedName);
    Sprite* disabled = disabledName.empty() ? nullptr : Sprite::createWithSpriteFrameName(disabledName);
    return create(normal, selected, disabled, std::move(callback));
}

bool SpriteMenuItem::init(Node* normal, Node* selected, Node* disabled, Callback callback) {
    if (!normal) {
        logLine("SpriteMenuItem::create: the normal image is null");
        return false;
    }
    if (!MenuItem::init())
        return false;
    setCallback(std::move(callback));
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

void SpriteMenuItem::replaceImage(RefPtr<Node>& slot, Node* image) {
    if (slot == image)
        return;
    // A node can fill only one slot: passing the same node as normal and selected leaves the
    // second slot as it was, because the first call made it a child.
    if (image && image->getParent()) {
        log("SpriteMenuItem: image \"%s\" already has a parent; not used", image->getName().c_str());
        return;
    }
    // The old image may have been moved to another parent meanwhile, so it is removed only while
    // it is still a child of this item.
    if (slot && slot->getParent() == this)
        removeChild(slot.get(), true);
    slot = image;
    if (image) {
        image->setAnchorPoint(Vec2::ZERO);
        image->setPosition(Vec2::ZERO);
        addChild(image);
    }
}

void SpriteMenuItem::setNormalImage(Node* image) {
    if (!image) {
        logLine("SpriteMenuItem::setNormalImage: the image is null; the current one stays");
        return;
    }
    replaceImage(normal_, image);
    // replaceImage may have refused the image; the size follows only an image that really took the
    // slot.
    if (normal_ == image)
        setContentSize(image->getContentSize());
    updateImagesVisibility();
}

void SpriteMenuItem::setSelectedImage(Node* image) {
    replaceImage(selectedImage_, image);
    updateImagesVisibility();
}

void SpriteMenuItem::setDisabledImage(Node* image) {
    replaceImage(disabled_, image);
    updateImagesVisibility();
}

void SpriteMenuItem::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

void SpriteMenuItem::selected() {
    MenuItem::selected();
    updateImagesVisibility();
}

void SpriteMenuItem::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void SpriteMenuItem::updateImagesVisibility() {
    Node* shown = normal_.get();
    if (!enabled_ && disabled_)
        shown = disabled_.get();
    // This condition needs enabled_ and the one above needs its opposite, so at most one of them
    // replaces the normal image.
    if (enabled_ && selected_ && selectedImage_)
        shown = selectedImage_.get();
    for (Node* image : {normal_.get(), selectedImage_.get(), disabled_.get()}) {
        if (image)
            image->setVisible(image == shown);
    }
}

}  // namespace engine
