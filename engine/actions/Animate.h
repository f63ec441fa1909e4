#pragma once
#include "engine/actions/Action.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Animation.h"
#include "engine/scene/SpriteFrame.h"

namespace engine {

class Sprite;

// Plays an Animation on a sprite: frame i is shown during [i·delay, (i+1)·delay) of each loop, and
// the last frame at the end. On stop the original frame comes back only when the animation asks.
// An animation without frames lasts 0 s.
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    bool init(Animation* animation);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Animate* clone() const override;
    // The frames in the opposite order.
    Animate* reverse() const override;

    Animation* getAnimation() const { return animation_.get(); }
    // The index of the frame last shown; -1 before the first.
    int getCurrentFrameIndex() const { return currentFrame_; }

private:
    RefPtr<Animation> animation_;
    RefPtr<SpriteFrame> originalFrame_;
    Sprite* sprite_ = nullptr;
    int currentFrame_ = -1;
};

}  // namespace engine
