#pragma once
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Layer.h"
#include "shop/KingItemPopup.h"
#include "shop/ShopBeanPopup.h"
#include "shop/ShopPetPopup.h"
#include "shop/ShopScrollView.h"
#include "ui/NoBeansPopupDelegate.h"
#include "ui/NoGemsPopupDelegate.h"
#include "ui/PetBoxFullPopupDelegate.h"

namespace engine {
class Scene;
namespace ui {
class Widget;
}
}  // namespace engine
class HeaderBar;
class MenuBar;
class Popup;

// The shop: header and menu bars over one scroll view of five sections. It opens the confirmation
// and shared dialogs one over the other, stays disabled until the last has closed, and carries out
// the purchases paid with gems or beans (draws, bean packs, daily pets). Gem packs and the welcome
// bundle are credited by BillingHelper; the shop refreshes its header on "SHOP_ITEM_PURCHASED" and
// plays the welcome bundle's show, then or the next time it opens.
class ShopScreen : public engine::Layer,
                   public ShopScrollViewDelegate,
                   public KingItemPopupDelegate,
                   public PetBoxFullPopupDelegate,
                   public NoGemsPopupDelegate,
                   public NoBeansPopupDelegate,
                   public ShopPetPopupDelegate,
                   public ShopBeanPopupDelegate {
public:
    static constexpr int kPopupZ = 5;
    static constexpr int kFreeDrawNotificationId = 1;
    static constexpr const char* kHideShareKey = "zuredaveHideShareButton";
    static constexpr const char* kNothingChargedText = "The draw could not be made. Nothing was charged.";

    // A new scene named "ShopScreen scene" holding the shop layer (left out when it cannot be made).
    static engine::Scene* createScene();
    static ShopScreen* create();
    bool init() override;

    // The menu bar and the scroll view.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }

    // ---- the popup stack
    // Adds the dialog at z 5, lists it and slides it in; the caller has set its delegate.
    void openPopup(Popup* popup);
    void pushPopup(engine::ui::Widget* popup);
    size_t getPopupCount();
    // The oldest dialog still listed; null when none.
    engine::ui::Widget* getFirstPopup();
    // Enables the shop again once no popup is left.
    void checkPopupList();
    // Each listed dialog closes with its animation and removes one entry when it has.
    void closeAllPopup();
    void showPetBoxFullPopup();
    void showNoGemsPopup();
    void showNoBeansPopup();

    // ---- the sections
    void onKingItemPressed(DrawItem* item) override;
    void onPetItemPressed(ShopPetInfo* offer) override;
    void onShopPetPopupBuyPet(ShopPetInfo* offer) override;
    void afterShopPetPopupClosed() override;
    void onShopBeanItemPressed(ShopBeanItem* pack) override;
    void onKingItemPopupBuyBtnPressed(DrawItem* item) override;
    void onKingItemPopupClosed() override;
    void onShopBeanItemPopupBuyItem(ShopBeanItem* pack) override;
    void afterShopBeanPopupClosed() override;
    // Each forgets the oldest open popup; after the not-enough-gems dialog the popup now first in the
    // list is enabled again.
    void onPetBoxFullPopupClosed() override;
    void onNoGemsPopupClosed() override;
    void onNoBeansPopupClosed() override;

    // ---- the free draw and the sent-request log
    void scheduleFreeDrawNotification();
    void updateRequestSentForFreeDraw();
    void updateRequestSentForWelcomeBundle();
    void getProductInfo();
    void afterProductPurchased(const std::string& productId);
    // Leaves for the draw scene when a confirmed welcome bundle's pets wait to be shown.
    bool playWelcomeBundleShow();

    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;

    HeaderBar* getHeaderBar() const { return headerBar_; }
    MenuBar* getMenuBar() const { return menuBar_; }
    ShopScrollView* getScrollView() const { return scrollView_; }

private:
    void addBackground();
    // Under the list lock: forgets the first entry and returns the one now first, or null.
    engine::ui::Widget* popFirstPopup();
    void closeFirstPopup();
    void leaveFor(engine::Scene* scene);
    void showNothingChargedMessage();

    bool enabled_ = true;
    bool leaving_ = false;
    // Children, or null.
    HeaderBar* headerBar_ = nullptr;
    MenuBar* menuBar_ = nullptr;
    ShopScrollView* scrollView_ = nullptr;
    std::vector<engine::RefPtr<engine::ui::Widget>> popupList_;
    std::mutex popupListMutex_;
    engine::RefPtr<engine::CustomListener> purchaseListener_;
};
