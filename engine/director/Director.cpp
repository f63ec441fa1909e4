/*
 * Drives the game frame by frame and carries out scene changes in two stages. Stack calls edit
 * stack_; later in step(), switchScenes() compares the top with running_ and sends the enter, exit
 * and cleanup calls. A FadeTransition occupies running_ itself until its time is up, then
 * finishTransition() puts its in-scene in its place, both there and in the stack. A scene is
 * cleaned up once it neither runs, nor waits in the stack, nor takes part in the fade.
 */
#include "engine/director/Director.h"

#include <algorithm>

#include "engine/actions/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Recorder.h"
#include "engine/base/TaskQueue.h"
#include "engine/director/FadeTransition.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/GLView.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Assets.h"
#include "engine/scene/BMFont.h"
#include "engine/scene/ParticleNode.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/scene/TextureCache.h"
#include "engine/scheduler/Scheduler.h"

namespace engine {

namespace {
// Slack for rounding in the summed frame times: a 0.5 s fade whose elapsed time adds up to
// 0.4999999 still ends on that step instead of one later.
constexpr double kTimeEpsilon = 1e-6;
Director* g_director = nullptr;

void recorderTime(uint64_t& frame, double& time) {
    if (g_director) {
        frame = g_director->getTotalFrames();
        time = g_director->getVirtualTime();
    }
}
}  // namespace

Director* Director::getInstance() {
    // Never destroyed: nodes released by other statics at exit still find it.
    if (!g_director) g_director = new Director();
    return g_director;
}

Director* Director::getInstanceIfExists() { return g_director; }

Director::Director()
    : scheduler_(new Scheduler()), actionManager_(new ActionManager()), eventDispatcher_(new EventDispatcher()),
      textureCache_(new TextureCache()) {
    Recorder::setTimeSource(&recorderTime);
}

void Director::setOpenGLView(GLView* view) { glView_ = view; }

Size Director::getWinSize() const { return glView_ ? glView_->getWinSize() : Size(320, 480); }

Size Director::getVisibleSize() const { return getWinSize(); }

Vec2 Director::getVisibleOrigin() const { return Vec2::ZERO; }

// ------------------------------------------------------------------ scene stack

bool Director::inStack(const Scene* scene) const {
    return std::any_of(stack_.begin(), stack_.end(), [scene](const RefPtr<Scene>& s) { return s.get() == scene; });
}

void Director::dropIfUnused(Scene* scene) {
    // A scene that still runs is left alone here even when it has left the stack; startSwitch() or
    // finishTransition() cleans it up after its onExit(). What gets past both tests is a scene
    // replaced or popped while it was not on show.
    if (!scene || scene == running_.get() || inStack(scene)) return;
    if (transition_ && (scene == transition_->getOutScene() || scene == transition_->getInScene())) return;
    scene->cleanup();
}

void Director::runWithScene(Scene* scene) {
    if (!stack_.empty()) {
        logLine("Director::runWithScene() Error: a scene is already running; replacing it");
        replaceScene(scene);
        return;
    }
    pushScene(scene);
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        logLine("Director::replaceScene() Error: the scene is null");
        return;
    }
    if (stack_.empty()) {
        stack_.emplace_back(scene);
        return;
    }
    // Keeps the scene alive while its slot is overwritten. Replacing a scene by itself does no
    // cleanup, since inStack() still finds it.
    RefPtr<Scene> old = stack_.back();
    stack_.back() = scene;
    dropIfUnused(old.get());
}

void Director::pushScene(Scene* scene) {
    if (!scene) {
        logLine("Director::pushScene() Error: the scene is null");
        return;
    }
    stack_.emplace_back(scene);
}

void Director::popScene() {
    if (stack_.empty()) return;
    RefPtr<Scene> old = stack_.back();
    stack_.pop_back();
    dropIfUnused(old.get());
}

void Director::popToRootScene() {
    while (stack_.size() > 1) popScene();
}

bool Director::isSceneChangePending() const {
    if (transition_) return true;
    Scene* top = stack_.empty() ? nullptr : stack_.back().get();
    return top != running_.get();
}

// ------------------------------------------------------------------ loop

void Director::step(float dt) {
    if (!animating_) return;
    virtualTime_ += dt;
    ++totalFrames_;
    Clock::get().onFrame(dt);
    if (!paused_) scheduler_->update(dt);
    if (!paused_) actionManager_->update(dt);
    TaskQueue::drain();
    // A copy, so a pump may add or remove pumps while this loop runs; one removed by an earlier
    // pump still runs in this step, and one added waits for the next.
    const auto pumps = pumps_;
    for (const PumpEntry& p : pumps) {
        if (p.pump) p.pump();
    }
    switchScenes();
    if (transition_) {
        if (Scene* out = transition_->getOutScene()) out->visit();
        transition_->getInScene()->visit();
        transition_->getOverlay()->visit();
    } else if (running_) {
        running_->visit();
    }
    KeyValueStore::getInstance()->endFrame(virtualTime_);
    AutoreleasePool::current().drain();
}

