#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Value.h"

namespace engine {
class Node;
}

// Analytics events over the Java bridge. Every event carries the default parameters (the player's
// pets, team, lives, hearts, gems and pet-box rows, and the analytics id); an event's own parameter
// never overrides a default. The analytics id is issued by the Java side on the first start and
// kept in "flurry.json"; it is read at start-up only.
class TrackingManager {
public:
    static constexpr const char* kSelectors = "FlurrySelectors";

    // Null only when the allocation fails.
    static TrackingManager* getInstance();
    // The next getInstance() has no id; the old one's registration goes with it.
    static void resetInstance();
    ~TrackingManager();

    // Once at start-up: sends "initFlurry", asking for an id when none is stored.
    void init();
    // The reply to "initFlurry": stores the issued id for the next start (the id in memory stays).
    void setAndSaveFlurryId(engine::Node* node, const engine::Value& value);

    const std::string& getFlurryId() const { return flurryId_; }
    // [{"flurryId": id}]
    engine::ValueVector getValueVector() const;
    engine::ValueMap getDefaultParams() const;

    void logFlurryEvent(const std::string& name, const engine::ValueMap& params);
    void startTimedFlurryEvent(const std::string& name, const engine::ValueMap& params);
    void endTimedFlurryEvent(const std::string& name, const engine::ValueMap& params);

    static void logEvent(const std::string& name, const engine::ValueMap& params = {});
    static void startTimedEvent(const std::string& name, const engine::ValueMap& params = {});
    static void endTimedEvent(const std::string& name, const engine::ValueMap& params = {});

    // The pet kinds joined by ","; when that reaches 256 characters, a 255-character bit string
    // instead: character i is '0' plus a 6-bit mask of kinds 800 + 6i .. 800 + 6i + 5 (kinds outside
    // 800..2329 have no bit and are left out).
    static std::string getEncodedPetArrString(const std::vector<int>& petIds);

    // The kind ids of the pet box and of the pet team, in order. Installed by wireGameHooks(); until
    // then the lists are empty and the first use logs an error.
    struct PetKindSources {
        std::function<std::vector<int>()> box;
        std::function<std::vector<int>()> team;
        explicit operator bool() const { return box && team; }
    };
    static void setPetKindSources(PetKindSources sources);

private:
    TrackingManager() = default;
    void send(const char* message, const std::string& name, const engine::ValueMap& params) const;

    std::string flurryId_;
};

// The "flurryId" of "flurry.json" (no default is ever copied); "" when there is none.
std::string readFlurryId();
