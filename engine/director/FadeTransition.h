#pragma once
#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Scene.h"

namespace engine {

// A fade from the running scene to `in` through a colour: the overlay goes to full opacity over the
// first half, the scenes swap at half time, and the overlay clears over the second half.
class FadeTransition : public Scene {
public:
    static FadeTransition* create(float duration, Scene* in, const Color3B& color = Color3B::BLACK);
    using Scene::init;  // the plain init() stays visible beside this one
    bool init(float duration, Scene* in, const Color3B& color);

    float getDuration() const { return duration_; }
    Scene* getInScene() const { return in_.get(); }
    Scene* getOutScene() const { return out_.get(); }
    Node* getOverlay() const { return overlay_.get(); }

    // Director's side: begin with the scene that runs now, then move the overlay to elapsed time.
    void begin(Scene* out);
    void advance(double elapsed);
    // Hands the in-scene over and forgets both scenes.
    RefPtr<Scene> end();

private:
    float duration_ = 0;
    Color3B color_;
    RefPtr<Scene> in_;
    RefPtr<Scene> out_;
    RefPtr<Node> overlay_;
    bool swapped_ = false;
};

}  // namespace engine
