/*
 * Builds the dialog that confirms the purchase of a daily pet and reports Buy and closing to a
 * delegate. The offer is kept as the popup's user object, and the hooks read the pet's kind, price
 * and remaining count from it. setupPopupContent lays out everything, handing the blast area and
 * the stage line to two helpers. Paying, storing the pet and closing the dialog are the delegate's
 * work, so nothing here changes the offer or the balance.
 */
#include "shop/ShopPetPopup.h"

#include "PlayerInfo.h"
#include "data/ShopPetInfo.h"
#include "engine/base/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "petbox/PetBlastAreaUI.h"
#include "shop/ShopLook.h"
#include "ui/ButtonQM.h"

namespace {

// A pet whose Level has this value gets the text "Stage ?" and the picture "rarity6.png" in place
// of its own stage and rarity.
constexpr uint16_t kUnknownStage = 990;
// The squares share one grid: 47.6 is 17 cells of 2.8 and 25.2 is 9 cells. Both counts are odd, so
// one cell sits exactly in the middle; change the cell size and the two others must follow.
constexpr float kBlastSquare = 47.6f;
constexpr float kBlastInner = 25.2f;
constexpr float kBlastCell = 2.8f;

// Null when the sprite cannot be made; drawBlastLevel then leaves out that square and whatever it
// would have held.
engine::Sprite* plainSquare(float side, const engine::Color3B& color) {
    engine::Sprite* square = engine::Sprite::create();
    if (square == nullptr)
        return nullptr;
    square->setTextureRect(engine::Rect(0, 0, side, side));
    square->setColor(color);
    return square;
}

}  // namespace

ShopPetPopup* ShopPetPopup::create(ShopPetInfo* offer) {
    return engine::makeRef<ShopPetPopup>(offer);
}

bool ShopPetPopup::init(ShopPetInfo* offer) {
    if (offer == nullptr) {
        engine::logLine("ShopPetPopup::init Error: no offer");
        return false;
    }
    // Loaded ahead of the base init, so that its frames are in the cache by the time the content
    // asks for sprites by frame name.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("petboxUI.plist");
    setUserObject(offer);
    return Popup::init();
}

ShopPetInfo* ShopPetPopup::getShopPet() const {
    return dynamic_cast<ShopPetInfo*>(getUserObject());
}

void ShopPetPopup::setEnabled(bool enabled) {
    CloseBtnPopup::setEnabled(enabled);
    if (buyButton_ != nullptr)
        buyButton_->setEnabled(enabled);
}

std::string ShopPetPopup::getHeaderText() {
    const ShopPetInfo* offer = getShopPet();
    return offer != nullptr ? ShopLook::localized(offer->petMasterMember.Name) : "";
}

engine::Label* ShopPetPopup::setupPopupHeader() {
    engine::Label* label = CloseBtnPopup::setupPopupHeader();
    // Lowers the text by two thirds of the X button's height: a button 30 high puts it 20 below
    // the top edge. Without a button the base's position stays.
    if (label != nullptr && closeBtn_ != nullptr)
        label->setPositionY(getContentSize().height - closeBtn_->getContentSize().height / 1.5f);
    return label;
}

engine::Label* ShopPetPopup::setupPopupContent() {
    const ShopPetInfo* offer = getShopPet();
    if (offer == nullptr)
        return nullptr;
    const engine::Size size = getContentSize();
    const PetMasterMember& kind = offer->petMasterMember;
    // The picture is a file of its own, named after the pet's id, so id 12 reads
    // "PetBoxPets/12pb.png". If it cannot be loaded, the dialog goes without it.
    if (engine::Sprite* picture =
            engine::Sprite::create("PetBoxPets/" + std::to_string(kind.ID) + "pb.png")) {
        picture->setScale(0.9f);
        picture->setPosition(picture->getContentSize().width / 2, size.height / 1.7f);
        picture->setName("petPicture");
        addChild(picture);
    }
    drawBlastLevel();

    // The name is translated first and then set into the translated sentence. The result goes to
    // the plain label, since the finished sentence is no key of the dictionary.
    const std::string name = ShopLook::localized(kind.Name);
    engine::Label* takeHome = ShopLook::plainTtfLabel(ShopLook::fill("Take home %s", name), 12,
                                                      "NotoSansCJKsc-Light.otf", "Roboto-Bold.ttf");
    // The height of the last line placed. The remaining count moves it down by 1.1 times its own
    // height and the button hangs below it, so a missing label leaves no gap.
    float lineY = size.height / 3.5f;
    if (takeHome != nullptr) {
        takeHome->setColor(ShopLook::kBrown);
        takeHome->setPosition(size.width / 2, lineY);
        takeHome->setName("takeHomeLabel");
        addChild(takeHome);
    }
    engine::Label* remaining =
        ShopLook::plainTtfLabel(ShopLook::fill("%d remaining", std::to_string(offer->getNumberOfPetLeft())),
                                10, "NotoSansCJKsc-Light.otf", "Roboto-Regular.ttf");
    if (remaining != nullptr) {
        lineY -= 1.1f * remaining->getContentSize().height;
        remaining->setColor(engine::Color3B(0, 0, 0));
        remaining->setPosition(size.width / 2, lineY);
        remaining->setName("remainingLabel");
        addChild(remaining);
    }

    buyButton_ = ButtonQM::create("butt_buyplain.png", "", "", TextureType::FRAME);
    if (buyButton_ != nullptr) {
        const engine::Size button = buyButton_->getContentSize();
        buyButton_->setPosition(engine::Vec2(size.width / 2, lineY - 0.75f * button.height));
        buyButton_->setName("buyButton");
        buyButton_->addClickEventListener([this](engine::Ref*) { onBuyBtnPressed(); });
        addChild(buyButton_);
        engine::Sprite* bean = engine::Sprite::createWithSpriteFrameName("icon_bean.png");
        if (bean != nullptr) {
            bean->setPosition(button.width / 5, button.height / 1.8f);
            buyButton_->addChild(bean);
        }
        if (engine::Label* price = ShopLook::plainHeaderLabel(std::to_string(offer->ShopPrice))) {
            price->setScale(0.8f);
            // Anchored at its left edge, so a longer price grows to the right, away from the bean
            // icon.
            price->setAnchorPoint(engine::Vec2(0, 0.5f));
            const float x = bean != nullptr ? bean->getPositionX() + bean->getContentSize().width / 1.7f
                                            : button.width / 5;
            price->setPosition(x, button.height / 1.8f);
            price->setName("priceLabel");
            // As in the bean dialog, the colour only warns; the delegate compares the balance
            // again when Buy is pressed.
            if (PlayerInfo::getInstance()->getNumOfBeans() < offer->ShopPrice)
                price->setColor(ShopLook::kShortRed);
            buyButton_->addChild(price);
        }
    }
    addStageLine();
    return takeHome;
}

