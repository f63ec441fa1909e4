/*
 * Builds one day's cell of the stamp calendar and turns a tap on it into a free collection or a
 * purchase. Create makes the node and setUp fills it from the shared MonthlyStamp model, deciding
 * last whether the button takes taps. A tap enters through onTapped, which sends today's cell to
 * gotTodayBonusPressed and an earlier day to oldBonusPressed; a weekend day whose week is
 * incomplete passes from the first to the second. Popups and the purchase window are attached to
 * the calendar dialog and not to the cell, so they stay when the cells are rebuilt.
 */
#include "shop/DailyStampUI.h"

#include <new>

#include "PlayerInfo.h"
#include "engine/actions/actions.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "shop/DailyStampBuyUI.h"
#include "shop/MonthlyStamp.h"
#include "shop/MonthlyStampDialogUI.h"
#include "shop/ShopLook.h"
#include "ui/ButtonQM.h"
#include "ui/NoGemsPopup.h"
#include "ui/NodeUtils.h"
#include "ui/PetBoxFullMsgUI.h"
#include "ui/PetBoxFullPopup.h"
#include "ui/RefReleaser.h"
#include "utils/GFAudio.h"

namespace {

const engine::Color3B kTextColor(90, 61, 23);
// Brings the reward picture down to about half brightness (128 of 255) on days other than today.
const engine::Color3B kNotTodayTint(128, 128, 128);
constexpr const char* kPressSound = "buttonpress.mp3";

// The popup joins the tree before it is opened; with no parent or no popup the call does nothing.
void showOnTop(engine::Node* parent, Popup* popup) {
    if (parent == nullptr || popup == nullptr)
        return;
    addChildTop(parent, popup);
    popup->popup(true, nullptr);
}

}  // namespace

// The shared pointer takes the cell over before init and setUp run, so a failure in either
// releases it through RefReleaser on the way out.
std::shared_ptr<DailyStampUI> DailyStampUI::Create(int day, MonthlyStampDialogUI* dialog) {
    auto* cell = new (std::nothrow) DailyStampUI();
    if (cell == nullptr)
        return std::shared_ptr<DailyStampUI>();
    std::shared_ptr<DailyStampUI> held(cell, RefReleaser);
    if (!cell->init() || !cell->setUp(day, dialog))
        return std::shared_ptr<DailyStampUI>();
    return held;
}

// Day 0 matches no calendar day, so without a date no cell is treated as today's.
int DailyStampUI::todayDay() {
    const std::shared_ptr<QMtm>& today = MonthlyStamp::Instance()->today;
    return today ? today->day : 0;
}

// False means the cell is unusable: there is no record to read or no button to press. Other pieces
// that cannot be made, such as a label or picture, are just left out.
bool DailyStampUI::setUp(int d, MonthlyStampDialogUI* owner) {
    day = d;
    dialog = owner;
    stamp = MonthlyStamp::Instance()->getDailyStamp(d);
    if (!stamp) {
        engine::log("DailyStampUI::setUp() Error: no record of day %d", d);
        return false;
    }
    const int today = todayDay();
    const bool weekend = MonthlyStamp::isWeekend(d);
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));

    if (engine::Label* label = ShopLook::plainTtfLabel(std::to_string(d), 12)) {
        label->setColor(kTextColor);
        label->setPositionY(-25);
        label->setName(kDayLabelName);
        addChild(label, 10);
    }

    button = WrapRetained(
        ButtonQM::create(weekend ? "petspot.png" : "brownlittlebox.png", "", "", TextureType::FRAME), false);
    if (!button) {
        engine::log("DailyStampUI::setUp() Error: no box for day %d", d);
        return false;
    }
    button->setName(kButtonName);
    // The listener keeps a plain pointer to the cell; onTapped takes its own reference for the
    // length of the call.
    button->addClickEventListener([this](engine::Ref*) { onTapped(); });
    addChild(button.get());

    engine::Sprite* reward = nullptr;
    switch (stamp->bonustype) {
        case DailyStamp::BEAN:
            reward = engine::Sprite::createWithSpriteFrameName("icon_bean.png");
            break;
        case DailyStamp::GEM:
            reward = engine::Sprite::createWithSpriteFrameName("collect_icongem.png");
            break;
        case DailyStamp::PET:
            // For a pet, bonusvalue picks the picture (12 loads pets/12.png) and is no quantity,
            // which is why the amount label further down leaves pets out.
            reward = engine::Sprite::create("pets/" + std::to_string(stamp->bonusvalue) + ".png");
            if (reward != nullptr)
                reward->setScale(weekend ? 1.0f : 0.6f);
            break;
        default:
            break;
    }
    if (reward != nullptr) {
        reward->setName(kRewardName);
        addChild(reward, 1);
    }

    if (d == today) {
        // The sheet is loaded before the arrow's frame is looked up by name.
        engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("dialogue.plist");
        if (engine::Sprite* arrow = engine::Sprite::createWithSpriteFrameName("arrow.png")) {
            arrow->setPositionY(25);
            arrow->setName(kArrowName);
            // The two moves cancel out, 2 down and 2 up in 0.8 seconds, so the arrow does not
            // drift however long it runs.
            arrow->runAction(engine::RepeatForever::create(
                engine::Sequence::create(engine::MoveBy::create(0.4f, engine::Vec2(0, -2)),
                                         engine::MoveBy::create(0.4f, engine::Vec2(0, 2)))));
            addChild(arrow, 11);
        }
    } else if (reward != nullptr) {
        reward->setColor(kNotTodayTint);
    }

    // Five beans show "x5"; a single bean or gem shows no amount.
    if (stamp->bonusvalue > 1 && stamp->bonustype != DailyStamp::PET) {
        if (engine::Label* amount = ShopLook::plainTtfLabel("x" + std::to_string(stamp->bonusvalue), 10)) {
            const engine::Size box = button->getContentSize();
            const engine::Size text = amount->getContentSize();
            amount->setColor(kTextColor);
            amount->setPosition(box.width / 2 - text.width / 2, -box.width / 2 + text.height / 2);
            amount->setName(kAmountName);
            addChild(amount, 10);
        }
    }

    // Order 12 puts the stamp above the arrow (11), the labels (10) and the reward (1).
    if (stamp->got) {
        if (engine::Sprite* got = engine::Sprite::createWithSpriteFrameName("icon_getstamp.png")) {
            got->setName(kStampName);
            addChild(got, 12);
        }
        button->setTouchEnabled(false);
    }
    // Without a date every cell is locked. With today at 14, day 15 is locked, while day 13 stays
    // open for purchase unless it was collected.
    if (today == 0 || d > today)
        button->setTouchEnabled(false);
    // Today's free collection is made once per trusted day, even when a new table shows it uncollected.
    if (d == today && MonthlyStamp::Instance()->isLastGotStampDateIsToday())
        button->setTouchEnabled(false);
    return true;
}

