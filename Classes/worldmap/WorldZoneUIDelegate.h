#pragma once
#include "data/WorldObject.h"

// The owner of a landmark's zone list: the world map, and the arena screen (which answers only Back).
class WorldZoneUIDelegate {
public:
    virtual ~WorldZoneUIDelegate() = default;
    // An open zone was chosen.
    virtual void onZoneLevelBtnClicked(const WorldObjectZoneDisplayInfo& info) = 0;
    // Friends are to be asked for keys of a locked zone.
    virtual void onZoneLevelAskFriendBtnClicked(const WorldObjectZoneDisplayInfo& info) = 0;
    // The gem unlock was confirmed; the dialog found enough gems when it opened.
    virtual void onZoneLevelUnlockByGemBtnClicked(const WorldObjectZoneDisplayInfo& info) = 0;
    // Three friend keys open the zone.
    virtual void onZoneLevelUnlockByKeyBtnClicked(const WorldObjectZoneDisplayInfo& info) = 0;
    virtual void onWorldObjectBackBtnClicked() = 0;
};
