#pragma once
#include <memory>
#include <string>

#include "social/PlayerStatus.h"

// One friend as a plain value: a shared snapshot, a shared first name and a flag.
class FriendData {
public:
    static constexpr const char* kFriendPetLeaderFile = "friendpetleader.json";

    // An empty record with a fresh, empty snapshot.
    FriendData();

    // A new empty first name, the flag cleared; true.
    bool setUp();
    // The borrowed friend's leader from "friendpetleader.json" in the writable folder; a missing file
    // leaves the record as it is. The pet record is brought into range like every saved pet.
    void loadFromFriendPetLeaderJson();

    std::shared_ptr<PlayerStatus> getPlayerStatus() const { return status_; }
    std::shared_ptr<std::string> getFirstName() const { return firstName_; }
    // The snapshot leader's pet; never null (an empty pet when there is none).
    std::shared_ptr<PetMember> getLeaderPet() const;
    bool getFlag() const { return flag_; }
    void setFlag(bool flag) { flag_ = flag; }

private:
    std::shared_ptr<PlayerStatus> status_;
    std::shared_ptr<std::string> firstName_;
    bool flag_ = false;
};