void DailyStampUI::onTapped() {
    // The purchase and the collection rebuild every cell, this one too.
    engine::RefPtr<DailyStampUI> keep(this);
    // The date is read again at the tap, so a cell built before the date moved on is handled by
    // the current one.
    if (day == todayDay())
        gotTodayBonusPressed();
    else
        oldBonusPressed();
}

// Collects today's reward for free when the rules allow it. It is public and can be reached
// without onTapped, so it holds its own reference and repeats the check that setUp used to lock
// the button.
void DailyStampUI::gotTodayBonusPressed() {
    engine::RefPtr<DailyStampUI> keep(this);
    GFAudio::playSound(kPressSound);
    MonthlyStamp* model = MonthlyStamp::Instance();
    if (model->isLastGotStampDateIsToday()) {
        engine::log("DailyStampUI: today was collected already; day %d gives nothing more", day);
        return;
    }
    if (stamp->bonustype == DailyStamp::PET && PlayerInfo::getInstance()->isPetBoxFull()) {
        if (dialog != nullptr) {
            // The code is stored in the dialog before the event goes out, so a listener can read
            // the reason. This test comes before the weekend one, so a full pet box also stops a
            // pet day that would have been bought.
            dialog->setErrorCode(MonthlyStampDialogUI::kErrorPetBoxFull);
            engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(
                MonthlyStampDialogUI::kErrorEvent, this);
        }
        return;
    }
    // A weekend day comes free only after its whole week; otherwise it is bought with the missed days.
    if (MonthlyStamp::isWeekend(day) && !model->is1To6WeekDayGotBonus(day)) {
        oldBonusPressed();
        return;
    }
    GFAudio::playSound(kPressSound);
    // The event is sent before the model collects, so receiving it does not prove that the
    // collection worked.
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(
        MonthlyStampDialogUI::kGotTodayStampEvent, this);
    if (!model->obtainAndSaveMonthlyStampOnDay(day))
        engine::log("DailyStampUI: day %d was not collected", day);
    // The dialog is refreshed after a failed collection too, so the cells show what the model
    // really holds.
    if (dialog != nullptr)
        dialog->refreshDialog();
}

// Opens the purchase window for this day or, when gems or pet slots fall short, a popup that says
// so. Nothing is charged or credited here.
void DailyStampUI::oldBonusPressed() {
    GFAudio::playSound(kPressSound);
    if (dialog == nullptr)
        return;
    MonthlyStamp* model = MonthlyStamp::Instance();
    PlayerInfo* player = PlayerInfo::getInstance();
    // Held as a signed 64-bit number so that the subtraction below can go under zero and be
    // tested.
    const int64_t gems = player->getNumOfGems();
    // A weekend purchase covers its week, so gems it will bring count towards its price: 3 owned
    // plus 5 to come minus a price of 7 leaves 1 and passes, while 1 owned leaves -1 and fails.
    if (MonthlyStamp::isWeekend(day)) {
        // What the purchase credits and what it charges, so a purchase opened here is never refused.
        const int64_t available =
            gems + model->bonusStillToGetByBuying(DailyStamp::GEM, day) - model->gemPriceForStampOnDay(day);
        if (available < 0) {
            showOnTop(dialog, NoGemsPopup::create());
        } else if (player->getPetBoxEmptySlots() < model->bonusStillToGetByBuying(DailyStamp::PET, day)) {
            // Every pet still to come needs its own slot: 1 free slot for 2 pets ends here.
            showOnTop(dialog, PetBoxFullPopup::create());
        } else if (std::shared_ptr<DailyStampBuyUI> buy = DailyStampBuyUI::Create(this)) {
            // The local pointer lets go after this branch, and from then on the dialog's child
            // list keeps the window alive.
            addChildTop(dialog, buy.get());
        }
        return;
    }
    // On a weekday a bean or pet reward needs at least 1 gem in hand, while a gem reward opens the
    // purchase even at 0.
    if (stamp->bonustype != DailyStamp::GEM && gems < 1) {
        showOnTop(dialog, NoGemsPopup::create());
    } else if (stamp->bonustype == DailyStamp::PET && player->isPetBoxFull()) {
        if (std::shared_ptr<PetBoxFullMsgUI> full = PetBoxFullMsgUI::Create())
            addChildTop(dialog, full.get());
    } else if (std::shared_ptr<DailyStampBuyUI> buy = DailyStampBuyUI::Create(this)) {
        addChildTop(dialog, buy.get());
    }
}
