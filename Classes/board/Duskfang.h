#pragma once
#include <string>

#include "board/GridItem.h"

// The villain shown on one castle stage until the player frees it: a plain picture, flipped.
class Duskfang : public GridItem {
public:
    static constexpr const char* kPicture = "pets/9999.png";
    static constexpr const char* kNodeName = "duskfang";

    static Duskfang* create() { return engine::makeRef<Duskfang>(); }
    // The picture file instead of an atlas frame; false when it is missing.
    bool init() override;
    std::string getSpriteFrameName() const override { return kPicture; }

    // Swells, shrinks and flies off the top of the window in 0.403 s, then leaves its parent.
    void remove();
};
