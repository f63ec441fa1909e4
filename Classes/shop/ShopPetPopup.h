#pragma once
#include <memory>
#include <string>

#include "ui/CloseBtnPopup.h"

class ButtonQM;
class PetBlastAreaUI;
class ShopPetInfo;

class ShopPetPopupDelegate {
public:
    virtual ~ShopPetPopupDelegate() = default;
    virtual void onShopPetPopupBuyPet(ShopPetInfo* offer) = 0;
    virtual void afterShopPetPopupClosed() = 0;
};

// The confirmation of a daily pet: its picture, blast area, stage and rarity, how many are left
// today and a Buy button with the bean price.
class ShopPetPopup : public CloseBtnPopup {
public:
    static ShopPetPopup* create(ShopPetInfo* offer);
    using CloseBtnPopup::init;
    bool init(ShopPetInfo* offer);

    void setDelegate(ShopPetPopupDelegate* delegate) { delegate_ = delegate; }
    ShopPetInfo* getShopPet() const;
    ButtonQM* getBuyButton() const { return buyButton_; }

    void setEnabled(bool enabled) override;
    void preloadSound() override {}
    std::string getHeaderText() override;
    // The header sits at the height of the X button.
    engine::Label* setupPopupHeader() override;
    engine::Label* setupPopupContent() override;
    void drawBlastLevel();
    void afterClose() override;
    void onBuyBtnPressed();

private:
    void addStageLine();

    ButtonQM* buyButton_ = nullptr;  // a child
    std::shared_ptr<PetBlastAreaUI> blastArea_;
    ShopPetPopupDelegate* delegate_ = nullptr;
};
