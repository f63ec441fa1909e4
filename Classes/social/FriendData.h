#pragma once
#include <memory>
#include <string>

#include "social/PlayerStatus.h"

// One friend: the cloud snapshot, the first name and a flag (the friend-pet picker marks its
// built-in friends with it). Also the borrowed friend pet of the next stage, kept in
// "friendpetleader.json".
class FriendData {
public:
    static constexpr const char* kFriendPetLeaderFile = "friendpetleader.json";

    // A record with a fresh, empty snapshot and an empty first name.
    FriendData();
    // A shared record after setUp().
    static std::shared_ptr<FriendData> Create();

    // A new empty first name, the flag cleared; true.
    bool setUp();

    // Writes the snapshot's leader as the borrowed pet. The lender is the snapshot's user id (the
    // friend list's id, never the id inside the friend's own leader record).
    bool saveFriendPetLeaderJson() const;
    // Reads the borrowed pet back when the file exists in the writable folder (a missing file leaves
    // the record as it is): the lender's id, then the leader. A pet that lies outside the pet tables
    // counts as no pet.
    void loadFromFriendPetLeaderJson();

    // Another player's pet as the game may use it: a kind of the table, card level 1..3, and card
    // adds no larger than the levels could have brought (ratios are clamped when a record is read).
    static bool isUsablePet(const PetMember& pet);

    std::shared_ptr<PlayerStatus> getPlayerStatus() const { return status_; }
    void setPlayerStatus(std::shared_ptr<PlayerStatus> status) {
        if (status)
            status_ = std::move(status);
    }
    std::shared_ptr<std::string> getFirstName() const { return firstName_; }
    void setFirstName(const std::string& name) { firstName_ = std::make_shared<std::string>(name); }
    // The snapshot leader's pet when it is usable; never null (an empty pet otherwise).
    std::shared_ptr<PetMember> getLeaderPet() const;
    bool getFlag() const { return flag_; }
    void setFlag(bool flag) { flag_ = flag; }

private:
    std::shared_ptr<PlayerStatus> status_;
    std::shared_ptr<std::string> firstName_;
    bool flag_ = false;
};
