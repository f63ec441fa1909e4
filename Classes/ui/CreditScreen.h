#pragma once
#include "engine/scene/Layer.h"

namespace engine {
class Label;
class Scene;
namespace ui {
class ScrollView;
}
}  // namespace engine

// The game's credits, rising by one unit per frame until the inner container reaches y -550, with a
// back arrow to the world map.
class CreditScreen : public engine::Layer {
public:
    static constexpr float kFinalContainerY = -550;

    // A new scene named "CreditScreen scene" holding a new credits layer (left out when it cannot be
    // made).
    static engine::Scene* createScene();
    static CreditScreen* create();
    bool init() override;

    void onBackBtnPressed();
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    // One frame of the scroll.
    void update(float dt) override;

    engine::ui::ScrollView* getScroller() const { return scroller_; }

private:
    void addBackground(const engine::Size& win, float wideScale);
    void addBackArrow(const engine::Size& win);
    void addContents(const engine::Size& win);
    void addCreditTitle(const std::string& text);
    void addCreditLabel(const std::string& text);
    // A credits line in the scroller, not yet placed; null when it cannot be made.
    engine::Label* addLine(const std::string& text);

    // Where the next line goes in the scroller's inner container, moving down.
    float runningY_ = 0;
    engine::ui::ScrollView* scroller_ = nullptr;  // a child
};
