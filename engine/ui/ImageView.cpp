/*
 * Shows a single picture as a widget and refreshes the content size after each load. Unlike Button
 * and CheckBox, its init does not turn touch on.
 */
#include "engine/ui/ImageView.h"

namespace engine::ui {

ImageView::ImageView() = default;

ImageView* ImageView::create() {
    return makeRef<ImageView>();
}

ImageView* ImageView::create(const std::string& image, TextureType type) {
    return makeRef<ImageView>(image, type);
}

bool ImageView::init() {
    if (!Widget::init())
        return false;
    // Set before the longer init loads the picture, so the first load can already size the widget.
    ignoreSize_ = true;
    return true;
}

bool ImageView::init(const std::string& image, TextureType type) {
    if (!init())
        return false;
    loadTexture(image, type);
    return true;
}

void ImageView::loadTexture(const std::string& image, TextureType type) {
    image_.load(image, type, "ImageView::loadTexture()");
    updateContentSizeFromRenderer();
}

Widget* ImageView::createCloneInstance() const {
    return ImageView::create();
}

// Loads the model's picture again by name and type; another kind of widget leaves this one
// unchanged.
void ImageView::copySpecialProperties(const Widget* model) {
    if (const auto* view = dynamic_cast<const ImageView*>(model))
        loadTexture(view->getImageFile(), view->getTextureType());
}

}  // namespace engine::ui
