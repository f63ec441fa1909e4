#include "testing/ResetEngine.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "engine/base/Recorder.h"
#include "engine/base/TaskQueue.h"
#include "engine/bridge/JavaBridge.h"
#include "engine/bridge/LocalNotifications.h"
#include "engine/director/Director.h"
#include "engine/network/HttpClient.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/GLView.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/skeleton/SkeletonNode.h"

namespace engine::testing {

namespace {

std::function<void()>& resetHook() {
    static std::function<void()> hook;
    return hook;
}

}  // namespace

void setResetHook(std::function<void()> hook) {
    resetHook() = std::move(hook);
}

void resetEngine() {
    // Scenes first: their exit and clean-up hooks may still reach the other singletons.
    Director::getInstance()->reset();
    AutoreleasePool::current().drain();
    if (resetHook()) {
        resetHook()();
        AutoreleasePool::current().drain();
    }

    JavaBridge::getInstance()->reset();
    // A fake HTTP client that goes fails what it holds through the task queue, cleared below.
    HttpClient::install(nullptr);
    AudioEngine::reset();
    LocalNotifications::reset();
    RandomDevice::install(nullptr);
    Clock::install(nullptr);
    GLView::resetGLContextAttrs();

    FileUtils::getInstance()->reset();
    KeyValueStore* store = KeyValueStore::getInstance();
    store->reset();
    store->useInMemory();

    Random::reset();
    TaskQueue::clear();
    AutoreleasePool::current().drain();
    SkeletonNode::resetDefaults();
    Recorder::get().clear();
}

}  // namespace engine::testing
