#pragma once
#include <memory>
#include <set>
#include <string>

namespace engine {

// Sound output. It applies no settings of its own: the game decides what to play.
class AudioEngine {
public:
    virtual ~AudioEngine() = default;

    // Ids start at 1 and grow. A file that was never preloaded, or cannot be found, still plays
    // (or is recorded) and still gets an id.
    virtual unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1, float pan = 0,
                                float gain = 1) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void preloadEffect(const std::string& file) = 0;
    // Unloading an unknown effect does nothing.
    virtual void unloadEffect(const std::string& file) = 0;

    virtual void playBackgroundMusic(const std::string& file, bool loop) = 0;
    virtual void stopBackgroundMusic(bool releaseData = false) = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    // True between play and stop, except while paused.
    virtual bool isBackgroundMusicPlaying() const = 0;

    static AudioEngine& get();
    // Null restores a fresh recording engine.
    static void install(std::unique_ptr<AudioEngine> engine);
    static void reset() { install(nullptr); }
};

// The default: records every call (facility "audio") and keeps the state the calls imply.
class RecordingAudioEngine : public AudioEngine {
public:
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1, float pan = 0,
                        float gain = 1) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void preloadEffect(const std::string& file) override;
    void unloadEffect(const std::string& file) override;

    void playBackgroundMusic(const std::string& file, bool loop) override;
    void stopBackgroundMusic(bool releaseData = false) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override { return musicStarted_ && !musicPaused_; }

    const std::set<std::string>& preloadedEffects() const { return preloaded_; }
    bool isPreloaded(const std::string& file) const { return preloaded_.count(file) > 0; }
    // The music last played and not stopped since; "" otherwise.
    const std::string& currentMusic() const { return music_; }
    bool isBackgroundMusicPaused() const { return musicStarted_ && musicPaused_; }

private:
    unsigned nextId_ = 1;
    std::set<std::string> preloaded_;
    std::string music_;
    bool musicStarted_ = false;
    bool musicPaused_ = false;
};

}  // namespace engine
