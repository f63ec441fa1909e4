#pragma once
#include <rapidjson/document.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/PetMasterMember.h"

// A pet kind's weight in a stage's egg drops.
struct PetDropInfo {
    int32_t id = 0;
    int16_t percentage = 0;
    PetMasterMember master;

    bool operator<(const PetDropInfo& o) const { return id < o.id; }
};

// The egg drop table "petdrop.json" of the writable folder: for every zone of the design's zone locks
// and each of its 16 stage indexes, up to five of the lock's candidate pets, drawn anew at every start.
class PetDrop {
public:
    static constexpr int kLevels = 16;

    static PetDrop* getInstance();
    // Tests: the next getInstance() reads the table again.
    static void resetInstance();

    // Draws and writes the table, then loads it.
    void shufflePetDrops();
    // Generates the table first when the writable folder has none.
    void loadPetDrops();
    // The pets of all levels by id; empty for a zone the table lacks.
    std::set<PetDropInfo> getPetDropsByZone(const std::string& zone) const;
    // Empty for a zone the table lacks or an index outside its levels.
    std::vector<PetDropInfo> getPetDropsByZoneAndLevel(const std::string& zone, int stageIndex) const;

private:
    PetDrop();
    // The table as written; it is read back from the document that was written.
    void readPetDrops(const rapidjson::Value& document);

    std::map<std::string, std::set<PetDropInfo>> drops_;
    std::map<std::string, std::vector<std::vector<PetDropInfo>>> levels_;
};
