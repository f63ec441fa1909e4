#pragma once
#include <string>

#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/ui/Layout.h"
#include "shop/MonthlyStampDialogUI.h"
#include "social/ArenaMainUI.h"
#include "social/MultiFriendSelectorUI.h"
#include "ui/ButtonQM.h"
#include "ui/HeaderBar.h"
#include "ui/MenuBar.h"
#include "worldmap/AvatarSelectorUI.h"
#include "worldmap/TowerMap.h"
#include "worldmap/WorldMap.h"
#include "worldmap/WorldZoneUI.h"
#include "worldmap/ZoneLevelSprite.h"

// The world map as its scene shows it: each part is the map layer's child of that name, null while
// the map does not show it.
namespace gftest::worldmap {

template <class T = engine::Node>
T* part(engine::Node* map, const std::string& name) {
    return map != nullptr ? dynamic_cast<T*>(map->getChildByName(name)) : nullptr;
}

inline TowerMap* towerMap(engine::Node* map) {
    return part<TowerMap>(map, "TowerMap");
}
inline HeaderBar* headerBar(engine::Node* map) {
    return part<HeaderBar>(map, "headerBar");
}
inline MenuBar* menuBar(engine::Node* map) {
    return part<MenuBar>(map, "menuBar");
}
inline engine::Sprite* avatar(engine::Node* map) {
    return part<engine::Sprite>(map, "avatar");
}
inline engine::SkeletonNode* leaderPet(engine::Node* map) {
    return part<engine::SkeletonNode>(avatar(map), "leaderPet");
}
// The avatar runs its walk animation.
inline bool avatarWalks(engine::Node* map) {
    const engine::Sprite* a = avatar(map);
    return a != nullptr && a->getNumberOfRunningActions() > 0;
}
// The touch block of a walk to a landmark: there while the walk runs.
inline engine::ui::Layout* walkBlock(engine::Node* map) {
    return part<engine::ui::Layout>(map, "walkBlock");
}
// The touch block of a story chain: there while the chain runs.
inline engine::ui::Layout* storyBlock(engine::Node* map) {
    return part<engine::ui::Layout>(map, "storyBlock");
}
inline engine::Sprite* starCounter(engine::Node* map) {
    return part<engine::Sprite>(map, "littleStar");
}
inline ButtonQM* calendarButton(engine::Node* map) {
    return part<ButtonQM>(map, "dailyStampBtn");
}
inline engine::Node* calendarNotice(engine::Node* map) {
    return part(calendarButton(map), "dailyStampNotice");
}
inline MonthlyStampDialogUI* calendar(engine::Node* map) {
    return part<MonthlyStampDialogUI>(map, "calendar");
}
inline WorldZoneUI* zoneList(engine::Node* map) {
    return part<WorldZoneUI>(map, "WorldZoneUI");
}
inline ZoneLevelSprite* stageList(engine::Node* map) {
    return part<ZoneLevelSprite>(map, "ZoneLevelSprite");
}
inline AvatarSelectorUI* avatarPicker(engine::Node* map) {
    return part<AvatarSelectorUI>(map, "AvatarSelectorUI");
}
inline ArenaMainUI* arena(engine::Node* map) {
    return part<ArenaMainUI>(map, "ArenaMainUI");
}
// The friend picker the map pushed, once its scene runs.
inline MultiFriendSelectorUI* friendPicker() {
    engine::Scene* running = engine::Director::getInstance()->getRunningScene();
    if (running == nullptr || running->getName() != "MultiFriendSelectorUI scene")
        return nullptr;
    for (engine::Node* child : running->getChildren()) {
        if (auto* picker = dynamic_cast<MultiFriendSelectorUI*>(child))
            return picker;
    }
    return nullptr;
}

}  // namespace gftest::worldmap
