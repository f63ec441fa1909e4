/*
 * Runs the shop scene: it builds the screen, opens a confirmation dialog for a pressed tile and
 * carries out what the dialog confirms. A press disables the screen and puts the dialog in
 * popupList_; the closed callbacks take the first entry out, and checkPopupList enables the screen
 * again once the list is empty. A confirmed purchase is checked against the balance, charged and
 * saved, and then either the tiles are refreshed or the scene fades to the draw. Purchases from
 * the platform store arrive separately, through a custom event heard from init until the screen
 * begins to leave.
 */
#include "shop/ShopScreen.h"

#include <algorithm>
#include <cmath>

#include "MenuState.h"
#include "PlayerInfo.h"
#include "RequestSent.h"
#include "data/PetBox.h"
#include "data/ShopPet.h"
#include "data/ShopPetInfo.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/GLView.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Widget.h"
#include "shop/BillingHelper.h"
#include "shop/KingScreen.h"
#include "shop/ShopBeanItem.h"
#include "shop/ShopLook.h"
#include "shop/StorePurchases.h"
#include "shop/ZureDaveSection.h"
#include "ui/ErrorMsgUI.h"
#include "ui/HeaderBar.h"
#include "ui/MenuBar.h"
#include "ui/NoBeansPopup.h"
#include "ui/NoGemsPopup.h"
#include "ui/NodeUtils.h"
#include "ui/PetBoxFullPopup.h"
#include "ui/Popup.h"
#include "ui/SceneChange.h"
#include "utils/GFAudio.h"
#include "utils/LocalNotification.h"
#include "utils/QMtm.h"
#include "utils/TrackingManager.h"

namespace {

constexpr float kDesignWidth = 320;
constexpr float kDesignHeight = 480;

// The sent-request log takes a list; these records go one at a time.
engine::ValueVector requestRecord(engine::ValueMap record) {
    return engine::ValueVector{engine::Value(std::move(record))};
}

}  // namespace

engine::Scene* ShopScreen::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (scene == nullptr)
        return nullptr;
    scene->setName("ShopScreen scene");
    // A layer that cannot be made still leaves a scene to return, just an empty one; null means
    // that the scene itself failed.
    if (ShopScreen* layer = create())
        scene->addChild(layer);
    return scene;
}

ShopScreen* ShopScreen::create() {
    return engine::makeRef<ShopScreen>();
}

bool ShopScreen::init() {
    if (!engine::Layer::init())
        return false;
    setName("ShopScreen layer");
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    // Both sheets have to be in the cache before sprites are made by frame name, beginning with
    // the shop header below.
    frames->addSpriteFramesWithFile("shopitems.plist");
    frames->addSpriteFramesWithFile("gameui.plist");
    addBackground();

    headerBar_ = HeaderBar::create();
    // The z orders stack the screen: backgrounds and shop header at the default, the scroll view
    // at 2, this bar at 3 and the menu bar at 4, while dialogs go in at kPopupZ.
    if (headerBar_ != nullptr)
        addChild(headerBar_, 3);
    menuBar_ = MenuBar::create();
    if (menuBar_ != nullptr)
        addChild(menuBar_, 4);
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    if (engine::Sprite* header = engine::Sprite::createWithSpriteFrameName("shopheader.png")) {
        header->setPosition(win.width / 2, win.height - header->getContentSize().height / 2);
        header->setCascadeOpacityEnabled(true);
        header->setName("shopHeader");
        addChild(header);
    }
    scrollView_ = ShopScrollView::create();
    if (scrollView_ != nullptr) {
        scrollView_->setPosition(engine::Vec2(0, 0));
        addChild(scrollView_, 2);
        scrollView_->setDelegate(this);
    }
    // The handler captures this, so it must not outlive the screen. The handle is kept for
    // onExitTransitionDidStart, which removes the listener.
    purchaseListener_ = engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        BillingHelper::kEventPurchased,
        [this](engine::CustomEvent* event) {
            // The id lives only during the dispatch, in a buffer of known size.
            const auto* text = static_cast<const char*>(event->getUserData());
            // The search for the terminator stops at the buffer's size, so an id that fills the
            // buffer without one is taken whole and nothing beyond it is read. An event without
            // data passes on an empty id.
            const char* end =
                text != nullptr ? std::find(text, text + BillingHelper::kProductIdBufferSize, '\0') : text;
            afterProductPurchased(text != nullptr ? std::string(text, end) : std::string());
        },
        1, this);
    return true;
}

