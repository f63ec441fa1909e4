#pragma once
#include <string>
#include <vector>

// One avatar of the picker: avatars 1 to 6 are free, 7 to 12 unlock with the stars collected over
// the campaign.
struct AvatarInfo {
    int id = 0;
    int starsRequired = 0;
    std::string key;     // internal, never shown
    int totalStars = 0;  // the player's stars when the picker opened

    bool isUnlocked() const { return totalStars >= starsRequired; }
    // The twelve avatars in id order.
    static std::vector<AvatarInfo> table(int totalStars);
    static constexpr int kCount = 12;

    // The one name of an avatar's frame, "avatar_%02d<suffix>.png". An id outside 1..12 (another
    // player's snapshot may hold anything) shows avatar 1.
    static std::string frameName(int id, const char* suffix = "");
};
