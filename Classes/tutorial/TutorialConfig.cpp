/*
 * Reads tutorial definitions from a JSON file into plain structs. getTutorialConfig() finds the
 * zone's entry, filters its definitions by stage and has loadFromJson() fill one config for each
 * that remains, which in turn loads the steps and the required pets. The small readers at the top
 * turn a missing or mistyped member into an empty or zero value, so incomplete data yields
 * defaults rather than an error. The order within a config matters: zone and popupStyle must be
 * set before loadSequence() uses them.
 */
#include "tutorial/TutorialConfig.h"

#include "Cheat.h"
#include "data/LevelZone.h"
#include "data/LevelZoneObjectiveString.h"
#include "utils/GFFileUtils.h"

namespace {

// The order is that of the pet type numbers less one: getRequiredPetArr() maps type 1 to index 0,
// "Fire". Reordering the names would attach lists to the wrong colours.
const char* const kRequiredPetKeys[TutorialConfig::kPetTypeCount] = {"Fire",  "Earth", "Light",
                                                                     "Grass", "Water", "Magic"};

// The object test comes first because FindMember() may be called only on an object. The returned
// pointer reaches into the document and is valid only while that document lives.
const rapidjson::Value* member(const rapidjson::Value& object, const char* key) {
    if (!object.IsObject())
        return nullptr;
    const auto it = object.FindMember(key);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

std::string readString(const rapidjson::Value& object, const char* key) {
    const rapidjson::Value* v = member(object, key);
    return v != nullptr && v->IsString() ? std::string(v->GetString(), v->GetStringLength()) : std::string();
}

// Integers only: a real where an integer belongs is a data error and reads as 0.
int64_t readInt(const rapidjson::Value& object, const char* key) {
    const rapidjson::Value* v = member(object, key);
    return v != nullptr && v->IsInt64() ? v->GetInt64() : 0;
}

float readNumber(const rapidjson::Value& object, const char* key) {
    const rapidjson::Value* v = member(object, key);
    // Integers are accepted as well, so 12 and 12.5 both work as coordinates.
    return v != nullptr && v->IsNumber() ? static_cast<float>(v->GetDouble()) : 0.0f;
}

// "1" as a number; 0, 2 or a boolean is off.
bool readOne(const rapidjson::Value& object, const char* key) {
    const rapidjson::Value* v = member(object, key);
    return v != nullptr && v->IsNumber() && v->GetDouble() == 1.0;
}

bool readYes(const rapidjson::Value& object, const char* key) {
    return readString(object, key) == "YES";
}

// The array member, or null.
const rapidjson::Value* readArray(const rapidjson::Value& object, const char* key) {
    const rapidjson::Value* v = member(object, key);
    return v != nullptr && v->IsArray() ? v : nullptr;
}

std::vector<TutorialConfig::Sequence::Area> readValidAreas(const rapidjson::Value& step, const char* key) {
    std::vector<TutorialConfig::Sequence::Area> areas;
    if (const rapidjson::Value* list = readArray(step, key)) {
        for (const auto& element : list->GetArray()) {
            TutorialConfig::Sequence::Area area;
            area.loadFromJson(element);
            // Unusable areas are dropped here, so the list can be shorter than the JSON array, and
            // a missing array gives an empty list.
            if (area.isValid())
                areas.push_back(area);
        }
    }
    return areas;
}

int arrowDirection(const std::string& name) {
    if (name == "UP")
        return TutorialConfig::Sequence::ArrowUp;
    if (name == "DOWN")
        return TutorialConfig::Sequence::ArrowDown;
    if (name == "LEFT")
        return TutorialConfig::Sequence::ArrowLeft;
    // Also the result for a missing or misspelt direction; the comparison is case-sensitive.
    return TutorialConfig::Sequence::ArrowRight;
}

}  // namespace

void TutorialConfig::Sequence::Area::loadFromJson(const rapidjson::Value& area) {
    Frame = readString(area, "Frame");
    X = readNumber(area, "X");
    Y = readNumber(area, "Y");
    size = engine::Size(readNumber(area, "W"), readNumber(area, "H"));
}

std::vector<TutorialConfig> TutorialConfig::getTutorialConfig(LevelZone* zone) {
    std::vector<TutorialConfig> configs;
    if (zone == nullptr)
        return configs;
    const std::string key = zone->getZoneShortName();
    // No selected stage (-1) gives 0: every definition of the zone.
    const auto stage = static_cast<uint16_t>(zone->getSelectedIdx() + 1);

    // Must stay in scope for the whole function, since hosts, host and definitions all point into
    // it. The configs copy their strings out and can outlive it.
    const rapidjson::Document document = GFFileUtils::getInstance()->loadJsonFromFile(kFile, true);
    const rapidjson::Value* hosts = GFFileUtils::findEntry(document);
    if (hosts == nullptr || !hosts->IsArray())
        return configs;
    const rapidjson::Value* host = nullptr;
    for (const auto& element : hosts->GetArray()) {
        // Each element is an object keyed by zone name. The first one holding the key wins, and
        // later ones with the same key are not looked at.
        host = member(element, key.c_str());
        if (host != nullptr)
            break;
    }
    if (host == nullptr)
        return configs;
    const rapidjson::Value* definitions = readArray(*host, "entry");
    if (definitions == nullptr)
        return configs;
    for (const auto& definition : definitions->GetArray()) {
        // The marker has to be a non-empty string; a JSON true reads as empty and the definition
        // is skipped.
        if (!definition.IsObject() || readString(definition, "HasTutorialSequence").empty())
            continue;
        // Selected index 2 gives stage 3, so only definitions with "Stage": 3 stay. One without a
        // stage reads as 0 and is kept only when no stage is selected.
        if (stage != 0 && readInt(definition, "Stage") != stage)
            continue;
        TutorialConfig config;
        // Set before loading, because steps without text take theirs from the zone's selected
        // stage.
        config.zone = zone;
        config.loadFromJson(&definition);
        configs.push_back(std::move(config));
    }
    return configs;
}

void TutorialConfig::loadFromJson(const rapidjson::Value* definition) {
    if (definition == nullptr || !definition->IsObject())
        return;
    Stage = static_cast<uint16_t>(readInt(*definition, "Stage"));
    // Popup is the default: anything but "DIALOGUE", a missing style included, selects it.
    // loadSequence() reads the flag to decide whether to load a popup area.
    popupStyle = readString(*definition, "BoxStyle") != "DIALOGUE";
    if (const rapidjson::Value* steps = readArray(*definition, "TutorialSequence"))
        loadSequence(*steps);
    if (const rapidjson::Value* pets = member(*definition, "RequiredPets"))
        loadRequiredPet(*pets);
}

void TutorialConfig::loadSequence(const rapidjson::Value& steps) {
    if (!steps.IsArray())
        return;
    // The debug tutorial walker runs every tutorial on touches alone.
    const bool walker = Cheat::Instance()->switches().tutorialWalker != nullptr;
    rapidjson::SizeType index = 0;
    for (const auto& step : steps.GetArray()) {
        const rapidjson::SizeType i = index++;
        if (!step.IsObject())
            continue;
        Sequence seq;
        seq.Name = readString(step, "Name");
        seq.Pet = readString(step, "Pet");
        seq.PetName = readString(step, "PetName");
        seq.FlipPet = readYes(step, "FlipPet");
        seq.StartEvent = readString(step, "StartEvent");
        seq.EndEvent = readString(step, "EndEvent");
        seq.ShowHighlight = readOne(step, "ShowHighlight");
        // The first element keeps its own start event so that something still triggers the
        // tutorial; later ones are chained to the step before. Each then ends with its text, so no
        // game event is needed to move on.
        if (walker) {
            if (i > 0)
                seq.StartEvent = kChainedStartEvent;
            seq.EndEvent = kTextEndEvent;
        }
        seq.StartAnimAtTextSequence = static_cast<uint16_t>(readInt(step, "StartAnimAtTextSequence"));
        seq.ShowAnimArrow = readOne(step, "ShowAnimArrow");
        // Without the flag the arrow data is ignored and the fields keep their defaults.
        if (seq.ShowAnimArrow) {
            if (const rapidjson::Value* arrow = member(step, "AnimArrow")) {
                seq.AnimArrowFrame = readString(*arrow, "Frame");
                seq.AnimArrowX = readNumber(*arrow, "X");
                seq.AnimArrowY = readNumber(*arrow, "Y");
            }
            seq.AnimArrowDir = arrowDirection(readString(step, "AnimArrowDir"));
        }
        if (popupStyle) {
            const rapidjson::Value* popup = readArray(step, "PopUpArea");
            // Only the first element of the array is used.
            if (popup != nullptr && !popup->Empty())
                seq.PopUpArea.loadFromJson((*popup)[0]);
        }
        seq.ValidTouchArea = readValidAreas(step, "ValidTouchArea");
        seq.HighlightArea = readValidAreas(step, "HighlightArea");
        if (const rapidjson::Value* pages = readArray(step, "TextSequence")) {
            for (const auto& page : pages->GetArray()) {
                if (!page.IsObject())
                    continue;
                std::vector<std::string> lines;
                for (const char* line : {"Line1", "Line2", "Line3"}) {
                    std::string text = readString(page, line);
                    // Empty lines are left out and the rest close up: "Line1" and "Line3" alone
                    // give a page of two lines. A page with no text at all is still added, as an
                    // empty one.
                    if (!text.empty())
                        lines.push_back(std::move(text));
                }
                seq.TextSequence.push_back(std::move(lines));
            }
        }
        // A step without any page shows the stage objective as a single one-line page. An empty
        // page counts as a page and prevents this.
        if (seq.TextSequence.empty() && zone != nullptr)
            seq.TextSequence.push_back({LevelZoneObjectiveString::getString(zone->getSelectedStageInfo())});
        seq.Fingeranim = readYes(step, "Fingeranim");
        if (const rapidjson::Value* cells = readArray(step, "Fingerpos")) {
            // A missing or fractional coordinate reads as 0, and every array element adds a
            // position.
            for (const auto& cell : cells->GetArray())
                seq.Fingerpos.emplace_back(static_cast<int>(readInt(cell, "X")),
                                           static_cast<int>(readInt(cell, "Y")));
        }
        sequenceArr.push_back(std::move(seq));
    }
}

void TutorialConfig::loadRequiredPet(const rapidjson::Value& pets) {
    hasRequiredPets = false;
    for (int t = 0; t < kPetTypeCount; ++t) {
        const rapidjson::Value* list = readArray(pets, kRequiredPetKeys[t]);
        if (list == nullptr || list->Empty())
            continue;
        // Set for any non-empty list, before its ids are read. Only string ids are kept: [12,
        // "15"] leaves just "15". If none is a string, the colour's list stays empty and
        // Tutorial::checkPetMatch() passes over it.
        hasRequiredPets = true;
        for (const auto& id : list->GetArray()) {
            if (id.IsString())
                requiredPets[static_cast<size_t>(t)].emplace_back(id.GetString(), id.GetStringLength());
        }
    }
}

std::vector<std::string> TutorialConfig::getRequiredPetArr(PetType type) const {
    const int t = static_cast<int>(type);
    // Types start at 1. Anything out of range gives an empty list, which the team check treats as
    // no requirement.
    if (t < 1 || t > kPetTypeCount)
        return {};
    return requiredPets[static_cast<size_t>(t - 1)];
}