void ShopScreen::addBackground() {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    // Goes in before the picture, so the plain colour shows wherever the picture does not reach,
    // or everywhere if it cannot be loaded.
    ShopLook::addSkyBackdrop(this);
    engine::Sprite* bg = engine::Sprite::create("bg/bgshop.png");
    if (bg == nullptr)
        return;
    bg->setPosition(win.width / 2, win.height / 2);
    if (std::fabs(win.width / win.height - kDesignWidth / kDesignHeight) > 1e-6f) {
        const engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
        const bool fixedWidth =
            view == nullptr || view->getResolutionPolicy() == engine::ResolutionPolicy::FIXED_WIDTH;
        // Scales by the side that the policy lets vary. With a fixed width, 320 by 568 gives 568 /
        // 480 = 1.18; with a fixed height, 360 by 480 gives 360 / 320 = 1.125. Without a view the
        // width counts as fixed.
        bg->setScale(fixedWidth ? win.height / kDesignHeight : win.width / kDesignWidth);
    }
    bg->setName("shopBackground");
    addChild(bg);
}

// Open dialogs are not touched here, so one can be used while the screen behind it is disabled.
void ShopScreen::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (menuBar_ != nullptr) {
        if (enabled)
            menuBar_->setEnable();
        else
            menuBar_->setDisable();
    }
    if (scrollView_ != nullptr)
        scrollView_->setEnabled(enabled);
}

// ---------------------------------------------------------------- the popup stack

void ShopScreen::openPopup(Popup* popup) {
    if (popup == nullptr)
        return;
    addChild(popup, kPopupZ);
    // Listed before it starts to open, so that its closed callback finds an entry however soon it
    // comes.
    pushPopup(popup);
    popup->popup(true, nullptr);
}

void ShopScreen::pushPopup(engine::ui::Widget* popup) {
    if (popup == nullptr)
        return;
    // The lock guards the list alone. It is released before any dialog is called, because a
    // dialog's callback may come back here and lock it again.
    std::lock_guard<std::mutex> lock(popupListMutex_);
    popupList_.emplace_back(popup);
}

size_t ShopScreen::getPopupCount() {
    std::lock_guard<std::mutex> lock(popupListMutex_);
    return popupList_.size();
}

engine::ui::Widget* ShopScreen::getFirstPopup() {
    std::lock_guard<std::mutex> lock(popupListMutex_);
    return popupList_.empty() ? nullptr : popupList_.front().get();
}

// Takes out the oldest entry, whichever dialog reported its closing, and returns the new first one
// or null. This suits the flows for missing gems or beans, where the older confirmation closes
// first and the newer hint stays open.
engine::ui::Widget* ShopScreen::popFirstPopup() {
    std::lock_guard<std::mutex> lock(popupListMutex_);
    // A close the list never heard of leaves it as it is.
    if (!popupList_.empty())
        popupList_.erase(popupList_.begin());
    return popupList_.empty() ? nullptr : popupList_.front().get();
}

void ShopScreen::checkPopupList() {
    // Called after a dialog has closed, and also when one could not be created, since the press
    // had already disabled the screen by then.
    if (getPopupCount() != 0)
        return;
    engine::logLine("ShopScreen::checkPopupList - all popup closed, enable screen");
    setEnabled(true);
}

void ShopScreen::closeAllPopup() {
    std::vector<engine::RefPtr<engine::ui::Widget>> open;
    {
        std::lock_guard<std::mutex> lock(popupListMutex_);
        // The copy holds a reference to each dialog, so one whose entry is erased during the loop
        // still lives until its close call has returned.
        open = popupList_;
    }
    // Outside the lock: a close may finish at once and come back for its entry.
    for (const auto& widget : open) {
        if (auto* popup = dynamic_cast<Popup*>(widget.get()))
            popup->close(true, nullptr);
    }
}

void ShopScreen::closeFirstPopup() {
    if (auto* popup = dynamic_cast<Popup*>(getFirstPopup()))
        popup->close(true, nullptr);
}

void ShopScreen::showPetBoxFullPopup() {
    PetBoxFullPopup* popup = PetBoxFullPopup::create();
    if (popup == nullptr)
        return;
    popup->setDelegate(this);
    openPopup(popup);
}

void ShopScreen::showNoGemsPopup() {
    NoGemsPopup* popup = NoGemsPopup::create();
    if (popup == nullptr)
        return;
    popup->setDelegate(this);
    openPopup(popup);
}

void ShopScreen::showNoBeansPopup() {
    NoBeansPopup* popup = NoBeansPopup::create();
    if (popup == nullptr)
        return;
    popup->setDelegate(this);
    openPopup(popup);
}

