#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "data/PetMember.h"
#include "data/PetType.h"
#include "engine/base/Value.h"

// The player's owned pets: the box (in rows of five on screen), the pet team (six slots, slot =
// type - 1) and the stage team a running stage fights with. Every owned pet's position lives in its
// shared cell, renumbered after each change, so copies held elsewhere keep naming the same pet.
// Nothing here saves on its own: callers save after a change.
class PetBox {
public:
    using PetList = std::vector<std::shared_ptr<PetMember>>;

    static constexpr int kTeamSize = 6;
    static constexpr const char* kPetBoxFile = "petbox.json";
    static constexpr const char* kTeamFile = "team.json";
    static constexpr const char* kSyncPetBoxKey = "syncPetTraitToPetbox";
    static constexpr const char* kSyncTeamKey = "syncPetTraitToTeam";
    static constexpr const char* kTraitTableVersion = "2017052901";

    static PetBox* getInstance();
    // Between runs only, while nothing holds the pointer: the next getInstance() reads the files
    // again.
    static void resetInstance();

    // Clearing the game data: removes both files and reloads box and team from the defaults, in this
    // same object.
    void reset();

    std::vector<PetMember> getPetArr() const { return petArr_; }
    size_t petArrSize() const { return petArr_.size(); }
    // Against the player's rows; team pets do not count.
    bool isFull() const;
    std::vector<PetMember> getTeamArr() const { return teamArr_; }
    // The six team slots (empty ones included), then the box.
    std::vector<PetMember> getOwnPets() const;
    // A default pet for a slot outside the team.
    PetMember getTeamMember(int slot) const;
    PetMember getTypeInTeam(PetType type) const;
    PetMember getTeamMemberByPetType(PetType type) const;
    bool hasTypeInTeam(PetType type) const;
    int InTeamIndex(const PetMember& pet) const { return static_cast<int>(pet.getType()) - 1; }
    bool isInTeam(const PetMember& pet) const;

    std::vector<PetMember> getTeamArrForStage() const { return stageTeamArr_; }
    void setTeamArrForStage(const std::vector<PetMember>& team) { stageTeamArr_ = team; }
    PetMember getTypeInTeamForStage(PetType type) const;
    PetMember getTeamMemberForStageByPetType(PetType type) const;

    // Only when the slot of the pet's type holds a pet.
    void setTeamMember(const PetMember& pet);
    // Writes a changed pet back where its number points (nothing for a pet that is neither).
    void updatePetData(PetMember& pet);
    void addToPetBox(PetMember pet);
    void addPetToPetBoxById(int id);
    void addPetToTeam(unsigned int boxIndex);
    // An empty slot changes nothing.
    void removePetFromTeam(unsigned int slot);
    // The released pet's cell becomes "neither", so a copy of it can no longer write over the pet
    // that takes its place.
    void releaseFromPetBox(unsigned int boxIndex);
    void releaseFromPetBox(PetMember& pet);
    // Shared copies of the box pets that the selection does not name.
    std::shared_ptr<PetList> selectPetArrNotInSelection(const std::shared_ptr<PetList>& selection) const;
    void setPetArr(std::vector<PetMember>& pets);
    void setTeamArr(std::vector<PetMember>& team);
    void clearPetArr() { petArr_.clear(); }
    // Writes an empty box to the file; the box in memory stays.
    bool clear();

    bool savePetBox();
    bool saveTeam();
    // Both files. When the team changed too, a pet may have moved between them or been eaten in the
    // box for a team pet's credit: the box is written first with every pet it held or holds, then the
    // team, then the box as it is, so whatever write a kill follows, no pet is out of both files and
    // an eaten one goes only after its credit (a kill may leave a pet in both).
    bool save();

    engine::ValueMap getValueMapOfPetMember(const PetMember& pet) const { return pet.getValueMap(); }
    engine::ValueVector getPetArrValueVector(const std::vector<PetMember>& pets) const;
    engine::ValueVector getPetBoxValueVector() const { return getPetArrValueVector(petArr_); }
    engine::ValueVector getTeamValueVector() const { return getPetArrValueVector(teamArr_); }
    std::vector<PetMember> getPetArrFromValueVector(const engine::ValueVector& values) const;
    // The cloud restore of the team: always six slots afterwards; saves the team. A slot keeps only a
    // pet of its colour: the others are returned, for the caller to put into the box.
    [[nodiscard]] std::vector<PetMember> restoreTeamFromValueVector(const engine::ValueVector& values);

    // The pets with the traits that "pettrait.json" names for their kinds, unless the flag already
    // holds this trait-table version.
    std::vector<PetMember> syncPetTraitToPetArray(const std::vector<PetMember>& pets,
                                                  const std::string& flagKey);
    void indexingPetMemberForPetArr();
    void indexingPetMemberForTeamArr();
    void loadPetArr();
    void loadPetTeam();
    // Debug: one fresh pet of every kind, saved.
    void copyMasterPetsToPetBox();

    static int petBoxIndexToTeamIndex(int n) { return ~n; }
    static int teamIndexToPetBoxIndex(int i) { return ~i; }

private:
    PetBox();
    bool saveArr(const char* file, const char* what, const std::vector<PetMember>& pets);
    // Exactly six slots: extra ones dropped, missing ones empty.
    static void normaliseTeam(std::vector<PetMember>& team);
    void releaseLocked(unsigned int boxIndex);

    std::vector<PetMember> petArr_;
    std::vector<PetMember> teamArr_;
    std::vector<PetMember> stageTeamArr_;
    // What the two files hold, as this process last read or wrote them.
    std::vector<PetMember> savedBox_;
    std::vector<PetMember> savedTeam_;
    mutable std::mutex mutex_;
};
