#pragma once
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Node.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine
class TimeCounter;

// The top bar of the main screens: one heart per heart slot with the life countdown, the gem and the
// bean counters. It follows the player record's events while its scene runs and owns the life timer
// (a TimeCounter child), so lives come back only while a screen with a header bar runs. Named
// "headerBar".
//
// It asks PlayerInfo for the record on every refresh, so a data reset that renews the record in place
// leaves the bar working.
class HeaderBar : public engine::Node {
public:
    static constexpr const char* kFullLifeText = "Full Life";
    static constexpr float kRefreshSeconds = 1.0f;
    static constexpr const char* kRefreshKey = "HeaderBar::updateLifeTimer";

    static HeaderBar* create();
    HeaderBar() = default;
    ~HeaderBar() override;
    bool init() override;

    void initVars();

    void updateGems();
    void updateBeans();
    void updateLife();
    // The one-second refresh of hearts and countdown; it stops itself at full lives.
    void updateLifeTimer(float dt);
    // Starts the refresh unless it already runs (after a life was spent).
    void startLifeCounter();
    void fadeOut();

    // Whenever its scene runs (again) it follows the record's events, showing what changed meanwhile;
    // its listeners go before the node's own exit handling.
    void onEnter() override;
    void onExitTransitionDidStart() override;

    // "29:59" for 1799 seconds; minutes are taken modulo 60.
    static std::string countdownText(int seconds);

    engine::Sprite* getBar() const { return bar_; }
    engine::Label* getGemsLabel() const { return gemsLabel_; }
    engine::Label* getBeansLabel() const { return beansLabel_; }
    engine::Label* getLifeLabel() const { return lifeLabel_; }
    const std::vector<engine::Sprite*>& getHearts() const { return hearts_; }
    TimeCounter* getTimeCounter() const { return timeCounter_; }

private:
    void initHeartsBar();
    void initGemsBar();
    void initBeansBar();
    void initMailIcon();
    void initNotification(engine::Sprite* mailIcon);
    void checkLifeTimer();
    void addListener(const char* event, void (HeaderBar::*handler)());
    std::string lifeText() const;

    int notificationCount_ = 0;
    // The sprites and labels are descendants of the bar node.
    engine::Sprite* bar_ = nullptr;
    engine::Sprite* gemIcon_ = nullptr;
    engine::Label* gemsLabel_ = nullptr;
    engine::Sprite* beanIcon_ = nullptr;
    engine::Label* beansLabel_ = nullptr;
    std::vector<engine::Sprite*> hearts_;
    engine::Label* lifeLabel_ = nullptr;
    std::vector<engine::RefPtr<engine::CustomListener>> listeners_;
    TimeCounter* timeCounter_ = nullptr;  // a child of the bar
};
