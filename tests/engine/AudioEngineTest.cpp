/*
 * Checks the recording audio engine, which plays no sound but keeps the state a caller can ask for
 * and writes each call to the Recorder. The tests act through the AudioEngine interface, then
 * compare both the returned state and the recorded arguments. The engine, the Recorder and
 * FileUtils are shared by the whole process, so the fixture puts them into a known state before
 * each test, with one real effect file to resolve.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Recorder.h"
#include "engine/platform/FileUtils.h"
#include "testing/TempDir.h"

using engine::AudioEngine;
using engine::Recorder;
using engine::RecordingAudioEngine;
using engine::Value;
using engine::ValueVector;

namespace {

class AudioEngineTest : public ::testing::Test {
protected:
    // Old state goes first, then the file is created, and only then is FileUtils pointed at the
    // temporary folder. "click.mp3" resolves through the search path, while other names do not.
    void SetUp() override {
        AudioEngine::reset();
        Recorder::get().clear();
        std::filesystem::create_directories(root.file("sound/sfx"));
        // The content does not matter, only that the file exists. The temporary stream closes at
        // the end of the statement, so the file is there for the first lookup.
        std::ofstream(root.file("sound/sfx/click.mp3")) << "x";
        auto* files = engine::FileUtils::getInstance();
        files->reset();
        files->setDefaultResourceRootPath(root.path());
        files->setSearchPaths({"sound/sfx"});
    }
    void TearDown() override {
        AudioEngine::reset();
        engine::FileUtils::getInstance()->reset();
    }
    // The cast is to a reference, so it throws if the current engine is not a recording one.
    RecordingAudioEngine& recorder() { return dynamic_cast<RecordingAudioEngine&>(AudioEngine::get()); }

    engine::testing::TempDir root;
};

}  // namespace

TEST_F(AudioEngineTest, EffectsGetIdsFromOneWhetherOrNotTheFileResolves) {
    AudioEngine& audio = AudioEngine::get();
    EXPECT_EQ(audio.playEffect("click.mp3"), 1u);
    // An unresolved name still gets the next id, so callers see the same numbering whether or not
    // the asset is present.
    EXPECT_EQ(audio.playEffect("missing.mp3", true, 1.5f, -0.5f, 0.25f), 2u);
    audio.stopEffect(2);
    audio.stopAllEffects();

    const auto plays = Recorder::get().calls("audio", "playEffect");
    ASSERT_EQ(plays.size(), 2u);
    // The caller's five arguments come first, with defaults filled in, followed by whether the
    // file resolved and the id that was returned.
    EXPECT_EQ(plays[0].args, (ValueVector{Value("click.mp3"), Value(false), Value(1.0f), Value(0.0f),
                                          Value(1.0f), Value(true), Value(1)}));
    EXPECT_EQ(plays[1].args, (ValueVector{Value("missing.mp3"), Value(true), Value(1.5f), Value(-0.5f),
                                          Value(0.25f), Value(false), Value(2)}));
    EXPECT_EQ(Recorder::get().calls("audio", "stopEffect")[0].args, ValueVector{Value(2)});
    EXPECT_EQ(Recorder::get().count("audio", "stopAllEffects"), 1u);

    // A fresh engine counts from 1 again.
    AudioEngine::install(nullptr);
    // Asks for the engine anew, since the reference taken at the top belongs to the engine that
    // has just been replaced.
    EXPECT_EQ(AudioEngine::get().playEffect("click.mp3"), 1u);
}

TEST_F(AudioEngineTest, PreloadedNamesAreKept) {
    AudioEngine& audio = AudioEngine::get();
    audio.preloadEffect("click.mp3");
    // The name is kept although no file resolves; the recorded call carries false for that.
    audio.preloadEffect("missing.mp3");
    audio.unloadEffect("click.mp3");
    audio.unloadEffect("never.mp3");  // unknown: nothing changes
    EXPECT_EQ(recorder().preloadedEffects(), (std::set<std::string>{"missing.mp3"}));
    EXPECT_TRUE(recorder().isPreloaded("missing.mp3"));
    EXPECT_EQ(Recorder::get().calls("audio", "preloadEffect")[1].args,
              (ValueVector{Value("missing.mp3"), Value(false)}));
    // Both unload calls are recorded, even the one for a name that was never preloaded. The record
    // shows what was asked, not what changed.
    EXPECT_EQ(Recorder::get().count("audio", "unloadEffect"), 2u);
}

TEST_F(AudioEngineTest, MusicPlaysBetweenPlayAndStopExceptWhilePaused) {
    AudioEngine& audio = AudioEngine::get();
    struct Step {
        void (*call)(AudioEngine&);
        bool playing;
    };
    // The rows form one continuous run on the same engine, so each depends on those before it.
    // Starting new music while paused plays at once, and a resume after a stop brings nothing
    // back.
    const Step steps[] = {
        {[](AudioEngine& a) { a.pauseBackgroundMusic(); }, false},
        {[](AudioEngine& a) { a.resumeBackgroundMusic(); }, false},  // nothing was playing
        {[](AudioEngine& a) { a.playBackgroundMusic("BG01.mp3", true); }, true},
        {[](AudioEngine& a) { a.pauseBackgroundMusic(); }, false},
        {[](AudioEngine& a) { a.resumeBackgroundMusic(); }, true},
        {[](AudioEngine& a) { a.pauseBackgroundMusic(); }, false},
        {[](AudioEngine& a) { a.playBackgroundMusic("BG02.mp3", true); }, true},
        {[](AudioEngine& a) { a.stopBackgroundMusic(true); }, false},
        {[](AudioEngine& a) { a.resumeBackgroundMusic(); }, false},
    };
    int i = 0;
    for (const auto& s : steps) {
        s.call(audio);
        EXPECT_EQ(audio.isBackgroundMusicPlaying(), s.playing) << "step " << i++;
    }
    EXPECT_EQ(recorder().currentMusic(), "");
    // Includes the very first pause, which had no music to act on.
    EXPECT_EQ(Recorder::get().count("audio", "pauseBackgroundMusic"), 3u);
    // The last value says that the file did not resolve. The music still counted as playing.
    EXPECT_EQ(Recorder::get().calls("audio", "playBackgroundMusic")[1].args,
              (ValueVector{Value("BG02.mp3"), Value(true), Value(false)}));
    EXPECT_EQ(Recorder::get().calls("audio", "stopBackgroundMusic")[0].args, ValueVector{Value(true)});
}

TEST_F(AudioEngineTest, AnInstalledEngineReplacesTheRecorder) {
    // Overrides a single method and does not call the base, so nothing is recorded for it. That is
    // how the test tells it from the default engine.
    struct Silent : RecordingAudioEngine {
        unsigned playEffect(const std::string&, bool, float, float, float) override { return 99; }
    };
    // Ownership passes to AudioEngine. TearDown() resets it, so later tests do not meet this
    // engine.
    AudioEngine::install(std::make_unique<Silent>());
    EXPECT_EQ(AudioEngine::get().playEffect("click.mp3"), 99u);
    EXPECT_EQ(Recorder::get().count("audio", "playEffect"), 0u);
}
