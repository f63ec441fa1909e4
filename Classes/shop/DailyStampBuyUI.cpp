/*
 * Offers to buy missed stamps for gems in a panel that drops in from above. setUp takes the day
 * from the given cell, works out the price and builds texts and buttons from it. The panel then
 * ends in one of two ways, back or buy; both go through close, which slides it out and removes it.
 * The flag used_ is shared by the two, so at most one purchase is made.
 */
#include "shop/DailyStampBuyUI.h"

#include <new>

#include "engine/actions/actions.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/Button.h"
#include "shop/DailyStampUI.h"
#include "shop/MonthlyStamp.h"
#include "shop/ShopLook.h"
#include "ui/ButtonQM.h"
#include "ui/CSB_GF.h"
#include "ui/NodeUtils.h"
#include "ui/RefReleaser.h"
#include "utils/GFAudio.h"

namespace {

const engine::Color3B kTextColor(90, 61, 23);
constexpr const char* kBackSound = "buttonback.mp3";

void putLabel(engine::Node* root, const char* slotName, const std::string& text) {
    engine::Node* slot = seekNodeByName(root, slotName);
    engine::Label* label = ShopLook::plainTtfLabel(text, 12);
    // A missing slot or label costs this one text; the rest of the panel still opens.
    if (slot == nullptr || label == nullptr) {
        engine::log("DailyStampBuyUI: %s not filled", slotName);
        return;
    }
    label->setColor(kTextColor);
    label->setName("label");
    slot->addChild(label);
}

}  // namespace

std::shared_ptr<DailyStampBuyUI> DailyStampBuyUI::Create(DailyStampUI* cell) {
    auto* ui = new (std::nothrow) DailyStampBuyUI();
    if (ui == nullptr)
        return std::shared_ptr<DailyStampBuyUI>();
    // The pointer takes over the new object before init and setUp run, so a failure in either
    // releases it on return.
    std::shared_ptr<DailyStampBuyUI> held(ui, RefReleaser);
    if (!ui->init() || !ui->setUp(cell))
        return std::shared_ptr<DailyStampBuyUI>();
    return held;
}

void DailyStampBuyUI::setBaseTouch(bool enabled) {
    // If the layout's base is not a widget, this does nothing.
    if (auto* widget = dynamic_cast<engine::ui::Widget*>(base.get()))
        widget->setEnabled(enabled);
}

bool DailyStampBuyUI::setUp(DailyStampUI* buyCell) {
    cell = buyCell;
    if (cell == nullptr) {
        engine::logLine("DailyStampBuyUI::setUp() Error: no day");
        return false;
    }
    // The day is copied here, and the purchase later uses the copy rather than asking the cell
    // again.
    day_ = cell->getDay();
    root = WrapRetained(CSB_GF::csbLoadFullScreen(kLayout), false);
    base = WrapRetained(seekNodeByName(root.get(), "base"), false);
    if (!root || !base) {
        engine::log("DailyStampBuyUI::setUp() Error: %s has no base", kLayout);
        return false;
    }
    addChild(root.get(), 999);
    // Loaded before the buy button below, which looks up its picture by frame name.
    engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("popup.plist");

    MonthlyStamp* model = MonthlyStamp::Instance();
    const bool weekend = MonthlyStamp::isWeekend(day_);
    const int need = model->gemNeedForWholeWeekBonus(day_);
    // A weekday costs 1 gem, and so does a weekend day that lacks fewer than 2 stamps. For a
    // weekend day that lacks 3, the model gives the price, and the title uses that number as the
    // count of missed stamps.
    const bool single = !weekend || need < 2;
    price_ = single ? 1 : model->gemPriceForStampOnDay(day_);
    putLabel(root.get(), "HeadLabelSlot",
             single ? ShopLook::localized("You missed this stamp")
                    : ShopLook::fill("You missed %d stamps", std::to_string(price_)));
    putLabel(root.get(), "LabelSlot", ShopLook::fill("Pay %d gems to get?", std::to_string(price_)));

    if (auto* loaded = dynamic_cast<engine::ui::Button*>(seekNodeByName(root.get(), "BackBtn"))) {
        if (ButtonQM* back = ButtonQM::createAndReplaceButton(loaded)) {
            back->addClickEventListener([this](engine::Ref*) {
                GFAudio::playSound(kBackSound);
                close();
            });
        }
    }
    // The price is part of the picture's name, so a price of 1 needs the frame
    // "butt_getstamp1.png". Each price the model can give needs such a frame; without a button the
    // panel still opens, with the error logged.
    const std::string frame = "butt_getstamp" + std::to_string(price_) + ".png";
    ButtonQM* buy = ButtonQM::create(frame, "", "", engine::ui::Widget::TextureType::FRAME);
    engine::Node* slot = seekNodeByName(root.get(), "BuyBtnSlot");
    if (buy != nullptr && slot != nullptr) {
        buy->setName(kBuyButtonName);
        buy->addClickEventListener([this](engine::Ref*) { onBuyPressed(); });
        slot->addChild(buy);
    } else {
        engine::log("DailyStampBuyUI::setUp() Error: no buy button %s", frame.c_str());
    }

    base->setPosition(offScreenTop(base.get()));
    // Touch stays off during the entrance and comes back after 0.1 + 0.2 + 0.2 = 0.5 seconds.
    setBaseTouch(false);
    base->runAction(engine::Sequence::create(
        engine::DelayTime::create(0.1f),
        engine::EaseBackOut::create(engine::MoveTo::create(0.2f, winCentre())),
        engine::DelayTime::create(0.2f), engine::CallFunc::create([this] { setBaseTouch(true); })));
    return true;
}

void DailyStampBuyUI::onBuyPressed() {
    // close sets the flag as well, so a tap on buy after back has been pressed buys nothing.
    if (used_)
        return;
    used_ = true;
    // Keeps the panel alive to the end of this method, even if a listener of the event lets go of
    // the last other reference.
    engine::RefPtr<DailyStampBuyUI> keep(this);
    GFAudio::playSound(kBackSound);
    // The stamp is bought and saved before the event goes out, so listeners already find the new
    // state.
    MonthlyStamp::Instance()->buyAndSaveMonthlyStampOnDay(day_);
    close();
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(kBoughtEvent, this);
}

void DailyStampBuyUI::close() {
    used_ = true;
    setBaseTouch(false);
    // Stops an entrance that is still running; otherwise its last step would turn touch on again
    // during the way out.
    base->stopAllActions();
    base->runAction(engine::EaseBackOut::create(engine::MoveTo::create(0.2f, offScreenTop(base.get()))));
    // A second call restarts the wait instead of queueing another removal. The 0.4 seconds outlast
    // the slide of 0.2, so the panel is out of view before it is removed.
    stopAllActions();
    runAction(engine::Sequence::create(engine::DelayTime::create(0.4f), engine::RemoveSelf::create()));
}
