#pragma once
#include <string>

#include "ui/CloseBtnPopup.h"

class ButtonQM;
class ShopBeanItem;

class ShopBeanPopupDelegate {
public:
    virtual ~ShopBeanPopupDelegate() = default;
    virtual void onShopBeanItemPopupBuyItem(ShopBeanItem* pack) = 0;
    virtual void afterShopBeanPopupClosed() = 0;
};

// The confirmation of a bean pack: its icon, its question and a Buy button with the gem price. Buy
// disables the dialog before the delegate hears of it.
class ShopBeanPopup : public CloseBtnPopup {
public:
    static ShopBeanPopup* create(ShopBeanItem* pack);
    using CloseBtnPopup::init;
    bool init(ShopBeanItem* pack);

    void setDelegate(ShopBeanPopupDelegate* delegate) { delegate_ = delegate; }
    ShopBeanItem* getShopBeanItem() const;
    ButtonQM* getBuyButton() const { return buyButton_; }

    void setEnabled(bool enabled) override;
    void preloadSound() override {}
    std::string getHeaderText() override;
    engine::Label* setupPopupContent() override;
    void afterClose() override;
    void onBuyBtnPressed();

private:
    ButtonQM* buyButton_ = nullptr;  // a child
    ShopBeanPopupDelegate* delegate_ = nullptr;
};
