#pragma once
#include <cstdint>

#include "engine/base/Color.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

// A container widget with anchor (0, 0) and a fixed size. Touch-enabled, it swallows every touch
// inside its rectangle (a blocking layout). The background is only stored.
class Layout : public Widget {
public:
    enum class BackGroundColorType { NONE, SOLID };

    static Layout* create();
    bool init() override;

    void setBackGroundColorType(BackGroundColorType type) { backGroundColorType_ = type; }
    BackGroundColorType getBackGroundColorType() const { return backGroundColorType_; }
    void setBackGroundColor(const Color3B& color) { backGroundColor_ = color; }
    const Color3B& getBackGroundColor() const { return backGroundColor_; }
    void setBackGroundColorOpacity(uint8_t opacity) { backGroundColorOpacity_ = opacity; }
    uint8_t getBackGroundColorOpacity() const { return backGroundColorOpacity_; }
    // Stored; touches are clipped by scroll views only.
    virtual void setClippingEnabled(bool enabled) { clippingEnabled_ = enabled; }
    bool isClippingEnabled() const { return clippingEnabled_; }

protected:
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;

private:
    BackGroundColorType backGroundColorType_ = BackGroundColorType::NONE;
    Color3B backGroundColor_;
    uint8_t backGroundColorOpacity_ = 255;
    bool clippingEnabled_ = false;
};

}  // namespace engine::ui