void ShopScreen::onKingItemPopupClosed() {
    // The entry must go before the count is checked; the other way round, the closing dialog would
    // still be counted and the screen would stay disabled. The other closed callbacks keep the
    // same order.
    popFirstPopup();
    checkPopupList();
}

void ShopScreen::afterShopPetPopupClosed() {
    popFirstPopup();
    checkPopupList();
}

void ShopScreen::afterShopBeanPopupClosed() {
    popFirstPopup();
    checkPopupList();
}

void ShopScreen::onPetBoxFullPopupClosed() {
    popFirstPopup();
    checkPopupList();
}

void ShopScreen::onNoBeansPopupClosed() {
    popFirstPopup();
    checkPopupList();
}

void ShopScreen::onNoGemsPopupClosed() {
    // A dialog below may have been disabled before this hint opened, so the one that is now first
    // is enabled again. The counted reference keeps it alive across checkPopupList.
    engine::RefPtr<engine::ui::Widget> next = popFirstPopup();
    checkPopupList();
    if (next)
        next->setEnabled(true);
}

// ---------------------------------------------------------------- the sections

void ShopScreen::onKingItemPressed(DrawItem* item) {
    if (item == nullptr)
        return;
    engine::log("ShopScreen::onKingItemPressed - KingType: %d, cost %d",
                static_cast<int>(item->getKingType()), static_cast<int>(item->getCost()));
    // Disabled before the dialog is made, so that a second tap cannot open another. Each failure
    // from here on has to go through checkPopupList, or the shop would stay disabled with nothing
    // open; the pet and bean handlers follow the same pattern.
    setEnabled(false);
    KingItemPopup* popup = KingItemPopup::create(item);
    if (popup == nullptr) {
        checkPopupList();
        return;
    }
    popup->setDelegate(this);
    openPopup(popup);
}

void ShopScreen::onPetItemPressed(ShopPetInfo* offer) {
    if (offer == nullptr)
        return;
    engine::log("ShopScreen::onPetItemPressed - petId: %d, price %d",
                static_cast<int>(offer->petMasterMember.ID), static_cast<int>(offer->ShopPrice));
    GFAudio::playSound("buttonpress.mp3");
    setEnabled(false);
    ShopPetPopup* popup = ShopPetPopup::create(offer);
    if (popup == nullptr) {
        checkPopupList();
        return;
    }
    popup->setDelegate(this);
    openPopup(popup);
}

void ShopScreen::onShopBeanItemPressed(ShopBeanItem* pack) {
    if (pack == nullptr)
        return;
    setEnabled(false);
    GFAudio::playSound("buttonpress.mp3");
    ShopBeanPopup* popup = ShopBeanPopup::create(pack);
    if (popup == nullptr) {
        checkPopupList();
        return;
    }
    popup->setDelegate(this);
    openPopup(popup);
}

// ---------------------------------------------------------------- purchases

void ShopScreen::onKingItemPopupBuyBtnPressed(DrawItem* item) {
    engine::logLine("ShopScreen::onKingItemPopupBuyBtnPressed");
    // Comes before all checks, so that a second tap on Buy cannot start a second draw.
    if (engine::ui::Widget* first = getFirstPopup())
        first->setEnabled(false);
    if (item == nullptr)
        return;
    // Asked before the balance and before the draw, because the draw stores its pets at once and
    // needs room for them.
    if (PetBox::getInstance()->isFull()) {
        showPetBoxFullPopup();
        return;
    }
    PlayerInfo* player = PlayerInfo::getInstance();
    const int cost = item->getCost();
    const bool beans = item->getCostType() == DrawItem::CostTypeBeans;
    // Widened to 64 bits so that a large unsigned balance is not turned negative beside the signed
    // cost: 3000000000 stays what it is. A balance of 0 is enough for a cost of 0.
    if (static_cast<int64_t>(beans ? player->getNumOfBeans() : player->getNumOfGems()) < cost) {
        if (beans)
            showNoBeansPopup();
        else
            showNoGemsPopup();
        // The hint is already listed when the confirmation closes. The list therefore goes from
        // two entries to one, never to none, and checkPopupList leaves the screen disabled under
        // the hint.
        closeFirstPopup();
        return;
    }
    // The pets are drawn and stored first: a draw that gives none charges nothing.
    engine::Scene* draw = KingScreen::createScene(item);
    if (draw == nullptr) {
        engine::logLine("ShopScreen::onKingItemPopupBuyBtnPressed Error: no draw; nothing is charged");
        showNothingChargedMessage();
        closeFirstPopup();
        return;
    }
    // A free draw has nothing to deduct, and a negative cost must not reach the cast, where -1
    // would become 4294967295.
    if (cost > 0) {
        if (beans)
            player->deductBeans(static_cast<uint32_t>(cost));
        else
            player->deductGems(static_cast<uint32_t>(cost));
    }
    if (item->getKingType() == DrawItem::KingTypeFreeDraw) {
        scheduleFreeDrawNotification();
        updateRequestSentForFreeDraw();
    }
    if (headerBar_ != nullptr) {
        headerBar_->updateBeans();
        headerBar_->updateGems();
    }
    // Saved once the draw exists and the price is deducted, but before the scene changes, so the
    // new balance does not depend on anything the next scene does.
    player->savePlayerInfo();
    engine::KeyValueStore* store = engine::KeyValueStore::getInstance();
    store->setBoolForKey(kHideShareKey, false);
    store->flush();
    // The confirmation is neither closed nor enabled again on this path; it goes away with the
    // scene.
    leaveFor(draw);
}

