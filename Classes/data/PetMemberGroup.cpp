/*
 * Keeps shared pet lists under string names in one object made on first use, so a change made
 * through a fetched list is seen by its other holders.
 */
#include "data/PetMemberGroup.h"

namespace {
PetMemberGroup* gInstance = nullptr;
}  // namespace

PetMemberGroup* PetMemberGroup::Instance() {
    if (gInstance == nullptr)
        gInstance = new PetMemberGroup();
    return gInstance;
}

void PetMemberGroup::resetInstance() {
    delete gInstance;
    gInstance = nullptr;
}

std::shared_ptr<PetMemberGroup::PetList> PetMemberGroup::getGroup(const std::string& name) const {
    const auto it = groups_.find(name);
    return it == groups_.end() ? nullptr : it->second;
}

void PetMemberGroup::setGroup(const std::string& name, std::shared_ptr<PetList> list) {
    // emplace leaves an existing key untouched, so the old entry has to go first.
    groups_.erase(name);
    groups_.emplace(name, std::move(list));
}

bool PetMemberGroup::releaseGroup(const std::string& name) {
    return groups_.erase(name) > 0;
}
