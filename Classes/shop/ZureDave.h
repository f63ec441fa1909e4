#pragma once
#include <string>
#include <vector>

#include "data/DrawItem.h"
#include "engine/scene/Sprite.h"

namespace engine {
class Animation;
}

// The draw scene's mascot: the gem mascot for draws paid with gems (and the starter pick and the
// welcome bundle), the bean mascot for the bean and free draws. Every animation runs at 0.083 s a
// frame.
class ZureDave : public engine::Sprite {
public:
    enum Action {
        ActionNone = 0,
        ActionBlinking = 1,    // blink, wait 8 s, blink, wait 12 s, blink, wait 10 s, for ever
        ActionDown = 2,        // frames 2 to 8, once
        ActionDownBounce = 3,  // for ever
        ActionRelease = 4,     // frames 10 to 14, once
        ActionTouched = 5,     // frame 2
    };
    static constexpr float kFrameSeconds = 0.083f;

    static ZureDave* createWithDrawType(DrawItem::CostType type);
    using engine::Sprite::init;
    bool initWithDrawType(DrawItem::CostType type);

    DrawItem::CostType getDrawType() const { return drawType_; }
    Action getKingState() const { return state_; }
    // Nothing when s is the current state; otherwise stops the mascot's actions and starts s.
    void setKingState(Action s);
    // Shows frame n (below 10).
    void setAnimFrame(unsigned short n);
    // Frames n, n - 1, ..., 2, then blinking; nothing when n < 2.
    void bringBackKing(unsigned short n);

    // "zuredave0%d.png" or "robbean0%d.png".
    std::string frameName(unsigned short n) const;

private:
    engine::Animation* animation(const std::vector<std::string>& frames) const;
    std::vector<std::string> framesOf(Action s) const;
    std::string blinkFrame() const;

    DrawItem::CostType drawType_ = DrawItem::CostTypeGems;
    Action state_ = ActionNone;
};
