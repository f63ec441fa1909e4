/*
 * Holds the terms of one gems-for-beans trade, which the confirmation dialog shows and the
 * purchase then carries out. It has getters but no setters, so a pack stays as init left it.
 */
#pragma once
#include <cstdint>
#include <string>

#include "engine/base/Ref.h"

// One bean pack: beans bought with gems.
class ShopBeanItem : public engine::Ref {
public:
    // Autoreleased; name and question are localised here.
    static ShopBeanItem* create(const std::string& tileImage, const std::string& icon,
                                const std::string& name, const std::string& question, uint16_t beans,
                                uint16_t gemPrice);
    ShopBeanItem() = default;
    bool init(const std::string& tileImage, const std::string& icon, const std::string& name,
              const std::string& question, uint16_t beans, uint16_t gemPrice);

    const std::string& getTileImage() const { return tileImage_; }
    const std::string& getIcon() const { return icon_; }
    const std::string& getName() const { return name_; }
    const std::string& getQuestion() const { return question_; }
    uint16_t getBeans() const { return beans_; }
    uint16_t getGemPrice() const { return gemPrice_; }

private:
    std::string tileImage_;
    std::string icon_;  // the picture of the confirmation dialog
    std::string name_;
    std::string question_;
    // Both amounts are 16 bits wide, so neither can exceed 65535. The gem price is compared with
    // the player's balance and deducted; the beans are added.
    uint16_t beans_ = 0;
    uint16_t gemPrice_ = 0;
};
