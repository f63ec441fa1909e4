// The world map's calendar button: its "1" while today's stamp is due, the calendar it opens and the
// calendar's errors.
#include "Cheat.h"
#include "data/LevelZone.h"
#include "data/LevelZoneContainer.h"
#include "engine/base/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "shop/MonthlyStamp.h"
#include "shop/MonthlyStampDialogUI.h"
#include "ui/ButtonQM.h"
#include "ui/ErrorMsgUI.h"
#include "ui/NodeUtils.h"
#include "ui/PetBoxFullPopup.h"
#include "worldmap/WorldMap.h"

using namespace UiKit;

// With `today` set, the stamp counts as taken only when both date checks agree, so a last stamp
// that matches today but not the device's date still leaves the notice due. Without `today` the
// device's date decides alone.
bool WorldMap::isDailyStampNoticeDue() {
    MonthlyStamp* stamps = MonthlyStamp::Instance();
    if (stamps->today)
        return !(stamps->isLastGotStampDateIsToday() && stamps->isLastGotStampDateIsDeviceToday());
    return !stamps->isLastGotStampDateIsDeviceToday();
}

void WorldMap::drawMonthlyStampDialogUI() {
    stampButton_ = WrapRetained(
        ButtonQM::create("icon_stamps.png", "", "", engine::ui::Widget::TextureType::FRAME), false);
    // Leaving here keeps stampButton_ null, which showStarCounter and hideStarCounter test for
    // before they touch it.
    if (!stampButton_) {
        engine::logLine("WorldMap::drawMonthlyStampDialogUI Error: no calendar button");
        return;
    }
    const engine::Size win = winSize();
    const engine::Size size = stampButton_->getContentSize();
    stampButton_->setName("dailyStampBtn");
    // The offsets scale with the button: at 80 by 80 its position is 50 left of the right edge and
    // 120 below the top.
    stampButton_->setPosition(engine::Vec2(win.width - size.width / 1.6f, win.height - 1.5f * size.height));
    // The button reaches the map once level 5 of prologue2 is finished, or at once with the cheat
    // switch on. Until then it is still built and held in stampButton_, so the code below can go
    // on using it.
    const std::shared_ptr<LevelZone> gate = LevelZoneContainer::Instance()->getLevelZone("prologue2");
    const bool open =
        (gate && gate->getStageAtLevel(5).isFinished()) || Cheat::Instance()->switches().monthlyStampDialog;
    if (open)
        addChild(stampButton_.get(), kHeaderZ);

    // The notice is a child of the button, so it is hidden and shown together with it.
    if (isDailyStampNoticeDue()) {
        stampNotice_ = WrapRetained(frameSprite("icon_mailnoti.png"), false);
        if (stampNotice_) {
            const engine::Size notice = stampNotice_->getContentSize();
            stampNotice_->setName("dailyStampNotice");
            stampNotice_->setPosition(size.width / 1.14f, size.height / 1.2f);
            stampButton_->addChild(stampNotice_.get());
            if (engine::Label* one = bmLabel("font_mailcounter.fnt", "1")) {
                one->setScale(0.8f);
                one->setPosition(notice.width * 0.5f, notice.height / 1.8f);
                stampNotice_->addChild(one);
            }
        }
    }

    // A calendar from an earlier click is taken off the map before the new one is created, so
    // repeated clicks don't stack them.
    stampButton_->addClickEventListener([this](engine::Ref*) {
        play("buttonpress.mp3");
        if (calendar_)
            calendar_->removeFromParent();
        calendar_ = MonthlyStampDialogUI::Create();
        if (calendar_) {
            calendar_->setName("calendar");
            addChild(calendar_.get(), kCalendarZ);
        }
    });
}

// Resetting the pointer makes a second call return at once, as does a map that never had a notice.
void WorldMap::hideDailyStampNotice() {
    if (!stampNotice_)
        return;
    stampNotice_->removeFromParent();
    stampNotice_.reset();
}

// The event itself is ignored: the reason is read from the calendar, so without one there is
// nothing to report. Each message is added to the map and not to the calendar, which is closed at
// the end whatever the code was, an unknown one included.
void WorldMap::onMonthlyStampError(engine::CustomEvent*) {
    if (!calendar_)
        return;
    switch (calendar_->getErrorCode()) {
        case MonthlyStampDialogUI::kErrorNoNetworkDate:
            if (auto error = ErrorMsgUI::Create("Error", "Please connect to the internet to continue"))
                addChild(error.get(), kErrorZ);
            break;
        case MonthlyStampDialogUI::kErrorInvalidPet:
            if (auto error = ErrorMsgUI::Create("Error", "Please update the game to get the daily bonus"))
                addChild(error.get(), kErrorZ);
            break;
        case MonthlyStampDialogUI::kErrorPetBoxFull:
            if (PetBoxFullPopup* full = PetBoxFullPopup::create()) {
                addChildTop(this, full);
                full->popup(true, nullptr);
            }
            break;
        default:
            break;
    }
    calendar_->close();
}
