#pragma once
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

// The picture of an image widget: a sprite kept by the widget, outside the node tree (so clones and
// replacements move only real children). Remembers the name it was asked for even when the file or
// frame is missing.
class Picture {
public:
    // An empty name clears it. A missing file or frame logs, naming `who`, and leaves no sprite; false
    // then.
    bool load(const std::string& name, Widget::TextureType type, const char* who);
    void clear();

    const std::string& getName() const { return name_; }
    Widget::TextureType getType() const { return type_; }
    bool isLoaded() const { return sprite_ != nullptr; }
    Sprite* getSprite() const { return sprite_.get(); }
    Size getSize() const { return sprite_ ? sprite_->getContentSize() : Size::ZERO; }

private:
    std::string name_;
    Widget::TextureType type_ = Widget::TextureType::LOCAL;
    RefPtr<Sprite> sprite_;
};

}  // namespace engine::ui
