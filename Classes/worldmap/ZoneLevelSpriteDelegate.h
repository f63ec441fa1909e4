#pragma once

// The owner of a zone's stage list (the world map).
class ZoneLevelSpriteDelegate {
public:
    virtual ~ZoneLevelSpriteDelegate() = default;
    virtual void onZoneLevelBackBtnClicked() = 0;
};
