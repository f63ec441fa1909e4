#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class FadeTransition;
class GLView;
class Scene;
class Scheduler;
class TextureCache;

// Runs the scene stack and the frame. One step(dt) runs, in order: the clock, the scheduler, the
// actions (both skipped while paused), the main-thread tasks and test pumps, the scene switch, the
// render visit, the key-value store's write of the frame's changes and the autorelease pool.
//
// Scene requests change the stack at once; the running scene changes only at the switch phase, once
// per step, from what runs to what ends on top.
class Director {
public:
    static Director* getInstance();
    // Null before the first getInstance(), so destructors at exit do not create it.
    static Director* getInstanceIfExists();

    void setOpenGLView(GLView* view);
    GLView* getOpenGLView() const { return glView_.get(); }
    // The window (design) size; 320 × 480 without a GL view.
    Size getWinSize() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    void setContentScaleFactor(float f) { contentScaleFactor_ = f; }
    float getContentScaleFactor() const { return contentScaleFactor_; }
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double getAnimationInterval() const { return animationInterval_; }

    Scheduler* getScheduler() const { return scheduler_; }
    ActionManager* getActionManager() const { return actionManager_; }
    EventDispatcher* getEventDispatcher() const { return eventDispatcher_; }
    TextureCache* getTextureCache() const { return textureCache_; }

    uint64_t getTotalFrames() const { return totalFrames_; }
    double getVirtualTime() const { return virtualTime_; }

    // ---- scene stack
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    void popScene();
    void popToRootScene();
    // The scene that runs now (a transition while one runs); null before the first switch.
    Scene* getRunningScene() const { return running_.get(); }
    size_t getSceneCount() const { return stack_.size(); }
    bool isSceneChangePending() const;
    bool isTransitionRunning() const { return transition_ != nullptr; }
    // Counts the switches of the running scene (a fade counts at its start). Never reset, so a value
    // taken in one scene never matches a later one.
    uint64_t getSceneSwitchCount() const { return sceneSwitches_; }

    // ---- loop
    // Also writes what the key-value store holds unsaved: a paused game may not come back.
    void pause();
    void resume() { paused_ = false; }
    bool isPaused() const { return paused_; }
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    void step(float dt);
    // On a device: dt from the monotonic clock.
    void mainLoop();

    // Called after the task phase of every step, in registration order (stand-ins in tests).
    using Pump = std::function<void()>;
    int addPump(Pump pump);
    void removePump(int id);

    // Back to the first state: scenes cleaned up and dropped, clock and frames at 0, the texture,
    // frame and font caches emptied and the missing-asset policy back to Fail (tests).
    void reset();

private:
    Director();
    ~Director() = delete;
    void switchScenes();
    void startSwitch(Scene* from, Scene* to);
    void finishTransition();
    bool inStack(const Scene* scene) const;
    void dropIfUnused(Scene* scene);

    RefPtr<GLView> glView_;
    float contentScaleFactor_ = 1.0f;
    double animationInterval_ = 1.0 / 60.0;
    Scheduler* scheduler_;
    ActionManager* actionManager_;
    EventDispatcher* eventDispatcher_;
    TextureCache* textureCache_;

    uint64_t totalFrames_ = 0;
    double virtualTime_ = 0;
    bool paused_ = false;
    bool animating_ = true;
    int64_t lastLoopMillis_ = -1;

    std::vector<RefPtr<Scene>> stack_;
    RefPtr<Scene> running_;
    FadeTransition* transition_ = nullptr;  // the running transition, held by running_
    uint64_t sceneSwitches_ = 0;
    double transitionStart_ = 0;

    struct PumpEntry {
        int id;
        Pump pump;
    };
    std::vector<PumpEntry> pumps_;
    int nextPumpId_ = 1;
};

}  // namespace engine
