#pragma once
#include <memory>

#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/ui/Widget.h"

namespace engine {
class Action;
class Label;
class Sprite;
namespace ui {
class Layout;
}
}  // namespace engine
class PetMember;

// The full-screen reveal of one new pet: an egg in the rarity's colour drops in and bursts into
// the pet, the rarity bar fills with a star per rarity step and the congratulation is typed. Taps
// count from 0.8 s: one during the show skips to the final picture, one after it posts
// "PET_EGG_GOT_UI_CLOSE" with the reveal as user data (again on every later tap). It never removes
// itself.
class PetEggGotUI : public engine::ui::Widget {
public:
    static constexpr const char* kCloseEvent = "PET_EGG_GOT_UI_CLOSE";
    static constexpr float kTapDelay = 0.8f;
    // Letters from here on take the pet type's colour (the length of "Congratulations! You got ").
    static constexpr int kNameLetter = 25;

    // Deleter RefReleaser; the caller adds it and keeps the pointer. Empty only when allocation fails.
    static std::shared_ptr<PetEggGotUI> Create(std::shared_ptr<PetMember> pet);
    bool setUp(std::shared_ptr<PetMember> pet);

    void eggPetSwapAction();
    void endActionDialog();
    void drawCongratText();
    void skipAnim();
    void playTaDaSound();
    void preloadSound();
    void onTap();

    // Rarities 1 to 5; any other takes the colour of rarity 1.
    static engine::Color3B backdropColor(unsigned rarity);

    const std::shared_ptr<PetMember>& getPet() const { return pet_; }
    bool isFinished() const { return finished_; }
    engine::ui::Layout* getLayout() const { return layout_.get(); }
    const engine::Color3B& getBackdropColor() const { return backdrop_; }
    engine::Sprite* getPetSprite() const { return petSprite_; }

private:
    std::shared_ptr<engine::ui::Layout> makeLayout(const engine::Color3B& color);
    void attachTapListener();
    engine::Sprite* addGlow();
    // The rarity bar at y with its stars, hidden or at once in their final look.
    engine::Sprite* addRarityBar(float y, bool final);
    engine::Sprite* addDialogue(bool final);
    engine::Label* addCongratText(engine::Sprite* panel);
    unsigned rarity() const;

    std::shared_ptr<PetMember> pet_;
    std::shared_ptr<engine::ui::Layout> layout_;
    bool taDaPlayed_ = false;
    bool finished_ = false;
    engine::Color3B backdrop_;
    engine::RefPtr<engine::Action> attachAction_;
    engine::Sprite* petSprite_ = nullptr;  // children, or null
    engine::Sprite* egg_ = nullptr;
};
