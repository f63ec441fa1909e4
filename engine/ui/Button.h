#pragma once
#include <string>

#include "engine/ui/Picture.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

// A pressable picture, touch-enabled from the start. The content size is the normal picture's unless
// fixed (ignoreContentAdaptWithSize(false)); with no pictures and a fixed size it is an invisible
// hit area. The pressed picture shows while pressed and the disabled one while disabled; a state
// without its own picture shows the normal one.
class Button : public Widget {
public:
    static constexpr float kPressedZoom = 1.1f;

    Button();
    static Button* create();
    static Button* create(const std::string& normal, const std::string& pressed = "",
                          const std::string& disabled = "", TextureType type = TextureType::LOCAL);
    bool init() override;
    bool init(const std::string& normal, const std::string& pressed, const std::string& disabled,
              TextureType type);

    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      TextureType type = TextureType::LOCAL);
    void loadTextureNormal(const std::string& name, TextureType type = TextureType::LOCAL);
    void loadTexturePressed(const std::string& name, TextureType type = TextureType::LOCAL);
    void loadTextureDisabled(const std::string& name, TextureType type = TextureType::LOCAL);

    // The names as asked for, loaded or not.
    const std::string& getNormalFile() const { return normal_.getName(); }
    const std::string& getPressedFile() const { return pressed_.getName(); }
    const std::string& getDisabledFile() const { return disabled_.getName(); }
    TextureType getNormalTextureType() const { return normal_.getType(); }
    // Null when the picture is absent or missing.
    Sprite* getRendererNormal() const { return normal_.getSprite(); }
    Sprite* getRendererPressed() const { return pressed_.getSprite(); }
    Sprite* getRendererDisabled() const { return disabled_.getSprite(); }
    // The picture on show now; null when there is none.
    Sprite* getShownRenderer() const;

    // The pressed zoom: the renderer on show is scaled to kPressedZoom while pressed.
    void setPressedActionEnabled(bool enabled);
    bool isPressedActionEnabled() const { return pressedActionEnabled_; }

protected:
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    Size getVirtualRendererSize() const override { return normal_.getSize(); }

    Widget* createCloneInstance() const override;
    void copySpecialProperties(const Widget* model) override;

private:
    enum class State { NORMAL, PRESSED, DISABLED };
    void showState(State state);

    Picture normal_;
    Picture pressed_;
    Picture disabled_;
    State state_ = State::NORMAL;
    bool pressedActionEnabled_ = false;
};

}  // namespace engine::ui
