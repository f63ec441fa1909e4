#pragma once
#include <memory>

#include "engine/scene/Node.h"

class DailyStampUI;

// Asks for the gems of a missed day (for a weekend day, of every uncollected day of its week) and
// buys it. Affordability is checked by the calendar before it opens this.
class DailyStampBuyUI : public engine::Node {
public:
    static constexpr const char* kLayout = "csb/DailyStampBuyUI.csb";
    static constexpr const char* kBoughtEvent = "DAILY_STAMP_BUY_UI_BOUGHT";
    static constexpr const char* kBuyButtonName = "buyButton";

    // Deleter RefReleaser; empty when set-up fails.
    static std::shared_ptr<DailyStampBuyUI> Create(DailyStampUI* cell);
    bool setUp(DailyStampUI* cell);
    void close();

    int getDay() const { return day_; }
    int getPrice() const { return price_; }
    engine::Node* getRoot() const { return root.get(); }
    engine::Node* getBase() const { return base.get(); }

private:
    void onBuyPressed();
    void setBaseTouch(bool enabled);

    DailyStampUI* cell = nullptr;  // not owned; the calendar may rebuild it while this is open
    std::shared_ptr<engine::Node> root;
    std::shared_ptr<engine::Node> base;
    int day_ = -1;
    int price_ = 0;
    bool used_ = false;  // one purchase at most
};
