#pragma once
#include <rapidjson/document.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/StageScoreProgress.h"
#include "engine/base/Value.h"

// One player's score pairs of every zone, by zone progress name ("<zone key>Progress"): the player's
// own for the upload, a friend's from the cloud for the stage list's score strip.
class ScoreOnlyProgress {
public:
    static std::shared_ptr<ScoreOnlyProgress> Create();
    // Restored from the upload form, as engine values or as JSON.
    static std::shared_ptr<ScoreOnlyProgress> Create(const engine::Value& value);
    static std::shared_ptr<ScoreOnlyProgress> Create(const rapidjson::Value& json);

    // {0, 0} for an unknown zone or stage.
    StageScoreProgress getStageScoreProgress(const std::string& zoneProgressName, unsigned stageIndex) const;
    // The player's own scores from "Levels/zoneProgress.json", in the upload form: per zone
    // {name: {"entry": [{"lmaxscore", "maxscore"} per stage and one for the summary]}}.
    static engine::ValueVector getUserValueVector();
    // Anything but a vector is ignored; a zone given twice keeps its first list. Elements of the wrong
    // kind are passed over (a stage keeps its place), and a score outside 0..4294967295 or not a number
    // counts 0.
    void restoreFromValue(const engine::Value& value);

private:
    std::unordered_map<std::string, std::vector<StageScoreProgress>> scores_;
};
