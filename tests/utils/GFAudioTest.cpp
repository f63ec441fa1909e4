/*
 * Checks which engine calls GFAudio makes, by reading them back from the engine's Recorder. ops()
 * turns the recorded audio calls into short strings in call order, and the tests compare that list
 * with the expected one. The sound and music switches in Settings decide which calls get through,
 * so the first test sets them before each round.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../app/ShellFixture.h"
#include "Settings.h"
#include "engine/base/Recorder.h"
#include "utils/GFAudio.h"

namespace {

class GFAudioTest : public ShellFixture {
protected:
    GFAudioTest() { useSampleAsset("settings.json"); }

    static std::vector<std::string> ops() {
        std::vector<std::string> out;
        // A call without arguments still gets the separating space, hence "pauseBackgroundMusic "
        // in the expected list.
        for (const auto& call : engine::Recorder::get().calls("audio"))
            out.push_back(call.op + " " + (call.args.empty() ? "" : call.args[0].asString()));
        return out;
    }
};

}  // namespace

TEST_F(GFAudioTest, SwitchesDecideWhatPlays) {
    // The stop call is expected in every row, even with music off; play, pause and resume need the
    // music switch.
    const struct {
        bool sound;
        bool music;
        std::vector<std::string> expect;
    } cases[] = {
        {false, false, {"stopBackgroundMusic false"}},
        {true, false, {"playEffect a.mp3", "stopBackgroundMusic false"}},
        {false,
         true,
         {"playBackgroundMusic m.mp3", "pauseBackgroundMusic ", "resumeBackgroundMusic ",
          "stopBackgroundMusic false"}},
    };
    Settings* settings = Settings::getInstance();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.sound) + std::to_string(c.music));
        settings->setSoundEnabled(c.sound);
        settings->setMusicEnabled(c.music);
        engine::Recorder::get().clear();

        GFAudio::playSound("a.mp3", false);
        GFAudio::playBackgroundMuisc("m.mp3", true);
        GFAudio::pauseBackgroundMusic();
        GFAudio::resumeBackgroundMusic();
        GFAudio::stopBackgroundMusic();

        EXPECT_EQ(ops(), c.expect);
    }
    settings->setSoundEnabled(true);
    GFAudio::playSound("b.mp3", true);
    // The last row had sound off and recorded no playEffect, so exactly one is found although the
    // recorder was not cleared.
    const auto played = engine::Recorder::get().calls("audio", "playEffect");
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].args[1], engine::Value(true));
    EXPECT_EQ(played[0].args[2].asFloat(), 1.0f);  // pitch
    EXPECT_EQ(played[0].args[3].asFloat(), 0.0f);  // pan
    EXPECT_EQ(played[0].args[4].asFloat(), 1.0f);  // gain
}

// Preloading a listed file again makes no engine call, while unloading an unlisted one still does.
// Once a.mp3 is gone, b.mp3 and c.mp3 remain for unloadAllSound, in that order.
TEST_F(GFAudioTest, PreloadedEffectsAreListedOnceAndUnloaded) {
    GFAudio::preloadSound("a.mp3");
    GFAudio::preloadSound("b.mp3");
    GFAudio::preloadSound("a.mp3");
    EXPECT_EQ(GFAudio::preloadedSounds(), (std::vector<std::string>{"a.mp3", "b.mp3"}));
    GFAudio::unloadSound("a.mp3");
    GFAudio::unloadSound("a.mp3");
    GFAudio::preloadSound("c.mp3");
    GFAudio::unloadAllSound();
    EXPECT_TRUE(GFAudio::preloadedSounds().empty());
    EXPECT_EQ(ops(),
              (std::vector<std::string>{"preloadEffect a.mp3", "preloadEffect b.mp3", "unloadEffect a.mp3",
                                        "unloadEffect a.mp3", "preloadEffect c.mp3", "unloadEffect b.mp3",
                                        "unloadEffect c.mp3"}));
}
