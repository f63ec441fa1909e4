#pragma once
#include <functional>

#include "engine/base/Value.h"

// The player's seven switches, kept in "settings.json" and saved in full after every change.
class Settings {
public:
    static Settings* getInstance();
    // The next getInstance() reads the file again.
    static void resetInstance();

    bool isMusicEnabled() const { return music_; }
    bool isSoundEnabled() const { return sound_; }
    bool isFBConnected() const { return fbConnected_; }
    bool getFBConnect() const { return fbConnected_; }
    bool isFirstTimeTutorial() const { return firstTimeTutorial_; }
    bool isDuskfangFree() const { return duskfangFree_; }
    // A debug switch can force it true.
    bool isStarterPicked() const;

    // Reads the file (its default copied first when missing), then loads or clears the Facebook
    // identity to match the login flag.
    void loadJson();
    void saveJson();

    void setMusicEnabled(bool on);
    void setSoundEnabled(bool on);
    void disableFirstTimeTutorial();
    void setDuskfangFree(bool on);
    void setStarterPickerd();
    // After a login: the login flag set and saved, so that no later reload clears the identity.
    void connectFB();
    // A login that did not complete: the login flag off and the identity forgotten, nothing else.
    void cancelConnectFB();
    // The settings part of clearing the game data: logged out, starter, first-time tutorial and
    // villain flags off; music, sound and notifications stay.
    void disconnectFB();

    // [{"Music", "Sound", "FBConnect", "Notifications", "StarterPicked", "FirstTimeTutorial",
    // "DuskfangFree"}] as 1 or 0, for the cloud.
    engine::ValueVector getValueVector() const;
    // Cloud data: sets every flag but "FBConnect" (a restore happens while logged in, so that one
    // becomes true) and saves. An empty vector or a first element that is no map changes nothing;
    // a missing or mistyped key keeps the flag. Each refusal is logged.
    bool restoreFromValueVector(const engine::ValueVector& vector);

    // The Facebook identity (its loadFacebookInfo and disconnectFB), told of the login flag at each
    // load and logout. Installed by wireGameHooks(); until then nothing is told and the first use logs
    // an error.
    struct FacebookIdentity {
        std::function<void()> load;
        std::function<void()> disconnect;
        explicit operator bool() const { return load && disconnect; }
    };
    static void setFacebookIdentity(FacebookIdentity identity);

private:
    Settings();
    void clearFacebookIdentity();

    bool music_ = true;
    bool sound_ = true;
    bool fbConnected_ = false;
    bool notifications_ = true;
    bool firstTimeTutorial_ = true;
    bool duskfangFree_ = true;
    bool starterPicked_ = true;
};
