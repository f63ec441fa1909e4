/*
 * Creates the pattern store on first use and fills it one pet id at a time: a lookup that misses
 * loads and stores the pattern, then searches the map again.
 */
#include "data/PetBlastArea.h"

#include <new>

void PetBlastArea::resetInstance() {
    delete _Instance;
    _Instance = nullptr;
}

PetBlastArea* PetBlastArea::Instance() {
    if (_Instance == nullptr)
        _Instance = new (std::nothrow) PetBlastArea();
    return _Instance;
}

std::shared_ptr<PetBlastAreaMember> PetBlastArea::getPetBlastAreaMemberPtrById(uint16_t petId) {
    if (areas_.count(petId) == 0)
        loadJson(petId);
    const auto it = areas_.find(petId);
    return it == areas_.end() ? nullptr : it->second;
}

bool PetBlastArea::loadJson(uint16_t petId) {
    if (areas_.count(petId) != 0)
        return true;
    auto member = std::make_shared<PetBlastAreaMember>();
    member->blasts = loadBlastPattern(petId);
    // Stored even when the pattern is empty, so a later request for the id loads nothing.
    areas_.emplace(petId, std::move(member));
    return true;
}
