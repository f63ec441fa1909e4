/*
 * Gives access to one replaceable audio engine and supplies a default that plays no sound but logs
 * its calls. get returns the installed engine, creating the recording one on demand. Calls on that
 * engine update a little state, such as the current music and the preloaded files, and pass their
 * arguments to the Recorder under "audio".
 */
#include "engine/audio/AudioEngine.h"

#include "engine/base/Recorder.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

// A function-local static is built on first use, so callers in other static initialisers find it
// ready.
std::unique_ptr<AudioEngine>& installed() {
    static std::unique_ptr<AudioEngine> engine;
    return engine;
}

bool resolves(const std::string& file) {
    return !FileUtils::getInstance()->fullPathForFilename(file).empty();
}

void record(const char* op, ValueVector args = {}) {
    Recorder::get().record("audio", op, std::move(args));
}

}  // namespace

AudioEngine& AudioEngine::get() {
    auto& engine = installed();
    if (!engine)
        engine = std::make_unique<RecordingAudioEngine>();
    return *engine;
}

// The previous engine is destroyed here, so a reference obtained from get must not be kept across
// this call. After installing null, the next get creates a new recording engine.
void AudioEngine::install(std::unique_ptr<AudioEngine> engine) {
    installed() = std::move(engine);
}

unsigned RecordingAudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan,
                                          float gain) {
    const unsigned id = nextId_++;
    // When the counter wraps past the largest unsigned value, 0 is skipped and numbering goes on
    // from 1.
    if (nextId_ == 0)
        nextId_ = 1;
    // An id is handed out even if the file cannot be found; the record carries that result as a
    // flag.
    record("playEffect", {Value(file), Value(loop), Value(pitch), Value(pan), Value(gain),
                          Value(resolves(file)), Value(id)});
    return id;
}

void RecordingAudioEngine::stopEffect(unsigned id) {
    record("stopEffect", {Value(id)});
}

void RecordingAudioEngine::stopAllEffects() {
    record("stopAllEffects");
}

void RecordingAudioEngine::preloadEffect(const std::string& file) {
    preloaded_.insert(file);
    record("preloadEffect", {Value(file), Value(resolves(file))});
}

void RecordingAudioEngine::unloadEffect(const std::string& file) {
    preloaded_.erase(file);
    record("unloadEffect", {Value(file)});
}

void RecordingAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    music_ = file;
    musicStarted_ = true;
    musicPaused_ = false;
    record("playBackgroundMusic", {Value(file), Value(loop), Value(resolves(file))});
}

void RecordingAudioEngine::stopBackgroundMusic(bool releaseData) {
    music_.clear();
    musicStarted_ = false;
    musicPaused_ = false;
    record("stopBackgroundMusic", {Value(releaseData)});
}

void RecordingAudioEngine::pauseBackgroundMusic() {
    // Pausing before any music has started is recorded but leaves the paused state unset.
    if (musicStarted_)
        musicPaused_ = true;
    record("pauseBackgroundMusic");
}

void RecordingAudioEngine::resumeBackgroundMusic() {
    musicPaused_ = false;
    record("resumeBackgroundMusic");
}

}  // namespace engine
