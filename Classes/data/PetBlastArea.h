#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "data/Blast.h"

// A pet kind's blast pattern, as the pattern picture of the pet screens shows it.
struct PetBlastAreaMember {
    std::vector<Blast> blasts;
};

// The pet screens' store of patterns: an id's file is read at its first request and kept for the
// whole run. Creating the store reads nothing.
class PetBlastArea {
public:
    static PetBlastArea* Instance();
    // Tests: the next Instance() starts again from the files.
    static void resetInstance();
    // Empty when nothing could be stored for the id.
    std::shared_ptr<PetBlastAreaMember> getPetBlastAreaMemberPtrById(uint16_t petId);
    bool loadJson(uint16_t petId);

private:
    PetBlastArea() = default;
    std::map<uint16_t, std::shared_ptr<PetBlastAreaMember>> areas_;
    static inline PetBlastArea* _Instance = nullptr;
};
