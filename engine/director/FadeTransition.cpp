/*
 * Holds the two scenes and the coloured overlay of a fade and works out, from the elapsed time,
 * the overlay's opacity and which scene is visible. Director calls begin() once, advance() on
 * later steps and end() at the finish; the object keeps no clock of its own.
 */
#include "engine/director/FadeTransition.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace engine {

FadeTransition* FadeTransition::create(float duration, Scene* in, const Color3B& color) {
    return makeRef<FadeTransition>(duration, in, color);
}

bool FadeTransition::init(float duration, Scene* in, const Color3B& color) {
    if (!in) {
        logLine("FadeTransition::create() Error: the scene is null");
        return false;
    }
    Scene::init();
    duration_ = duration < 0 ? 0 : duration;
    in_ = in;
    color_ = color;
    overlay_ = Node::create();
    overlay_->setContentSize(getContentSize());
    overlay_->setColor(color);
    overlay_->setOpacity(0);
    return true;
}

void FadeTransition::begin(Scene* out) {
    out_ = out;
    swapped_ = false;
    in_->setVisible(false);
    if (out_) out_->setVisible(true);
    overlay_->setOpacity(0);
}

void FadeTransition::advance(double elapsed) {
    const double half = duration_ / 2.0;
    double t = duration_ > 0 ? elapsed / duration_ : 1.0;
    t = std::clamp(t, 0.0, 1.0);
    if (!swapped_ && elapsed >= half - 1e-6) {
        swapped_ = true;
        if (out_) out_->setVisible(false);
        in_->setVisible(true);
    }
    // With a duration of 2, elapsed 0.5 gives t 0.25, level 0.5 and opacity 128; elapsed 1 gives
    // 255, and 1.5 gives 128 again. A zero duration has t at 1, so the level is 0 and the swap
    // happens in the first call.
    const double level = t < 0.5 ? t * 2.0 : (1.0 - t) * 2.0;
    overlay_->setOpacity(static_cast<uint8_t>(std::lround(std::clamp(level, 0.0, 1.0) * 255.0)));
}

RefPtr<Scene> FadeTransition::end() {
    in_->setVisible(true);
    if (out_) out_->setVisible(true);  // a covered scene must show again when it comes back
    RefPtr<Scene> in = in_;
    in_.reset();
    out_.reset();
    return in;
}

}  // namespace engine
