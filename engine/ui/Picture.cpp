/*
 * Loads a widget's picture by file or frame name and keeps name and type even when the lookup
 * fails.
 */
#include "engine/ui/Picture.h"

#include "engine/base/Log.h"

namespace engine::ui {

bool Picture::load(const std::string& name, Widget::TextureType type, const char* who) {
    name_ = name;
    type_ = type;
    // Dropped before the lookup, so a failed load cannot leave the old sprite under the new name.
    sprite_.reset();
    if (name.empty())
        return true;
    sprite_ =
        type == Widget::TextureType::FRAME ? Sprite::createWithSpriteFrameName(name) : Sprite::create(name);
    if (!sprite_) {
        log("%s: missing %s \"%s\"; shown without it", who,
            type == Widget::TextureType::FRAME ? "frame" : "picture", name.c_str());
        return false;
    }
    return true;
}

void Picture::clear() {
    name_.clear();
    sprite_.reset();
}

}  // namespace engine::ui
