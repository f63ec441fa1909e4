#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/PetMember.h"

// Named shared lists of pets, so that two screens can work on one selection ("SelectedFoodPets").
class PetMemberGroup {
public:
    using PetList = std::vector<std::shared_ptr<PetMember>>;

    static PetMemberGroup* Instance();
    // The next Instance() holds no group.
    static void resetInstance();

    // Null when nothing is stored under the name.
    std::shared_ptr<PetList> getGroup(const std::string& name) const;
    // Stored shared, replacing any list of that name.
    void setGroup(const std::string& name, std::shared_ptr<PetList> list);
    bool releaseGroup(const std::string& name);

private:
    PetMemberGroup() = default;

    std::map<std::string, std::shared_ptr<PetList>> groups_;
};
