#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/base/Color.h"
#include "engine/ui/Button.h"

// The game's button: keeps a colour of its own (white at first), shows half of it while pressed, and
// can take the place of a button loaded from a layout file.
class ButtonQM : public engine::ui::Button {
public:
    ButtonQM() = default;
    // Without pictures; null when the button cannot be initialised.
    static ButtonQM* create();
    static ButtonQM* create(const std::string& normal, const std::string& pressed,
                            const std::string& disabled, TextureType textureType);
    // Deleter RefReleaser.
    static std::shared_ptr<ButtonQM> Create();

    // A ButtonQM with every widget property of the loaded button (and its own colour when it is a
    // ButtonQM), put in its place: parent, children, z and order of arrival. The loaded button leaves
    // its parent. Null for a null button.
    static ButtonQM* createAndReplaceButton(engine::ui::Button* loadedButton);
    // The same, retained and held by the pointer (deleter RefReleaser).
    static std::shared_ptr<ButtonQM> createPtrAndReplaceButton(engine::ui::Button* loadedButton);

    // A picture-less button named "cellButton" over the whole of a list cell's base, at z 9, that lets
    // a drag through so the list still scrolls; held by the pointer (empty when it cannot be made).
    static std::shared_ptr<ButtonQM> addCellButton(engine::Node* base, std::function<void()> onClick);

    // The own colour, not the one on show.
    const engine::Color3B& getColor() const { return ownColor_; }
    // Stores the own colour and shows it.
    void setColor(const engine::Color3B& color) override;

protected:
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    engine::ui::Widget* createCloneInstance() const override;
    void copySpecialProperties(const engine::ui::Widget* model) override;

private:
    engine::Color3B ownColor_ = engine::Color3B(255, 255, 255);
};
