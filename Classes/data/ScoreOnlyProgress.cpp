/*
 * Converts stage scores between the saved progress, engine values and a lookup by zone and stage.
 * getUserValueVector reads the local save and reduces its stages to their two scores, while
 * restoreFromValue turns a vector of that shape into score pairs stored under the zone name. In
 * both, a zone is a map whose first key is its name and whose value holds the stages under
 * "entry". A pair's position in that list is the stageIndex that getStageScoreProgress expects.
 */
#include "data/ScoreOnlyProgress.h"

#include <limits>

#include "data/CampaignFiles.h"
#include "data/JsonRead.h"
#include "utils/GFFileUtils.h"
#include "utils/GFJson.h"

namespace {

int intOf(const engine::ValueMap& map, const char* key) {
    const auto it = map.find(key);
    return it == map.end() ? 0 : it->second.asInt();
}

// Another player's score: a number in 0..4294967295 (a real is cut towards zero); anything else is
// no score and counts 0.
uint32_t scoreOf(const engine::ValueMap& map, const char* key) {
    const auto it = map.find(key);
    double score = 0;
    // The upper bound is 4294967296 and is itself excluded, so 4294967295.7 is still accepted and
    // cut to 4294967295. The range check has to precede the cast, which is undefined for values
    // that do not fit.
    if (it == map.end() || !JsonRead::valueNumber(it->second, score) || score < 0 ||
        score >= static_cast<double>(std::numeric_limits<uint32_t>::max()) + 1)
        return 0;
    return static_cast<uint32_t>(score);
}

// The pointer refers into the given value and is valid only while that value lives unchanged.
const engine::ValueMap* mapOf(const engine::Value& value) {
    return value.getType() == engine::Value::Type::MAP ? &value.asValueMap() : nullptr;
}

}  // namespace

std::shared_ptr<ScoreOnlyProgress> ScoreOnlyProgress::Create() {
    return std::make_shared<ScoreOnlyProgress>();
}

std::shared_ptr<ScoreOnlyProgress> ScoreOnlyProgress::Create(const engine::Value& value) {
    std::shared_ptr<ScoreOnlyProgress> scores = Create();
    scores->restoreFromValue(value);
    return scores;
}

std::shared_ptr<ScoreOnlyProgress> ScoreOnlyProgress::Create(const rapidjson::Value& json) {
    // JSON takes the same path as an engine value, so both inputs follow one set of rules. The
    // converted value is temporary, which is fine because the scores are copied out of it.
    return Create(GFJson::convertJson2Value(json));
}

StageScoreProgress ScoreOnlyProgress::getStageScoreProgress(const std::string& zoneProgressName,
                                                            unsigned stageIndex) const {
    const auto it = scores_.find(zoneProgressName);
    // An unknown zone and an index past its last stage both give a default pair, so callers need
    // no check of their own.
    if (it == scores_.end() || stageIndex >= it->second.size())
        return StageScoreProgress();
    return it->second[stageIndex];
}

engine::ValueVector ScoreOnlyProgress::getUserValueVector() {
    const rapidjson::Document doc = GFFileUtils::getInstance()->loadSaveFile(CampaignFiles::kZoneProgress);
    const rapidjson::Value* entry = GFFileUtils::findEntry(doc);
    engine::ValueVector zones = entry != nullptr ? GFJson::convertJson2Vector(*entry) : engine::ValueVector();
    for (engine::Value& zone : zones) {
        if (zone.getType() != engine::Value::Type::MAP || zone.asValueMap().empty())
            continue;
        // Taken by reference, so the edits below change the vector that is returned.
        engine::Value& progress = zone.asValueMap().begin()->second;
        if (progress.getType() != engine::Value::Type::MAP)
            continue;
        const auto list = progress.asValueMap().find("entry");
        if (list == progress.asValueMap().end() || list->second.getType() != engine::Value::Type::VECTOR)
            continue;
        for (engine::Value& stage : list->second.asValueVector()) {
            // The const cast selects the read-only accessor. old points into stage, so both scores
            // must be copied into pair before stage is overwritten.
            const engine::ValueMap& old = static_cast<const engine::Value&>(stage).asValueMap();
            engine::ValueMap pair;
            pair["lmaxscore"] = engine::Value(intOf(old, "lmaxscore"));
            pair["maxscore"] = engine::Value(intOf(old, "maxscore"));
            stage = engine::Value(std::move(pair));
        }
    }
    return zones;
}

void ScoreOnlyProgress::restoreFromValue(const engine::Value& value) {
    if (value.getType() != engine::Value::Type::VECTOR)
        return;
    for (const engine::Value& zone : value.asValueVector()) {
        const engine::ValueMap* map = mapOf(zone);
        if (map == nullptr || map->empty())
            continue;
        const engine::ValueMap* progress = mapOf(map->begin()->second);
        if (progress == nullptr)
            continue;
        const auto list = progress->find("entry");
        std::vector<StageScoreProgress> pairs;
        // A zone without "entry" is still stored, with no stages.
        if (list != progress->end()) {
            for (const engine::Value& stage : list->second.asValueVector()) {
                // A stage of another kind keeps its place, with no score.
                StageScoreProgress pair;
                if (const engine::ValueMap* scores = mapOf(stage)) {
                    pair.maxscore = scoreOf(*scores, "maxscore");
                    pair.lmaxscore = scoreOf(*scores, "lmaxscore");
                }
                // Pushing for each stage keeps positions aligned: scores of 500 and 300 followed
                // by a stage that is no map give two pairs, and index 2 is then out of range.
                pairs.push_back(pair);
            }
        }
        // The first zone of a name wins; a repeated name, or one restored earlier into this
        // object, is not replaced.
        scores_.emplace(map->begin()->first, std::move(pairs));
    }
}