void ShopPetPopup::addStageLine() {
    // No null test is needed: setupPopupContent, the caller, has already returned when there is no
    // offer.
    const PetMasterMember& kind = getShopPet()->petMasterMember;
    const bool unknown = kind.Level == kUnknownStage;
    const std::string text =
        unknown ? ShopLook::localized("Stage ?") : ShopLook::fill("Stage %d", std::to_string(kind.Level));
    const engine::Size size = getContentSize();
    engine::Label* stage = getContentLabel(text);
    if (stage == nullptr)
        return;
    // A dialog 280 wide and a label 50 wide give x = 280 - 91 = 189. The rarity picture uses the
    // same x, so the two stay in line whatever the length of the text.
    const float x = size.width - 1.82f * stage->getContentSize().width;
    stage->setPosition(x, size.height / 1.24f);
    stage->setName("stageLabel");
    addChild(stage);
    const std::string rarity = unknown ? "rarity6.png" : "rarity" + std::to_string(kind.PetRarity) + ".png";
    if (engine::Sprite* picture = engine::Sprite::createWithSpriteFrameName(rarity)) {
        picture->setPosition(x, size.height / 2.55f);
        picture->setName("rarityPicture");
        addChild(picture);
    }
}

void ShopPetPopup::drawBlastLevel() {
    const ShopPetInfo* offer = getShopPet();
    engine::Sprite* square = plainSquare(kBlastSquare, engine::Color3B(187, 161, 104));
    if (offer == nullptr || square == nullptr)
        return;
    const engine::Size size = getContentSize();
    square->setScale(1.5f);
    // Scaled by 1.5 the square is 71.4 wide, and its centre lies that far from the right edge,
    // which leaves 35.7 free beside it. Its children take on the scale, so their positions below
    // are in the unscaled 47.6.
    square->setPosition(size.width - 1.5f * kBlastSquare, size.height / 1.62f);
    square->setName("blastArea");
    addChild(square);
    const float centre = kBlastSquare / 2;
    if (engine::Sprite* inner = plainSquare(kBlastInner, engine::Color3B(221, 198, 150))) {
        inner->setPosition(centre, centre);
        square->addChild(inner);
        if (engine::Sprite* cell = plainSquare(kBlastCell, engine::Color3B(255, 255, 255))) {
            cell->setPosition(kBlastInner / 2, kBlastInner / 2);
            inner->addChild(cell);
        }
    }
    blastArea_ = PetBlastAreaUI::Create(offer->petMasterMember.ID, kBlastCell);
    if (blastArea_) {
        // 23.8 - 1.4 = 22.4 on both axes, the lower left corner of the white middle cell.
        blastArea_->setPosition(centre - kBlastCell / 2, centre - kBlastCell / 2);
        // The member keeps the shared pointer while the square gets the raw one; z 1 lifts the
        // area above the inner square.
        square->addChild(blastArea_.get(), 1);
    }
}

void ShopPetPopup::onBuyBtnPressed() {
    // A second tap while the dialog slides out would buy the pet again.
    if (delegate_ != nullptr && !isClosing())
        delegate_->onShopPetPopupBuyPet(getShopPet());
}

void ShopPetPopup::afterClose() {
    if (delegate_ != nullptr)
        delegate_->afterShopPetPopupClosed();
    Popup::afterClose();
}
