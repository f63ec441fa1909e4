#pragma once
#include <memory>

#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"
#include "social/MultiFriendSelectorUIDelegate.h"
#include "ui/LivesEmptyPopupDelegate.h"
#include "ui/MenuBarDelegate.h"
#include "ui/NoGemsPopupDelegate.h"
#include "ui/PetBoxFullPopupDelegate.h"

namespace engine {
class Scene;
}
class MultiFriendSelectorUI;
class Popup;

// The world map. For now the scene, its enabled flag, its one open popup and its answers to the
// shared dialogs, the menu bar and the friend picker; the map, its landmarks and its story steps come
// with the world-map subsystem.
class WorldMap : public engine::Layer,
                 public LivesEmptyPopupDelegate,
                 public NoGemsPopupDelegate,
                 public PetBoxFullPopupDelegate,
                 public MultiFriendSelectorUIDelegate,
                 public MenuBarDelegate {
public:
    static constexpr int kPopupZ = 9;

    // A new scene holding a freshly built world-map layer (left out when its initialisation fails).
    static engine::Scene* createScene();
    static WorldMap* create();
    bool init() override;

    // The map's own input.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    // Remembers the popup, adds it at z 9 and opens it.
    void openPopup(Popup* popup, bool animated);
    // Closes the remembered popup, if it is still shown, and forgets it.
    void closePopup(bool animated);
    Popup* getOpenPopup() const { return popup_.get(); }

    // With a gem: one gem buys five lives. Without: the not-enough-gems dialog takes the popup's place.
    void onLivesEmptyPopupAddBtnClicked() override;
    void onLivesEmptyPopupBackBtnClicked() override;
    // Pushes the friend picker for lives in a scene of its own.
    void onLivesEmptyAskFriendBtnClicked() override;
    void onNoGemsPopupClosed() override;
    void onPetBoxFullPopupClosed() override;

    // The menu bar takes the input away (settings menu, pet-box-full popup) and gives it back.
    void onMenuBarDisableInteraction() override;
    void onMenuBarEnableInteraction() override;

    // Both pop the picker's scene and close the picker.
    void onMultiFriendSelectorUIBackBtnClicked() override;
    void onMultiFriendSelectorUIStartBtnClicked() override;
    MultiFriendSelectorUI* getFriendSelector() const { return friendSelector_.get(); }

private:
    void closeFriendSelector(const char* op);

    bool enabled_ = true;
    engine::RefPtr<Popup> popup_;
    std::shared_ptr<MultiFriendSelectorUI> friendSelector_;
};
