/*
 * Fills a bean pack's record once, at creation: the picture names are stored as given, while name
 * and question go through the dictionary here, so a pack keeps the texts that were looked up at
 * that moment.
 */
#include "shop/ShopBeanItem.h"

#include "shop/ShopLook.h"

ShopBeanItem* ShopBeanItem::create(const std::string& tileImage, const std::string& icon,
                                   const std::string& name, const std::string& question, uint16_t beans,
                                   uint16_t gemPrice) {
    return engine::makeRef<ShopBeanItem>(tileImage, icon, name, question, beans, gemPrice);
}

bool ShopBeanItem::init(const std::string& tileImage, const std::string& icon, const std::string& name,
                        const std::string& question, uint16_t beans, uint16_t gemPrice) {
    tileImage_ = tileImage;
    icon_ = icon;
    name_ = ShopLook::localized(name);
    question_ = ShopLook::localized(question);
    beans_ = beans;
    gemPrice_ = gemPrice;
    return true;
}
