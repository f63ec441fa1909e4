#pragma once
#include <deque>
#include <memory>
#include <vector>

#include "data/DrawItem.h"
#include "data/PetMember.h"
#include "engine/base/RefPtr.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Layer.h"
#include "ui/MenuBarDelegate.h"

namespace engine {
class CustomEvent;
class Menu;
class Scene;
class Sprite;
}  // namespace engine
class FreeZureDavePopup;
class PetEggGotUI;
class ZureDave;

// The draw scene. Every pet of the purchase is drawn, put in the pet box and saved while the scene is
// built (the welcome bundle's when the store confirmed it); the show only reveals what is already
// stored: the player pulls the mascot down and lets go, a gem (or bean) flies up, and one egg reveal
// follows another. After the last it leaves for the shop, the pet box (starter pick) or the world map
// (pet box full).
class KingScreen : public engine::Layer, public MenuBarDelegate {
public:
    static constexpr float kFadeSeconds = 0.6f;

    static engine::Scene* createSceneForStarterPick();
    // Before the shop takes the price: null (nothing stored) when the draw gave no pet.
    static engine::Scene* createScene(DrawItem* item);
    // The show of the welcome bundle's pets, drawn and stored when the store confirmed it
    // (StorePurchases); null when none is waiting to be shown.
    static engine::Scene* createSceneForWelcomeBundle();
    static KingScreen* createForStarterPick();
    static KingScreen* createWithDrawItem(DrawItem* item);
    static KingScreen* createForWelcomeBundle();
    bool initForStarterPick();
    bool initWithDrawItem(DrawItem* item);
    bool initForWelcomeBundle();

    void onMenuBarEnableInteraction() override { ready_ = true; }
    void onMenuBarDisableInteraction() override { ready_ = false; }

    DrawItem* getDrawItem() const;
    // No DrawItem, or one paid with gems.
    bool isGemDraw() const;
    void drawPet();
    void kingReady();
    void spawnNextPet();
    void startArrow();
    void fadeOutArrow();
    void popupStarter();
    void closeStarterPopup();
    void raiseGem();
    void afterGemRaise();
    void createPetEggGotUI();
    void cleanUpPetSpawnElements();
    void onPetEggGotUIClose(engine::CustomEvent* event);
    void reloadScreen();

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;

    ZureDave* getZureDave() const { return zureDave_.get(); }
    FreeZureDavePopup* getStarterPopup() const { return starterPopup_.get(); }
    PetEggGotUI* getPetEggGotUI() const { return petEggGotUI_.get(); }
    const PetMember& getCurrentPet() const { return currentPet_; }
    size_t getQueuedPetCount() const { return queue_.size(); }
    // Every pet of the purchase, in draw order.
    const std::vector<PetMember>& getDrawnPets() const { return drawn_; }
    bool isReady() const { return ready_; }
    bool isHeld() const { return held_; }
    bool isSquished() const { return squished_; }
    bool isReleased() const { return released_; }
    bool isStarter() const { return starter_; }
    bool isWelcome() const { return welcome_; }

private:
    // What every mode builds before its own steps.
    bool setUpScene();
    // Once the scene holds its pets.
    void startMusic();
    // A draw's scene, its pets drawn: music, the king, the arrow, and touches taken.
    void startReveal();
    // Adds the pet to the box and the reveal queue; a draw that gave no pet is left out.
    bool keep(const PetMember& pet);
    engine::Sprite* addThrownSprite(bool visible);
    engine::Node* background() const;

    engine::RefPtr<ZureDave> zureDave_;  // a child of the background while it is there
    engine::RefPtr<FreeZureDavePopup> starterPopup_;
    engine::Menu* menu_ = nullptr;  // a child
    std::shared_ptr<PetEggGotUI> petEggGotUI_;
    std::deque<PetMember> queue_;
    std::vector<PetMember> drawn_;
    PetMember currentPet_;
    bool welcome_ = false;
    std::deque<engine::RefPtr<engine::EventListener>> listeners_;
    bool ready_ = false;
    float touchStartY_ = 0;
    bool held_ = false;
    bool squished_ = false;
    bool released_ = false;
    bool starter_ = false;
    bool leaving_ = false;
};