void ShopScreen::onShopBeanItemPopupBuyItem(ShopBeanItem* pack) {
    if (pack == nullptr)
        return;
    PlayerInfo* player = PlayerInfo::getInstance();
    // The balance is compared here, at the moment of payment, because the dialog takes a tap on
    // Buy even when its price is shown in red.
    if (player->getNumOfGems() < pack->getGemPrice()) {
        showNoGemsPopup();
    } else {
        GFAudio::playSound("confirm.mp3");
        // Both sides of the trade are changed before the one save, so the stored player cannot
        // have paid the gems without getting the beans.
        player->deductGems(pack->getGemPrice());
        player->addBeans(pack->getBeans());
        player->savePlayerInfo();
        TrackingManager::logEvent("Action Shop Bean Bought", {{"Bean", engine::Value(pack->getBeans())},
                                                              {"Price", engine::Value(pack->getGemPrice())}});
        if (headerBar_ != nullptr) {
            headerBar_->updateGems();
            headerBar_->updateBeans();
        }
        if (scrollView_ != nullptr)
            scrollView_->updateShopItems();
    }
    // Serves both branches. After a trade the list empties and the screen is enabled; after a
    // refusal the hint is still listed and keeps it disabled.
    closeFirstPopup();
}

void ShopScreen::onShopPetPopupBuyPet(ShopPetInfo* offer) {
    if (offer == nullptr)
        return;
    const uint16_t petId = offer->petMasterMember.ID;
    engine::log("ShopScreen::onShopPetPopupBuyPet - petId: %d, price %d", static_cast<int>(petId),
                static_cast<int>(offer->ShopPrice));
    // Three a day: a Buy that reaches the shop after the last one was sold buys nothing.
    if (offer->isSoldOut()) {
        closeAllPopup();
        return;
    }
    if (PetBox::getInstance()->isFull()) {
        // Here the confirmation is closed before the hint is opened, since closeAllPopup would
        // otherwise close the hint as well. The check of the beans below needs the same order.
        closeAllPopup();
        showPetBoxFullPopup();
        return;
    }
    PlayerInfo* player = PlayerInfo::getInstance();
    if (player->getNumOfBeans() < offer->ShopPrice) {
        closeAllPopup();
        showNoBeansPopup();
        return;
    }
    // Changes the player in memory; the charge is written further down, and only if the pet box
    // was saved.
    player->deductBeans(offer->ShopPrice);
    TrackingManager::logEvent("Action Shop Pet Bought", {{"PetID", engine::Value(static_cast<int>(petId))},
                                                         {"Price", engine::Value(offer->ShopPrice)}});
    if (headerBar_ != nullptr)
        headerBar_->updateBeans();
    PetBox* box = PetBox::getInstance();
    box->addPetToPetBoxById(petId);
    // The pet is saved before its price, so no crash leaves the player with the charge alone.
    if (box->savePetBox())
        player->savePlayerInfo();
    else
        engine::logLine(
            "ShopScreen::onShopPetPopupBuyPet Error: the pet box was not saved; nor is the price");
    // The sale is passed on before the tiles are refreshed, so that the refresh can take it into
    // account.
    if (ShopPet* shopPet = ShopPet::getInstance())
        shopPet->updateShopPet(petId);
    if (scrollView_ != nullptr)
        scrollView_->updateShopItems();
    closeAllPopup();
}

