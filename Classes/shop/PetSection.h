#pragma once
#include <cstdint>
#include <string>

#include "engine/base/Vector.h"
#include "engine/ui/Layout.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine
class ProductMenuItem;
class ShopPetInfo;

class PetSectionDelegate {
public:
    virtual ~PetSectionDelegate() = default;
    virtual void onPetItemPressed(ShopPetInfo* offer) = 0;
};

// Today's three shop pets with the countdown to the next local midnight.
class PetSection : public engine::ui::Layout {
public:
    static PetSection* create();
    bool init() override;

    void setEnabled(bool enabled) override;
    float getSmallestPosY() const { return smallestPosY_; }
    void setDelegate(PetSectionDelegate* delegate) { delegate_ = delegate; }
    // A sold-out offer ignores presses.
    void onPetItemPressed(ProductMenuItem* tile);
    // The countdown, each frame.
    void update(float dt) override;

    const engine::Vector<ProductMenuItem*>& getItems() const { return items_; }
    engine::Label* getCountdownLabel() const { return countdownLabel_; }
    // "HH:MM:SS" to the next local midnight: 24:00:00 at midnight itself.
    static std::string timeToNextDay(int64_t nowUnixSeconds, int32_t utcOffsetSeconds);

private:
    static std::string currentTimeText();

    float smallestPosY_ = 0;
    engine::Sprite* banner_ = nullptr;  // children, or null
    engine::Label* countdownLabel_ = nullptr;
    engine::Vector<ProductMenuItem*> items_;
    PetSectionDelegate* delegate_ = nullptr;
};
