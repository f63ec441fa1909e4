#pragma once
#include <string>
#include <vector>

// The one doorway to sound. Effects play only while the sound switch is on, music starts, pauses and
// resumes only while the music switch is on (turning it off does not stop what already plays). It
// remembers the effects it preloaded, in order and once each, so a screen can unload them again.
class GFAudio {
public:
    static void playSound(const std::string& file, bool loop = false);
    static void stopAllSound();
    static void preloadSound(const std::string& file);
    // Unloads in every case; forgets the first equal name.
    static void unloadSound(const std::string& file);
    static void unloadAllSound();

    static void playBackgroundMuisc(const std::string& file, bool loop);
    // Whatever the switch says; the music's data is kept.
    static void stopBackgroundMusic();
    static void pauseBackgroundMusic();
    static void resumeBackgroundMusic();

    static const std::vector<std::string>& preloadedSounds();
};
