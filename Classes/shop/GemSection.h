#pragma once
#include "engine/base/RefPtr.h"
#include "engine/base/Vector.h"
#include "engine/events/EventListener.h"
#include "engine/ui/Layout.h"

namespace engine {
class Sprite;
}
class ProductMenuItem;

// The six gem packs of the store; a press goes straight to the store.
class GemSection : public engine::ui::Layout {
public:
    static GemSection* create();
    bool init() override;

    void setEnabled(bool enabled) override;
    float getSmallestPosY() const { return smallestPosY_; }
    void onProductPressed(ProductMenuItem* tile);
    void afterProductsLoaded();
    void onExitTransitionDidStart() override;

    const engine::Vector<ProductMenuItem*>& getItems() const { return items_; }

private:
    float smallestPosY_ = 0;
    engine::Sprite* banner_ = nullptr;  // a child, or null
    engine::Vector<ProductMenuItem*> items_;
    engine::RefPtr<engine::CustomListener> priceListener_;
};
