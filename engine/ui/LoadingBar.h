#pragma once
#include <string>

#include "engine/ui/Picture.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

// A bar that shows `percent` of its picture, growing from the left or the right edge. The content
// size is the picture's unless fixed.
class LoadingBar : public Widget {
public:
    enum class Direction { LEFT, RIGHT };

    LoadingBar();
    static LoadingBar* create();
    static LoadingBar* create(const std::string& image, float percent = 0);
    static LoadingBar* create(const std::string& image, TextureType type, float percent = 0);
    bool init() override;
    bool init(const std::string& image, TextureType type, float percent);

    void loadTexture(const std::string& image, TextureType type = TextureType::LOCAL);
    // The name as asked for, loaded or not.
    const std::string& getImageFile() const { return image_.getName(); }
    TextureType getTextureType() const { return image_.getType(); }
    // Null when the picture is absent or missing.
    Sprite* getRenderer() const { return image_.getSprite(); }

    // Clamped to 0..100.
    void setPercent(float percent);
    float getPercent() const { return percent_; }
    // LEFT: grows from the left edge.
    void setDirection(Direction direction) { direction_ = direction; }
    Direction getDirection() const { return direction_; }

protected:
    Size getVirtualRendererSize() const override { return image_.getSize(); }
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;

private:
    Picture image_;
    float percent_ = 0;
    Direction direction_ = Direction::LEFT;
};

}  // namespace engine::ui
