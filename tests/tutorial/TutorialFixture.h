#pragma once
#include <map>
#include <string>
#include <vector>

#include "Cheat.h"
#include "engine/base/Recorder.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteFrameCache.h"
#include "testing/EngineTest.h"
#include "testing/TouchInjector.h"
#include "tutorial/Tutorial.h"
#include "tutorial/TutorialConfig.h"
#include "tutorial/TutorialDelegate.h"
#include "utils/GFAudio.h"
#include "utils/LangDict.h"

// A host screen as the runner sees it: frames from a table, input switched off while a step is
// shown and on again when it ends, every call written down in order.
class TestHost : public TutorialDelegate {
public:
    bool defer = false;
    bool inputEnabled = true;
    std::map<std::string, engine::Vec2> frames;
    std::vector<std::string> calls;
    std::vector<bool> endedInsideEnd;  // Tutorial::isEnded() as onTutorialEnd() saw it
    Tutorial* waiting = nullptr;       // the runner of a deferred step
    Tutorial* started = nullptr;

    bool onTutorialShouldDeferStart() override {
        calls.push_back("shouldDefer");
        return defer;
    }
    void onTutorialLoaded() override { calls.push_back("loaded"); }
    void onTutorialStart(Tutorial* tutorial) override {
        calls.push_back("start");
        started = tutorial;
        inputEnabled = false;
    }
    void onTutorialValidTouch() override { calls.push_back("valid"); }
    void onTutorialInvalidTouch() override { calls.push_back("invalid"); }
    void onTutorialEnd() override {
        calls.push_back("end");
        endedInsideEnd.push_back(started != nullptr && started->isEnded());
        inputEnabled = true;
    }
    void onTutorialEndAndFinishSetupNext() override { calls.push_back("endAndSetupNext"); }
    engine::Vec2 getReferenceFramePosition(std::string frame) override {
        const auto it = frames.find(frame);
        return it != frames.end() ? it->second : engine::Vec2::ZERO;
    }
    void onTutorialShouldStart(Tutorial* tutorial) override {
        calls.push_back("shouldStart");
        waiting = tutorial;
    }

    size_t count(const std::string& call) const {
        size_t n = 0;
        for (const auto& c : calls)
            n += c == call ? 1 : 0;
        return n;
    }
};

// The built asset folder searched as the game searches it (writable folder first, so a test can lay
// its own "Tutorial/tutorial.json" over the sample), hd art at content scale 2, the texts loaded and
// a running 320 x 480 scene.
class TutorialFixture : public engine::testing::EngineTest {
protected:
    static constexpr const char* kTutorialEnded = "EVENT_TUTORIAL_ENDED";

    TutorialFixture() : touches(&stepper()) {
        engine::FileUtils* files = engine::FileUtils::getInstance();
        files->setDefaultResourceRootPath(GF_BUILT_ASSETS_DIR);
        files->setSearchPaths({"hd", "sound/sfx", writablePath(), "databases", "FontsTT"});
        engine::Director::getInstance()->setContentScaleFactor(2);
        for (const char* atlas : {"popup.plist", "dialogue.plist", "gems.plist"})
            engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(atlas);
        LangDict::Instance()->loadJson();
        // The preloaded-sound list outlives a test; a view of an earlier test may have left its sound.
        GFAudio::unloadAllSound();
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        step();
        engine::Recorder::get().clear();
    }
    ~TutorialFixture() override {
#ifdef GF_DEBUG_TOOLS
        Cheat::Instance()->reset();
#endif
    }

    static void post(const std::string& name) {
        engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(name);
    }
    // Counts the posts of an event from now on.
    void countPosts(const std::string& name, int* n) {
        engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
            name, [n](engine::CustomEvent*) { ++*n; });
    }
    void tap(const engine::Vec2& p = engine::Vec2(160, 300)) {
        touches.tap(p);
    }

    engine::Scene* scene = nullptr;
    engine::testing::TouchInjector touches;
};

// A one-page step of the dialogue kind.
inline TutorialConfig::Sequence makeStep(const std::string& start, const std::string& end,
                                         std::vector<std::vector<std::string>> pages = {{"Hi."}}) {
    TutorialConfig::Sequence step;
    step.Name = start + "->" + end;
    step.StartEvent = start;
    step.EndEvent = end;
    step.TextSequence = std::move(pages);
    return step;
}

inline TutorialConfig makeConfig(std::vector<TutorialConfig::Sequence> steps, bool popup = false) {
    TutorialConfig config;
    config.Stage = 1;
    config.popupStyle = popup;
    config.sequenceArr = std::move(steps);
    return config;
}
