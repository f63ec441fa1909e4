#pragma once
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/scene/MenuItem.h"

namespace engine {

// A menu item shown by images (any nodes, normally sprites), which become its children at (0, 0)
// with anchor (0, 0). It shows the selected image while selected and the disabled image while
// disabled, the normal one when the state has none. Its content size is the normal image's.
class SpriteMenuItem : public MenuItem {
public:
    static SpriteMenuItem* create(Node* normal, Node* selected = nullptr, Node* disabled = nullptr,
                                  Callback callback = nullptr);
    static SpriteMenuItem* create(Node* normal, Node* selected, Callback callback);
    static SpriteMenuItem* create(Node* normal, Callback callback);
    // Null, with a log line, when the normal frame is missing; "" means no image for that state.
    static SpriteMenuItem* createWithFrames(const std::string& normalName, const std::string& selectedName,
                                            const std::string& disabledName, Callback callback = nullptr);
    bool init(Node* normal, Node* selected, Node* disabled, Callback callback);
    using MenuItem::init;

    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return normal_.get(); }
    Node* getSelectedImage() const { return selectedImage_.get(); }
    Node* getDisabledImage() const { return disabled_.get(); }

    void setEnabled(bool enabled) override;
    void selected() override;
    void unselected() override;

private:
    void replaceImage(RefPtr<Node>& slot, Node* image);
    void updateImagesVisibility();

    // Children of the item.
    RefPtr<Node> normal_;
    RefPtr<Node> selectedImage_;
    RefPtr<Node> disabled_;
};

}  // namespace engine
