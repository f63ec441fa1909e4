#pragma once
#include <rapidjson/document.h>

#include <cstdint>
#include <memory>
#include <string>

#include "data/PetMember.h"
#include "engine/base/Value.h"

// A leader pet with its record version and the friend it belongs to. The singleton is the player's
// own leader, kept in "petleader.json"; other instances carry friends' and opponents' leaders and the
// borrowed friend pet of the next stage.
class PetLeader {
public:
    static constexpr const char* kOwnFile = "petleader.json";
    static constexpr const char* kEventChanged = "PET_LEADER_CHANGED";
    static constexpr int32_t kNewVersion = 8;

    // The player's own leader; the first call loads it.
    static PetLeader* Instance();
    // Between runs only, while nothing holds the pointer: the next Instance() reads the file again.
    static void resetInstance();
    static std::shared_ptr<PetLeader> Create();
    static std::shared_ptr<PetLeader> Create(const engine::ValueVector& values);
    static std::shared_ptr<PetLeader> Create(const rapidjson::Value& entries);

    // Not own, no file, an empty pet.
    PetLeader();

    std::shared_ptr<PetMember> GetLeader() const { return leader_; }
    std::shared_ptr<std::string> GetFriendFacebookID() const { return friendFacebookID_; }
    // Not saved.
    void SetFriendFacebookID(const std::string& id) { friendFacebookID_ = std::make_shared<std::string>(id); }
    // Whether the pet is a copy of the leader as an owned pet; a pet that is no owned pet (released,
    // fresh, or a friend's) never is, even of the leader's kind.
    bool IsLeader(const PetMember& pet) const;
    // The own leader posts PET_LEADER_CHANGED afterwards (after saving, when asked to save).
    void SetLeader(std::shared_ptr<PetMember> pet, bool save);
    void SetLeader(PetMember pet, bool save);
    int32_t getPetVersion() const { return PetVersion; }
    bool isOwn() const { return own_; }

    // Own leader only.
    bool saveJson();
    bool saveJsonWithFilename(const std::string& name);
    void loadJson();
    // Own leader only: the leader becomes the team pet of the same kind, when there is one.
    bool synWithPetBox();
    // In place: holders of the old pet keep theirs.
    void resetData();
    // The own leader starts again from the writable folder's file (written when missing), in this
    // same object.
    void reset();

    // Empty when the leader pet is not valid.
    engine::ValueVector getValueVector() const;
    void restoreFromValueVector(const engine::ValueVector& values);
    void restoreFromJsonValue(const rapidjson::Value& entries);

private:
    // The leader record of the files.
    rapidjson::Document getJsonDocument() const;
    // A pet from a JSON record: a fresh pet of the kind with the saved keys, migrated.
    static std::shared_ptr<PetMember> petFromRecord(const rapidjson::Value& record);

    std::string fileName_;
    int32_t PetVersion = kNewVersion;
    std::shared_ptr<PetMember> leader_;
    std::shared_ptr<std::string> friendFacebookID_;
    bool own_ = false;
};
