#pragma once
#include <string>

#include "data/DrawItem.h"
#include "ui/ButtonQM.h"

namespace engine {
class Label;
}

// A priced draw button ("butt_buyplain.png") carrying its DrawItem as user object: the currency
// icon, the price ("Free" below 1), red when the player cannot pay; it stays pressable.
class DrawMenuItem : public ButtonQM {
public:
    static DrawMenuItem* create(DrawItem* item);
    static DrawMenuItem* createGemTypeDrawMenuItem(DrawItem::KingType kind, int cost);
    static DrawMenuItem* createBeanTypeDrawMenuItem(DrawItem::KingType kind, int cost);
    using ButtonQM::init;
    bool init(DrawItem* item);

    // The localised text centred over the button.
    void addTextLabel(const std::string& text);

    DrawItem* getDrawItem() const;
    DrawItem::KingType getKingType() const;
    DrawItem::CostType getCostType() const;
    int getCost() const;
    engine::Label* getPriceLabel() const { return priceLabel_; }
    engine::Label* getTextLabel() const { return textLabel_; }

private:
    engine::Label* priceLabel_ = nullptr;  // a child
    engine::Label* textLabel_ = nullptr;   // a child
};
