#pragma once
#include <cstdint>

class CheckerStage;
class CheckerTutorial;

// Debug overrides that other classes consult. Every switch is off after construction, and only a
// build with the debug tools (GF_DEBUG_TOOLS) can change one: a release build has no way to turn
// them on.
class Cheat {
public:
    // In declaration order of the game's design.
    struct Switches {
        CheckerTutorial* tutorialWalker = nullptr;
        CheckerStage* stageWalker = nullptr;
        // Gates the starter-picked, counter and on-load overrides and the switches of the stage
        // scene, menu bar and zone views; the others act on their own.
        bool master = false;
        bool starterPicked = false;
        bool gems = false;
        bool beans = false;
        bool lives = false;
        bool petBoxRows = false;
        bool networkDay = false;
        bool zoneLock = false;
        bool petBoxLoad = false;
        bool arenaSeasonDownload = false;
        bool bossUnlock = false;
        int32_t gemsValue = 0;
        int32_t beansValue = 0;
        int32_t livesValue = 0;
        int32_t petBoxRowsValue = 0;
        int32_t networkDayOfMonth = 0;
        bool arena = false;
        int16_t arenaFloor = 0;
        int16_t arenaScore = 1000;
        int32_t petButtonsAlwaysEnabled = 0;
        bool livesOnLoad = false;
        int32_t livesOnLoadValue = 0;
        bool rowsOnLoad = false;
        int32_t rowsOnLoadValue = 1;
        // The zone list, the stage scene, the menu bar and the world map's login-calendar dialog.
        bool openAllZones = false;
        bool openAllStages = false;
        bool stageCellScore = false;
        bool stageInstantWin = false;
        bool menuBar = false;
        bool monthlyStampDialog = false;
        int32_t stageValue = 0;
    };

    // Created on first use, never deleted.
    static Cheat* Instance();

    const Switches& switches() const { return switches_; }

#ifdef GF_DEBUG_TOOLS
    Switches& editSwitches() {
        return switches_;
    }
    // Everything off again.
    void reset() {
        switches_ = Switches{};
    }
#endif

private:
    Cheat() = default;

    Switches switches_;
};
