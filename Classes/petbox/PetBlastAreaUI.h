#pragma once
#include <cstdint>
#include <memory>

#include "engine/base/Color.h"
#include "engine/scene/Node.h"

// The blast pattern of a pet kind as a picture: one square per cell the blast hits, at (X, -Y) cells
// from the node's origin, each blinking on a 2-second cycle after its own delay, so the player sees
// the order in which the blast spreads.
class PetBlastAreaUI : public engine::Node {
public:
    static constexpr float kCycleSeconds = 2.0f;
    static const engine::Color3B kCellColor;

    // Deleter RefReleaser; the caller adds it to its layout.
    static std::shared_ptr<PetBlastAreaUI> Create(int petId, float cellSize);
    bool setUp(int petId, float cellSize);

    uint16_t getPetId() const { return petId_; }
    float getCellSize() const { return cellSize_; }

    // The blinking squares of the kind's pattern added to any node, in file order, at z 1.
    static void addBlinkingCells(engine::Node* parent, int petId, float cellSize);
    // The panel's children replaced by the kind's squares, sized to its width; nothing for null. The
    // pet card and the evolve panel draw into their own layout nodes with it.
    static void refillPanel(engine::Node* panel, int petId);

private:
    uint16_t petId_ = 0;
    float cellSize_ = 0;
};
