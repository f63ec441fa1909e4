#pragma once
#include <string>

// The phone's Facebook session: logged in or not, kept in the simulated side's own folder so that a
// second run is still logged in. Every login on a desktop is the same sample person.
namespace javaside {

struct Identity {
    std::string id;
    std::string name;
    std::string firstName;
    std::string email;
    std::string gender;  // "male", "female" or "unknow"
};

class Account {
public:
    // The session file, e.g. "<folder>facebook.json".
    explicit Account(std::string file);

    static const Identity& sampleIdentity();

    bool isLoggedIn() const { return loggedIn_; }
    // The logged-in person's id; empty when logged out.
    std::string userId() const { return loggedIn_ ? sampleIdentity().id : std::string(); }
    void logIn();
    void logOut();

private:
    void save() const;

    std::string file_;
    bool loggedIn_ = false;
};

}  // namespace javaside
