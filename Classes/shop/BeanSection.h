/*
 * A shop section that offers bean packs and reports the tapped one to its delegate. The section
 * holds packs and tiles and knows how far down they reach.
 */
#pragma once
#include "engine/base/Vector.h"
#include "engine/ui/Layout.h"

namespace engine {
class Sprite;
}
class ProductMenuItem;
class ShopBeanItem;

class BeanSectionDelegate {
public:
    virtual ~BeanSectionDelegate() = default;
    virtual void onShopBeanItemPressed(ShopBeanItem* pack) = 0;
};

// The three bean packs, paid with gems after a confirmation.
class BeanSection : public engine::ui::Layout {
public:
    static BeanSection* create();
    bool init() override;

    void setEnabled(bool enabled) override;
    float getSmallestPosY() const { return smallestPosY_; }
    // The delegate is a plain pointer that the section does not own; set it to null before the
    // delegate goes away.
    void setDelegate(BeanSectionDelegate* delegate) { delegate_ = delegate; }
    void onBeanItemPressed(ProductMenuItem* tile);

    const engine::Vector<ShopBeanItem*>& getPacks() const { return packs_; }
    const engine::Vector<ProductMenuItem*>& getItems() const { return items_; }

private:
    engine::Vector<ShopBeanItem*> packs_;
    engine::Sprite* banner_ = nullptr;  // a child, or null
    // May be shorter than packs_, since a pack without a tile is skipped; do not pair them by
    // index.
    engine::Vector<ProductMenuItem*> items_;
    float smallestPosY_ = 0;
    BeanSectionDelegate* delegate_ = nullptr;
};
