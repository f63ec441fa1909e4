/*
 * Holds the picture, fill percentage and direction of a bar. The create() overloads end in one of
 * the two init() forms, and loading a picture also updates the content size.
 */
#include "engine/ui/LoadingBar.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

LoadingBar::LoadingBar() = default;

LoadingBar* LoadingBar::create() {
    return makeRef<LoadingBar>();
}

LoadingBar* LoadingBar::create(const std::string& image, float percent) {
    return makeRef<LoadingBar>(image, TextureType::LOCAL, percent);
}

LoadingBar* LoadingBar::create(const std::string& image, TextureType type, float percent) {
    return makeRef<LoadingBar>(image, type, percent);
}

bool LoadingBar::init() {
    if (!Widget::init())
        return false;
    ignoreSize_ = true;
    return true;
}

bool LoadingBar::init(const std::string& image, TextureType type, float percent) {
    if (!init())
        return false;
    loadTexture(image, type);
    setPercent(percent);
    return true;
}

// After a failed load the picture's size is zero, and that is what getVirtualRendererSize()
// reports.
void LoadingBar::loadTexture(const std::string& image, TextureType type) {
    image_.load(image, type, "LoadingBar::loadTexture()");
    updateContentSizeFromRenderer();
}

// NaN is tested first because std::clamp would hand it back unchanged. Otherwise 130 becomes 100
// and -5 becomes 0.
void LoadingBar::setPercent(float percent) {
    // NaN counts as empty.
    percent_ = std::isnan(percent) ? 0.0f : std::clamp(percent, 0.0f, 100.0f);
}

Widget* LoadingBar::createCloneInstance() const {
    return LoadingBar::create();
}

void LoadingBar::copySpecialProperties(const Widget* model) {
    const auto* bar = dynamic_cast<const LoadingBar*>(model);
    if (!bar)
        return;
    loadTexture(bar->getImageFile(), bar->getTextureType());
    // Already within 0..100 in the model, so setPercent() is not needed.
    percent_ = bar->percent_;
    direction_ = bar->direction_;
}

}  // namespace engine::ui
