/*
 * Lays out the welcome bundle's offer below its own y = 0 and starts its purchase. The banner
 * comes first, then a base picture that carries the texts, the buy button and the price. The
 * bundle is looked up at BillingHelper each time it is needed, and the price may arrive after the
 * section is built: until then a placeholder is shown and the button is off, and the price event
 * fills in both. A press only passes the product id to BillingHelper; nothing is credited here.
 */
#include "shop/WelcomeSection.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "shop/BillingHelper.h"
#include "shop/ShopLook.h"
#include "ui/ButtonQM.h"
#include "ui/RefReleaser.h"

namespace {
constexpr const char* kLineFont = "NotoSansCJKsc-Light.otf";
constexpr const char* kLineFallback = "Roboto-MediumItalic.ttf";
}  // namespace

WelcomeSection* WelcomeSection::create() {
    return engine::makeRef<WelcomeSection>();
}

bool WelcomeSection::init() {
    if (!Layout::init())
        return false;
    setName("welcomeSection");
    const float centreX = engine::Director::getInstance()->getWinSize().width / 2;
    banner_ = ShopLook::addBanner(this, centreX, "Special Offer");
    // Without a banner the base moves up to the top of the section.
    const float bannerBottom = banner_ != nullptr ? -banner_->getContentSize().height : 0;

    base_ = engine::Sprite::createWithSpriteFrameName("popup_kbdraw.png");
    if (base_ == nullptr)
        return false;
    const engine::Size baseSize = base_->getContentSize();
    // Positions go by the centre, so half the height is taken off as well. With a banner 40 high
    // and a base 200 high, y = -40 - 5 - 100 = -145.
    base_->setPosition(centreX, bannerBottom - 5 - baseSize.height / 2);
    base_->setCascadeOpacityEnabled(true);
    base_->setName("offerBase");
    addChild(base_);
    addOfferTexts(base_);

    buyButton_ = WrapRetained(ButtonQM::create("butt_buyplain.png", "", "", TextureType::FRAME), false);
    if (!buyButton_)
        return false;
    // The button is a child of the base, so this counts from the base's lower left corner. With a
    // base 200 high and a button 30 high, y = 60 + 30 = 90.
    buyButton_->setPosition(
        engine::Vec2(baseSize.width / 2, baseSize.height * 0.3f + buyButton_->getContentSize().height));
    engine::log("Layer height: %f", static_cast<double>(baseSize.height));
    buyButton_->setName("buyButton");
    buyButton_->addClickEventListener([this](engine::Ref*) { onBuyBtnPressed(); });
    base_->addChild(buyButton_.get());
    const ShopBundleItem* bundle = getShopItem();
    priceLabel_ = ShopLook::headerLabel(bundle != nullptr ? bundle->price : ShopProductItem::kNoPrice);
    if (priceLabel_ != nullptr) {
        priceLabel_->setPosition(buyButton_->getContentSize().width / 2,
                                 buyButton_->getContentSize().height / 2);
        priceLabel_->setName("priceLabel");
        buyButton_->addChild(priceLabel_);
    }
    // A bundle can be known before its price is, so both are checked.
    buyButton_->setEnabled(bundle != nullptr && bundle->priceLoaded);

    // Tells the scroll view where the next section starts. It takes 0.3 of the base's height below
    // its centre, not half: for a base 200 high centred at -145 this gives -205, while the picture
    // itself reaches -245.
    smallestPosY_ = base_->getPositionY() - 0.3f * baseSize.height;
    // Registered last, after the early returns, so an init() that fails leaves no listener behind.
    // The callback holds a plain this, which is why the listener is removed on exit.
    priceListener_ = engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        BillingHelper::kEventPriceLoaded, [this](engine::CustomEvent*) { afterProductsLoaded(); }, 1, this);
    return true;
}

// Heights are measured down from the base's top edge, so a taller picture adds its extra space at
// the bottom.
void WelcomeSection::addOfferTexts(engine::Sprite* base) {
    const engine::Size size = base->getContentSize();
    // A picture or label that could not be made is left out and the others keep their places, as
    // no position depends on another node.
    auto place = [base](engine::Node* node, float x, float y, const char* name) {
        if (node == nullptr)
            return;
        node->setPosition(x, y);
        node->setName(name);
        base->addChild(node);
    };
    if (engine::Label* once = ShopLook::headerLabel("This offer is a ONE time purchase!")) {
        once->setScale(0.7f);
        place(once, size.width / 2, size.height - 22, "oneTimeLabel");
    }
    place(engine::Sprite::createWithSpriteFrameName("icokb_bundle.png"), size.width / 2, size.height - 80,
          "bundlePicture");
    place(ShopLook::bitmapLabel("font_simplebrownmed.fnt", "Welcome Bundle"), size.width / 2,
          size.height - 135, "bundleTitle");
    if (engine::Label* includes = ShopLook::headerLabel("Welcome Bundle Includes:")) {
        includes->setScale(0.7f);
        place(includes, size.width / 2, size.height - 158, "includesLabel");
    }
    const char* lines[] = {"1 Legendary and 10 Zure Dave Summons",
                           "Each Zure Dave Summon is Very Rare or Better"};
    for (int i = 0; i < 2; ++i) {
        engine::Label* line = ShopLook::ttfLabel(lines[i], 12, kLineFont, kLineFallback);
        if (line == nullptr)
            continue;
        line->setScale(0.8f);
        line->setColor(ShopLook::kBrown);
        // The lines are 14 apart: 178 and 192 below the top edge.
        place(line, size.width / 2, size.height - 178 - 14.0f * static_cast<float>(i),
              i == 0 ? "line1" : "line2");
    }
}

// Null when there is no billing helper or it has no bundle; callers check before use.
ShopBundleItem* WelcomeSection::getShopItem() const {
    BillingHelper* billing = BillingHelper::getInstance();
    return billing != nullptr ? billing->getWelcomeBundleProduct() : nullptr;
}

void WelcomeSection::setEnabled(bool enabled) {
    if (buyButton_)
        buyButton_->setEnabled(enabled);
}

void WelcomeSection::onBuyBtnPressed() {
    const ShopBundleItem* bundle = getShopItem();
    // A bundle that is not null also proves that the billing helper exists, so the next line uses
    // it without a check of its own.
    if (bundle != nullptr)
        BillingHelper::getInstance()->purchaseProduct(bundle->productId);
}

void WelcomeSection::afterProductsLoaded() {
    engine::logLine("WelcomeSection::afterProductsLoaded");
    const ShopBundleItem* bundle = getShopItem();
    // The event does not say which product it is for, so the bundle's own price is checked, and
    // without one the placeholder stays.
    if (bundle == nullptr || !bundle->priceLoaded)
        return;
    if (priceLabel_ != nullptr)
        priceLabel_->setString(ShopLook::localized(bundle->price));
    if (buyButton_)
        buyButton_->setEnabled(true);
}

void WelcomeSection::onExitTransitionDidStart() {
    if (priceListener_) {
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(priceListener_.get());
        // Clearing the reference makes a second exit skip the removal.
        priceListener_.reset();
    }
    Layout::onExitTransitionDidStart();
}
