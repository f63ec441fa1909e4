#include "worldmap/AvatarInfo.h"

#include <cstdio>

std::vector<AvatarInfo> AvatarInfo::table(int totalStars) {
    static const int kStarsRequired[] = {0, 0, 0, 0, 0, 0, 50, 80, 120, 180, 300, 400};
    std::vector<AvatarInfo> avatars;
    for (int i = 0; i < 12; ++i) {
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

std::string AvatarInfo::frameName(int id) {
    char name[32];
    std::snprintf(name, sizeof name, "avatar_%02d.png", id);
    return name;
}
