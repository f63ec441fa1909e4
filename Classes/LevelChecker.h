#pragma once
#ifdef GF_DEBUG_TOOLS
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Node.h"

namespace engine {
class Scene;
}
class LevelZone;

// Base of the debug walkers that open stages 0 to 4 of every campaign zone one after another, in the
// order of the zone keys, each time their event arrives, and end on the world map. The walker must
// be kept alive by whoever installs it in Cheat; it listens without being in a scene.
class LevelChecker : public engine::Node {
public:
    static constexpr int32_t kStagesPerZone = 5;

    // Removes its own listener only.
    ~LevelChecker() override;

    // The stage scene of the current zone and stage (the stage selected on its zone); null when
    // the zone index names no zone.
    engine::Scene* createFirstScene();
    // The same scene, through the game's fade; the world map when there is none.
    void changeScene();
    // Stops listening, then fades to the world map.
    void goToWorldMap();

    const std::vector<std::string>& getZoneNames() const { return zoneNames_; }
    int32_t getZoneIndex() const { return zoneIndex_; }
    int32_t getStageIndex() const { return stageIndex_; }
    bool isListening() const { return listener_ != nullptr; }

protected:
    LevelChecker() = default;
    // Takes the zone keys, starts at zone 0 stage 0 and listens for the event at fixed priority 1.
    bool initWithEvent(const std::string& event);
    virtual engine::Scene* createStageScene(LevelZone* zone) = 0;

private:
    void onEvent();
    void stopListening();

    std::vector<std::string> zoneNames_;
    int32_t zoneIndex_ = 0;
    int32_t stageIndex_ = 0;
    engine::RefPtr<engine::CustomListener> listener_;
};

#endif
