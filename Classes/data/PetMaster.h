#pragma once
#include <rapidjson/document.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "data/PetMasterMember.h"
#include "data/PetMember.h"
#include "engine/base/Value.h"

// The pet-kind table "master.json": lookups by id, the evolution chains, evolution prices, and the
// factory of fresh pets and of pets rebuilt from saved records.
class PetMaster {
public:
    using PetList = std::vector<std::shared_ptr<PetMember>>;

    static PetMaster* Instance();
    // Tests: the next Instance() reads the table again.
    static void resetInstance();

    size_t Size() const { return kinds_.size(); }
    // Whether "master.json" was read whole: decrypted cleanly, parsed, with an "entry" list. Owned
    // pets are not saved over from a table that was not.
    bool isLoaded() const { return loaded_; }
    std::map<uint16_t, PetMasterMember> get() const { return kinds_; }

    // A kind this build's table has (the id rule alone lets through kinds the table lacks).
    bool isKnownKind(int id) const;
    // The default record for an id below 800 or not in the table.
    PetMasterMember getPetMasterMemberById(unsigned short id) const;
    std::shared_ptr<PetMasterMember> getPetMasterMemberPtrById(unsigned short id) const;
    std::shared_ptr<const PetMasterMember> getConstPetMasterMemberById(unsigned short id) const;

    // A fresh pet of the kind: drawn ratios, card level 1, its trait, battle values set. An empty pet
    // for 0 or an unknown id.
    PetMember getPetById(unsigned short id) const;
    // The same without the battle values.
    std::shared_ptr<PetMember> getPetPtrById(unsigned short id) const;
    std::shared_ptr<PetMember> getNextStagePetByInstance(std::shared_ptr<const PetMember> pet) const;
    std::shared_ptr<PetMember> getPreviousStagePetByInstance(std::shared_ptr<const PetMember> pet) const;

    // Stage of the kind counted along its chain; 0 for an invalid id.
    int getPetStageByPetId(int id) const;
    int getPrimaryStagePetId(int id) const;
    std::vector<int> getPetStageSeriesId(int id) const;
    // The 1-based stage of the kind's chain; 0 when the chain is shorter.
    int getSpecificSatgePetIdByPet(int id, int stage) const;

    // In beans.
    unsigned getStageUpPrice(const PetMember& pet) const;
    // The evolved pet, keeping the old one's place and personal values. A last-stage pet comes back
    // unchanged.
    PetMember getStageUpPet(const PetMember& pet) const;
    // Whether the pet's kind names a next stage that the kind table has.
    bool hasNextStage(const PetMember& pet) const;

    // ---- pets rebuilt from saved records
    // A record of a kind the table does not know gives an empty pet that keeps the record as read.
    // One JSON record: a fresh pet with the saved keys; no migration, no battle reset.
    PetMember getPetMember(const rapidjson::Value& record) const;
    std::shared_ptr<PetMember> getPetMemberPtr(const rapidjson::Value& record) const;
    // One value map (the cloud's form): the same.
    PetMember getPetMember(const engine::ValueMap& map) const;
    // A JSON array of records: saved keys, migration and battle reset.
    std::shared_ptr<PetList> getPetMemberVectorPtr(const rapidjson::Value& array) const;
    // A value vector of maps: getPetMember(map) each.
    std::shared_ptr<PetList> getPetMemberVectorPtr(const engine::ValueVector& vector) const;
    // The same for an engine value holding the vector; empty for any other kind.
    std::shared_ptr<PetList> getPetMemberVectorPtr(const engine::Value& vector) const;

private:
    PetMaster();
    // The pet's kind id from a record; false when "ID" is missing, not a number or out of range.
    static bool readId(const rapidjson::Value& record, uint16_t& id);
    static bool readId(const engine::ValueMap& map, uint16_t& id);
    // A fresh pet of the kind before the battle values are set.
    PetMember freshPet(unsigned short id) const;

    std::map<uint16_t, PetMasterMember> kinds_;
    bool loaded_ = false;
};