void ShopScreen::afterProductPurchased(const std::string& productId) {
    BillingHelper* billing = BillingHelper::getInstance();
    const std::vector<std::string> known = BillingHelper::productIds();
    const bool isKnown = std::find(known.begin(), known.end(), productId) != known.end();
    // Only the game's own product ids are logged, never a text from outside.
    engine::log("ShopScreen::afterProductPurchased - productId: %s",
                isKnown ? productId.c_str() : "(unknown)");
    // Nothing is credited here. For products other than the welcome bundle, the handler just
    // brings the gem count in the header up to date.
    if (billing == nullptr || !billing->isWelcomeBundle(productId)) {
        if (headerBar_ != nullptr)
            headerBar_->updateGems();
        return;
    }
    playWelcomeBundleShow();
}

bool ShopScreen::playWelcomeBundleShow() {
    // Both the purchase event and the end of the enter transition lead here. leaving_ stops a
    // second scene change while a fade is already running, and without a pending show the screen
    // stays as it is.
    if (leaving_ || !StorePurchases::getInstance()->hasPendingShow())
        return false;
    engine::Scene* draw = KingScreen::createSceneForWelcomeBundle();
    if (draw == nullptr)
        return false;
    updateRequestSentForWelcomeBundle();
    leaveFor(draw);
    return true;
}

void ShopScreen::showNothingChargedMessage() {
    // The message is not entered in popupList_, so it does not count as an open dialog and cannot
    // keep the screen disabled.
    if (std::shared_ptr<ErrorMsgUI> message = ErrorMsgUI::Create("Error", kNothingChargedText))
        addChildTop(this, message.get());
}

void ShopScreen::leaveFor(engine::Scene* scene) {
    // Set before the fade starts, so that a purchase event arriving during it finds the flag up.
    leaving_ = true;
    replaceSceneWithFade(scene);
}

// ---------------------------------------------------------------- the free draw and the log

void ShopScreen::scheduleFreeDrawNotification() {
    // The notification gets an absolute time, now plus the waiting time of the free draw, with the
    // sum done in 64 bits.
    LocalNotification::show(ShopLook::localized("You have a free draw available."),
                            getNowTimeStamp64() + static_cast<int64_t>(ZureDaveSection::kFreeDrawSeconds),
                            kFreeDrawNotificationId);
}

void ShopScreen::updateRequestSentForFreeDraw() {
    RequestSent::saveRequest(requestRecord(
        {{"messageType", engine::Value("response")},
         {"messageTypeFull", engine::Value("response_shop_free_draw")},
         {"messageObject", engine::Value(engine::ValueMap{{"type", engine::Value("shop_free_draw")},
                                                          {"amount", engine::Value(0)},
                                                          {"friendPetLeaderID", engine::Value("")}})},
         {"fromUsername", engine::Value("")},
         {"fromUserID", engine::Value("")},
         {"toUserID", engine::Value("SELF")}}));
}

void ShopScreen::updateRequestSentForWelcomeBundle() {
    RequestSent::saveRequest(requestRecord(
        {{"messageType", engine::Value("response")},
         {"messageTypeFull", engine::Value("response_welcome_bundle")},
         {"messageObject", engine::Value(engine::ValueMap{{"type", engine::Value("welcome_bundle")}})},
         {"fromUsername", engine::Value("Glimmerfin")},
         {"fromUserID", engine::Value("Glimmerfin")},
         {"toUserID", engine::Value("-")}}));
}

void ShopScreen::getProductInfo() {
    if (BillingHelper* billing = BillingHelper::getInstance())
        billing->queryForProducts();
}

// ---------------------------------------------------------------- entering and leaving

void ShopScreen::onEnterTransitionDidFinish() {
    // The work below waits for the end of the transition because its last step may start a scene
    // change of its own, which should not begin while this one is still running.
    engine::Layer::onEnterTransitionDidFinish();
    TrackingManager::logEvent("Scene Shop");
    getProductInfo();
    StorePurchases* purchases = StorePurchases::getInstance();
    // Stays ahead of the show, which may leave the screen at once.
    purchases->settleWaitingPets();
    // A welcome bundle confirmed while another screen ran shows its pets now.
    playWelcomeBundleShow();
}

void ShopScreen::onExitTransitionDidStart() {
    GFAudio::unloadAllSound();
    // Removed as soon as the leaving begins, so a purchase confirmed during the fade no longer
    // reaches this screen; a pending welcome bundle is looked for when the shop is next entered.
    // The reset keeps a repeated call from removing the listener twice.
    if (purchaseListener_) {
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(purchaseListener_.get());
        purchaseListener_.reset();
    }
    engine::Layer::onExitTransitionDidStart();
}
