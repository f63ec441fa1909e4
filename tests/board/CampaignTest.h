#pragma once
#include <string>

#include "board/StageMap.h"
#include "engine/director/Director.h"
#include "game/BoardBot.h"
#include "game/StagePlay.h"
#include "stage/StageScreen.h"
#include "testing/EngineTest.h"

// Stages of the sample campaign in their stage scene, on the built asset folder as launch sets it up
// for a 640 x 960 screen, with made-up art where none is authored.
class CampaignTest : public engine::testing::EngineTest {
protected:
    CampaignTest() { gftest::prepareCampaignAssets(GF_BUILT_ASSETS_DIR); }

    // "zone:index", seeded, once its banner has run; null (with a failure) when it cannot be opened.
    StageMap* open(const std::string& name, uint32_t seed) {
        gftest::seedGame(seed);
        std::string zone;
        int index = -1;
        std::string error;
        if (!gftest::parseStageName(name, zone, index) || !stage_.open(zone, index, error)) {
            ADD_FAILURE() << name << ": " << error;
            return nullptr;
        }
        // The stage-name banner holds the board first.
        if (!runUntil([this] { return stage_.started(); }, 5)) {
            ADD_FAILURE() << name << ": the stage did not start";
            return nullptr;
        }
        return stage_.board();
    }

    gftest::CampaignStage& stage() { return stage_; }
    StageScreen* screen() const { return stage_.screen(); }
    StageMap* board() const { return stage_.board(); }

private:
    gftest::CampaignStage stage_;
};
