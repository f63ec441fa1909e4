#pragma once
#include <functional>
#include <string>

#include "engine/ui/Picture.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

enum class CheckBoxEventType { SELECTED, UNSELECTED };

// A two-state box, touch-enabled from the start. A completed tap (ENDED, then the click) toggles the
// state and then fires SELECTED or UNSELECTED; setSelected fires nothing. The content size is the
// background's unless fixed.
class CheckBox : public Widget {
public:
    using EventCallback = std::function<void(Ref*, CheckBoxEventType)>;

    CheckBox();
    static CheckBox* create();
    static CheckBox* create(const std::string& background, const std::string& check,
                            TextureType type = TextureType::LOCAL);
    bool init() override;
    bool init(const std::string& background, const std::string& check, TextureType type);

    void loadTextureBackGround(const std::string& name, TextureType type = TextureType::LOCAL);
    void loadTextureFrontCross(const std::string& name, TextureType type = TextureType::LOCAL);
    // The names as asked for, loaded or not.
    const std::string& getBackGroundFile() const { return background_.getName(); }
    const std::string& getFrontCrossFile() const { return check_.getName(); }
    TextureType getBackGroundTextureType() const { return background_.getType(); }
    // Null when the picture is absent or missing; the check shows only while selected.
    Sprite* getRendererBackGround() const { return background_.getSprite(); }
    Sprite* getRendererFrontCross() const { return check_.getSprite(); }

    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    void addEventListener(EventCallback callback) { eventCallback_ = std::move(callback); }

protected:
    void releaseUpEvent() override;
    Size getVirtualRendererSize() const override { return background_.getSize(); }
    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;

private:
    void showCheck();

    Picture background_;
    Picture check_;
    bool selected_ = false;
    EventCallback eventCallback_;
};

}  // namespace engine::ui
