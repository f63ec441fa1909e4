#pragma once
#include <mutex>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/scene/Layer.h"
#include "ui/NoBeansPopupDelegate.h"
#include "ui/NoGemsPopupDelegate.h"
#include "ui/PetBoxFullPopupDelegate.h"

namespace engine {
class Scene;
namespace ui {
class Widget;
}
}  // namespace engine

// The shop. For now the scene, its enabled flag and its list of open popups with the answers of the
// shared dialogs; the offers, the draws and the store come with the shop screens.
class ShopScreen : public engine::Layer,
                   public NoGemsPopupDelegate,
                   public NoBeansPopupDelegate,
                   public PetBoxFullPopupDelegate {
public:
    // A new scene named "ShopScreen scene" holding the shop layer (left out when it cannot be made).
    static engine::Scene* createScene();
    static ShopScreen* create();
    bool init() override;

    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    // The shop opens its popups one over the other and stays disabled until the last one closes.
    void pushPopup(engine::ui::Widget* popup);
    size_t getPopupCount();
    // Enables the shop again once no popup is left.
    void checkPopupList();

    // Each forgets the oldest open popup; after the not-enough-gems dialog the popup now first in the
    // list is enabled again.
    void onNoGemsPopupClosed() override;
    void onNoBeansPopupClosed() override;
    void onPetBoxFullPopupClosed() override;

private:
    // Under the list lock; the first popup left, or null.
    engine::ui::Widget* popFirstPopup();

    bool enabled_ = true;
    std::vector<engine::RefPtr<engine::ui::Widget>> popupList_;
    std::mutex popupListMutex_;
};
