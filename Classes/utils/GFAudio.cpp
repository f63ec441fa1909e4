/*
 * Passes sound and music requests to the audio engine, asking Settings first where a switch
 * applies. Preloading also records the name in one shared list, which the unload calls shorten.
 * Names are compared as written, so two spellings of one path count as two sounds.
 */
#include "utils/GFAudio.h"

#include <algorithm>

#include "Settings.h"
#include "engine/audio/AudioEngine.h"

namespace {

std::vector<std::string>& preloaded() {
    // Built at the first call, so it is ready even for a call made during static initialisation.
    static std::vector<std::string> names;
    return names;
}

engine::AudioEngine& audio() {
    return engine::AudioEngine::get();
}

bool musicOn() {
    return Settings::getInstance()->isMusicEnabled();
}

}  // namespace

void GFAudio::playSound(const std::string& file, bool loop) {
    if (Settings::getInstance()->isSoundEnabled())
        audio().playEffect(file, loop, 1.0f, 0.0f, 1.0f);
}

void GFAudio::stopAllSound() {
    audio().stopAllEffects();
}

void GFAudio::preloadSound(const std::string& file) {
    auto& names = preloaded();
    if (std::find(names.begin(), names.end(), file) != names.end())
        return;
    names.push_back(file);
    audio().preloadEffect(file);
}

void GFAudio::unloadSound(const std::string& file) {
    audio().unloadEffect(file);
    auto& names = preloaded();
    const auto it = std::find(names.begin(), names.end(), file);
    if (it != names.end())
        names.erase(it);
}

void GFAudio::unloadAllSound() {
    auto& names = preloaded();
    for (const std::string& name : names)
        audio().unloadEffect(name);
    names.clear();
}

void GFAudio::playBackgroundMuisc(const std::string& file, bool loop) {
    if (musicOn())
        audio().playBackgroundMusic(file, loop);
}

void GFAudio::stopBackgroundMusic() {
    audio().stopBackgroundMusic(false);
}

void GFAudio::pauseBackgroundMusic() {
    if (musicOn())
        audio().pauseBackgroundMusic();
}

void GFAudio::resumeBackgroundMusic() {
    if (musicOn())
        audio().resumeBackgroundMusic();
}

const std::vector<std::string>& GFAudio::preloadedSounds() {
    // This is the live list: later preloads and unloads change it, so a loop over it must not call
    // them.
    return preloaded();
}
