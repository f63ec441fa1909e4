#pragma once
#include <cstdint>
#include <string>

// One drop on its way from the board to the result scene: kind "egg" (a pet kind), "item", "gift"
// (an item from the borrowed friend's pet) or "null" (nothing).
struct ItemOrPetDropInfo {
    ItemOrPetDropInfo() = default;
    ItemOrPetDropInfo(std::string dropKind, int32_t dropId) : kind(std::move(dropKind)), id(dropId) {}
    ItemOrPetDropInfo(const ItemOrPetDropInfo&) = default;
    ItemOrPetDropInfo& operator=(const ItemOrPetDropInfo&) = default;

    bool operator==(const ItemOrPetDropInfo& o) const {
        return kind == o.kind && id == o.id && friendUserId == o.friendUserId &&
               friendLeaderPetId == o.friendLeaderPetId;
    }

    std::string kind;
    int32_t id = -1;                 // pet kind for "egg", item for "item" and "gift", 0 for "null"; -1 unset
    std::string friendUserId;        // gifts only
    int32_t friendLeaderPetId = -1;  // gifts only
};
