#pragma once
#include "engine/events/EventListener.h"
#include "engine/scene/Layer.h"

class WorldObjectUI;

// The owner of the tower map (the world map): a layer, on top of which the landmarks put their
// dialogs and touch blocks.
class TowerMapDelegate : public virtual engine::Layer {
public:
    ~TowerMapDelegate() override = default;
    // An open landmark was tapped (the pet box was not full).
    virtual void onWorldObjectSelected(WorldObjectUI* button) = 0;
};
