#pragma once
#include <cstdint>
#include <string>

#include "engine/base/Vector.h"
#include "engine/ui/Layout.h"

namespace engine {
class Sprite;
namespace ui {
class ImageView;
}
}  // namespace engine
class DrawItem;
class DrawMenuItem;

class ZureDaveSectionDelegate {
public:
    virtual ~ZureDaveSectionDelegate() = default;
    virtual void onKingItemPressed(DrawItem* item) = 0;
};

// The Zure Dave draws: two gem draws, a bean draw and the free draw every 8 hours.
class ZureDaveSection : public engine::ui::Layout {
public:
    // Eight hours from one free draw to the next; the shop's reminder waits as long.
    static constexpr double kFreeDrawSeconds = 8 * 3600;

    static ZureDaveSection* create();
    bool init() override;

    // The free-draw button stays disabled while the free draw is not due.
    void setEnabled(bool enabled) override;
    float getSmallestPosY() const { return smallestPosY_; }
    void setDelegate(ZureDaveSectionDelegate* delegate) { delegate_ = delegate; }
    void onZureDaveItemPressed(DrawMenuItem* button);

    bool isFreeDrawDue() const { return freeDrawDue_; }
    DrawMenuItem* getFreeDrawButton() const { return freeDrawButton_; }
    const engine::Vector<DrawMenuItem*>& getDrawButtons() const { return drawButtons_; }
    // "%dh" while an hour or more is left, else "%dm" (at least 1).
    static std::string freeDrawTimeText(int64_t remainingSeconds);

private:
    engine::ui::ImageView* addBase(float y, const std::string& picture, const std::string& title);
    DrawMenuItem* addDrawButton(engine::ui::ImageView* base, DrawMenuItem* button, float x,
                                const std::string& text);
    void setupFreeDraw(engine::ui::ImageView* base, float x);

    float smallestPosY_ = 0;
    engine::Sprite* banner_ = nullptr;  // children, or null
    engine::ui::ImageView* gemBase_ = nullptr;
    engine::ui::ImageView* beanBase_ = nullptr;
    engine::Vector<DrawMenuItem*> drawButtons_;
    DrawMenuItem* freeDrawButton_ = nullptr;  // in drawButtons_
    bool freeDrawDue_ = true;
    ZureDaveSectionDelegate* delegate_ = nullptr;
};
