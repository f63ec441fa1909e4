/*
 * Builds the picker's avatar records, each with its star price and the player's star total, and
 * names their picture frames.
 */
#include "worldmap/AvatarInfo.h"

#include <cstdio>

std::vector<AvatarInfo> AvatarInfo::table(int totalStars) {
    static const int kStarsRequired[] = {0, 0, 0, 0, 0, 0, 50, 80, 120, 180, 300, 400};
    std::vector<AvatarInfo> avatars;
    for (int i = 0; i < kCount; ++i) {
        AvatarInfo info;
        info.id = i + 1;
        info.starsRequired = kStarsRequired[i];
        char key[16];
        std::snprintf(key, sizeof key, "avatar%02d", info.id);
        info.key = key;
        info.totalStars = totalStars;
        avatars.push_back(info);
    }
    return avatars;
}

std::string AvatarInfo::frameName(int id, const char* suffix) {
    char name[32];
    // Id 7 with suffix "_x" gives "avatar_07_x.png"; id 13 with a null suffix gives
    // "avatar_01.png".
    std::snprintf(name, sizeof name, "avatar_%02d%s.png", id >= 1 && id <= kCount ? id : 1,
                  suffix != nullptr ? suffix : "");
    return name;
}
