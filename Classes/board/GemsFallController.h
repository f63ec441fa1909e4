#pragma once
#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/actions/ActionsInstant.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"

class Gem;

// The fall barrier: runs its call-back once every piece told to fall has landed. Pieces of one
// column start 0.04 s apart in the order they were registered.
class GemsFallController {
public:
    static constexpr int kColumns = 9;
    static constexpr float kColumnStagger = 0.04f;

    static GemsFallController* getInstance();
    // Tests: the next getInstance() starts empty.
    static void resetInstance();

    // Keeps a reference to the action.
    void setCallback(engine::CallFunc* callback);
    // A piece not falling yet gets its column's stagger and is registered; in every case the
    // position plus the piece's item offset joins its targets.
    void addFallingGem(Gem* gem, uint16_t column, const engine::Vec2& position);
    // A piece that has left the board since it was registered cannot land and is not waited for.
    void startFalling();
    // A piece reports that it has landed; the last one runs afterFalling().
    void removeFallingGem(Gem* gem);
    void removeGem(Gem* gem);
    void resetColumnCounter();
    void afterFalling();
    // Back to the first state, call-back included: pieces still registered are forgotten and never
    // report. A board resets when it is set up (before it installs its call-back) and when it leaves
    // the scene.
    void reset();

    size_t getFallingGemCount() const;

    ~GemsFallController();

private:
    GemsFallController() = default;

    mutable std::mutex mutex_;
    engine::RefPtr<engine::CallFunc> callback_;
    // Held, so a piece freed by the board while it waits here is never read after it is gone.
    std::vector<engine::RefPtr<Gem>> fallingGems_;
    uint16_t columnCounter_[kColumns] = {};
};
