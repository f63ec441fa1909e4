#pragma once
#include <string>

#include "data/DrawItem.h"
#include "ui/CloseBtnPopup.h"

class DrawMenuItem;

class KingItemPopupDelegate {
public:
    virtual ~KingItemPopupDelegate() = default;
    virtual void onKingItemPopupBuyBtnPressed(DrawItem* item) = 0;
    // Never called.
    virtual void onKingItemPopupBeforeClose() {}
    virtual void onKingItemPopupClosed() = 0;
};

// The confirmation of a draw: its picture, the eggs it can give, and a Buy button that shows the
// price. Buy only tells the delegate; the shop decides and disables.
class KingItemPopup : public CloseBtnPopup {
public:
    static KingItemPopup* create(DrawItem* item);
    using CloseBtnPopup::init;
    bool init(DrawItem* item);

    void setDelegate(KingItemPopupDelegate* delegate) { delegate_ = delegate; }
    DrawItem* getDrawItem() const;
    DrawItem::KingType getKingType() const;
    int getCost() const;
    // 3 for the lucky draws (rarities 3 to 5 shown), else 1 (rarities 1 to 5).
    int getEggBase() const { return eggBase_; }
    DrawMenuItem* getBuyButton() const { return buyButton_; }

    // The X button, then the Buy button.
    void setEnabled(bool enabled) override;
    void preloadSound() override;
    std::string getHeaderText() override;
    std::string getContentText() override;
    engine::Label* setupPopupContent() override;
    void afterClose() override;
    void onBuyBtnPressed();

private:
    int eggBase_ = 1;
    DrawMenuItem* buyButton_ = nullptr;  // a child
    KingItemPopupDelegate* delegate_ = nullptr;
};
