#pragma once
#include <mutex>
#include <string>

#include "engine/base/Value.h"

// The player's Facebook identity, kept in "id.json": the user id that keys the player in the cloud,
// the names shown to friends, the e-mail shown in the settings menu, and the gender. The id and the
// e-mail are personal data: they are never written to a log.
class FBInfo {
public:
    enum class Gender { Undefined = 0, Unknown = 1, Male = 2, Female = 3 };

    static constexpr const char* kFile = "id.json";

    // Created on first use, which loads the file; lives for the whole run. Null only when the
    // allocation fails.
    static FBInfo* Instance();
    // The next Instance() reads the file again.
    static void resetInstance();
    // "male", "female", "unknow"; anything else is undefined (the login reply's "fbGender").
    static Gender genderFromText(const std::string& text);
    // Lets the settings load or clear the identity to match their login flag. Start-up installs it
    // before anything reads the settings.
    static void connectToSettings();

    // Reads the file, its default copied first when missing.
    void loadFacebookInfo();
    void saveFacebookInfo();
    // After a login: all five, saved at once.
    void setFBInfo(const std::string& id, const std::string& name, const std::string& firstName,
                   const std::string& email, Gender gender);
    // Empties the id, the names and the e-mail, sets the gender to unknown, and saves.
    void disconnectFB();
    // Back to the title screen from wherever the player is: every sound stops, the pushed scenes
    // go, menuState becomes MenuState::kWorldMap and the title comes in through a 0.6 s fade through black.
    static void goBackLoginPage();

    std::string getId() const;
    // The id as a string value, for the cloud.
    engine::Value getUserIDValue() const { return engine::Value(getId()); }
    // The settings' login flag.
    static bool getIsFBConnect();
    std::string getName() const;
    std::string getFirstName() const;
    // Empty when not connected.
    std::string getEmail() const;
    Gender getGender() const;

private:
    FBInfo();

    std::string firstName_;
    std::string id_;
    std::string name_;
    std::string email_;
    Gender gender_ = Gender::Undefined;
    mutable std::mutex mutex_;
};
