#pragma once
#include <string>

#include "engine/ui/Picture.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

// A picture widget; the content size is the picture's unless fixed.
class ImageView : public Widget {
public:
    ImageView();
    static ImageView* create();
    static ImageView* create(const std::string& image, TextureType type = TextureType::LOCAL);
    bool init() override;
    bool init(const std::string& image, TextureType type);

    void loadTexture(const std::string& image, TextureType type = TextureType::LOCAL);
    // The name as asked for, loaded or not.
    const std::string& getImageFile() const { return image_.getName(); }
    TextureType getTextureType() const { return image_.getType(); }
    // Null when the picture is absent or missing.
    Sprite* getRenderer() const { return image_.getSprite(); }

protected:
    Size getVirtualRendererSize() const override { return image_.getSize(); }
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;

private:
    Picture image_;
};

}  // namespace engine::ui
