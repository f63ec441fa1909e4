#pragma once
#include <memory>

#include "engine/ui/Widget.h"

class ButtonQM;
class MonthlyStampDialogUI;
struct DailyStamp;

// One day of the calendar dialog: the day's number, its box (a pet spot on weekend days), the reward
// and its amount. Today's cell bobs an arrow; a collected day shows the stamp; neither a collected
// day nor a day still to come can be tapped.
class DailyStampUI : public engine::ui::Widget {
public:
    static constexpr const char* kArrowName = "todayArrow";
    static constexpr const char* kStampName = "gotStamp";
    static constexpr const char* kRewardName = "reward";
    static constexpr const char* kAmountName = "amount";
    static constexpr const char* kDayLabelName = "dayLabel";
    static constexpr const char* kButtonName = "dayButton";

    // Deleter RefReleaser; empty when the day has no record or set-up fails.
    static std::shared_ptr<DailyStampUI> Create(int day, MonthlyStampDialogUI* dialog);
    bool setUp(int day, MonthlyStampDialogUI* dialog);

    void gotTodayBonusPressed();
    void oldBonusPressed();

    int getDay() const { return day; }
    const std::shared_ptr<DailyStamp>& getStamp() const { return stamp; }
    ButtonQM* getButton() const { return button.get(); }
    MonthlyStampDialogUI* getDialog() const { return dialog; }

private:
    void onTapped();
    // Today's day of month by the trusted date; 0 without one.
    static int todayDay();

    int day = -1;
    std::shared_ptr<DailyStamp> stamp;
    std::shared_ptr<ButtonQM> button;
    MonthlyStampDialogUI* dialog = nullptr;
};
