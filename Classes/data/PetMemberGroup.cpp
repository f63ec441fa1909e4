#include "data/PetMemberGroup.h"

PetMemberGroup* PetMemberGroup::Instance() {
    static PetMemberGroup* instance = new PetMemberGroup();
    return instance;
}

std::shared_ptr<PetMemberGroup::PetList> PetMemberGroup::getGroup(const std::string& name) const {
    const auto it = groups_.find(name);
    return it == groups_.end() ? nullptr : it->second;
}

void PetMemberGroup::setGroup(const std::string& name, std::shared_ptr<PetList> list) {
    groups_.erase(name);
    groups_.emplace(name, std::move(list));
}

bool PetMemberGroup::releaseGroup(const std::string& name) {
    return groups_.erase(name) > 0;
}