void Director::pause() {
    paused_ = true;
    KeyValueStore::getInstance()->flush();
}

void Director::mainLoop() {
    const int64_t now = Clock::get().monotonicMillis();
    // The first call has no earlier reading and uses the nominal interval; after that, readings of
    // 1000 and 1016 give 0.016.
    double dt = lastLoopMillis_ < 0 ? animationInterval_ : static_cast<double>(now - lastLoopMillis_) / 1000.0;
    lastLoopMillis_ = now;
    step(static_cast<float>(dt));
}

int Director::addPump(Pump pump) {
    const int id = nextPumpId_++;
    pumps_.push_back({id, std::move(pump)});
    return id;
}

void Director::removePump(int id) {
    pumps_.erase(std::remove_if(pumps_.begin(), pumps_.end(), [id](const PumpEntry& p) { return p.id == id; }),
                 pumps_.end());
}

// ------------------------------------------------------------------ scene switch

void Director::switchScenes() {
    if (transition_) {
        const double elapsed = virtualTime_ - transitionStart_;
        transition_->advance(elapsed);
        if (elapsed >= transition_->getDuration() - kTimeEpsilon) finishTransition();
        return;  // whatever was requested meanwhile is switched to at the next step
    }
    Scene* top = stack_.empty() ? nullptr : stack_.back().get();
    if (top == running_.get()) return;
    startSwitch(running_.get(), top);
}

void Director::startSwitch(Scene* from, Scene* to) {
    // Callbacks below may change the stack; these references keep both scenes alive until the
    // switch is through.
    RefPtr<Scene> keepFrom(from);
    RefPtr<Scene> keepTo(to);
    ++sceneSwitches_;
    if (auto* fade = dynamic_cast<FadeTransition*>(to)) {
        if (from) from->onExitTransitionDidStart();
        fade->begin(from);
        transition_ = fade;
        transitionStart_ = virtualTime_;
        running_ = fade;
        // transition_ is already set, so no new touch can begin, and the out-scene has not had
        // onExit() yet, so its listeners can still receive the cancel.
        eventDispatcher_->cancelAllTouches();
        fade->onEnter();
        fade->getInScene()->onEnter();
        return;
    }
    if (from) {
        from->onExitTransitionDidStart();
        from->onExit();
        // A scene covered by pushScene() is still in the stack and is only exited, ready to
        // return; one popped or replaced ends here.
        if (!inStack(from)) from->cleanup();
    }
    running_ = to;
    if (to) {
        to->onEnter();
        to->onEnterTransitionDidFinish();
    }
}

void Director::finishTransition() {
    // transition_ is a raw pointer and running_ may be the last owner of the fade, so this
    // reference must outlive the assignment to running_ below.
    RefPtr<FadeTransition> fade(transition_);
    RefPtr<Scene> out(fade->getOutScene());
    if (out) {
        out->onExit();
        if (!inStack(out.get())) out->cleanup();
    }
    RefPtr<Scene> in = fade->end();
    // The fade's slot takes the in-scene, so the next switchScenes() finds top and running_ equal
    // and does not enter it again. If the fade was popped meanwhile, no slot matches and the next
    // step switches on to the new top.
    for (auto& s : stack_) {
        if (s.get() == fade.get()) s = in;
    }
    transition_ = nullptr;
    running_ = in;
    fade->onExit();
    fade->cleanup();
    in->onEnterTransitionDidFinish();
}

void Director::reset() {
    if (transition_) {
        if (Scene* out = transition_->getOutScene()) {
            if (out->isRunning()) out->onExit();
            out->cleanup();
        }
        Scene* in = transition_->getInScene();
        if (in->isRunning()) in->onExit();
        in->cleanup();
        transition_->end();
        transition_ = nullptr;
    }
    if (running_) {
        if (running_->isRunning()) running_->onExit();
        running_->cleanup();
    }
    running_.reset();
    for (auto& s : stack_) s->cleanup();
    stack_.clear();
    // These follow the scenes, so that whatever the exit and cleanup callbacks leave in the
    // managers is cleared as well.
    scheduler_->reset();
    actionManager_->reset();
    eventDispatcher_->reset();
    SpriteFrameCache::getInstance()->reset();
    BMFont::purgeCache();
    ParticleNode::purgeCache();
    textureCache_->reset();
    Assets::setMissingAssetPolicy(Assets::Fail);
    pumps_.clear();
    totalFrames_ = 0;
    virtualTime_ = 0;
    paused_ = false;
    animating_ = true;
    lastLoopMillis_ = -1;
    glView_.reset();
    contentScaleFactor_ = 1.0f;
    animationInterval_ = 1.0 / 60.0;
}

}  // namespace engine
