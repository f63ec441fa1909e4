#pragma once
#include <rapidjson/document.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "board/CellVec2.h"
#include "data/PetType.h"
#include "engine/base/Geometry.h"

class LevelZone;

// One tutorial of a host screen, read from "Tutorial/tutorial.json": the stage it belongs to, how its
// steps are drawn, the pets the team must hold for it to run, and its chain of steps. A plain value.
//
// The file: {"entry": [host-object, ...]}; a host-object maps zone short names to {"entry":
// [definition, ...]}. Every member a definition or step lacks (or holds with another type) reads as
// "", 0, false or empty, so a damaged file never stops the load.
class TutorialConfig {
public:
    static constexpr const char* kFile = "Tutorial/tutorial.json";
    // Start event of a step that follows the end of the previous one; never posted.
    static constexpr const char* kChainedStartEvent = "EVENT_TUTORIAL_SEQUENCE_ENDED";
    // End event of a step that ends on a touch after its last page; never posted.
    static constexpr const char* kTextEndEvent = "EVENT_TUTORIAL_TEXT_SEQUENCE_ENDED";
    static constexpr int kPetTypeCount = 6;

    // One step.
    struct Sequence {
        // A box given as an offset from a reference frame of the host, in design points of a
        // top-left-origin, y-down system.
        struct Area {
            std::string Frame;
            engine::Size size;
            float X = 0;
            float Y = 0;

            // Reads "Frame", "X", "Y", "W", "H".
            void loadFromJson(const rapidjson::Value& area);
            bool isValid() const { return size.width > 0 && size.height > 0; }
        };

        enum ArrowDirection { ArrowUp = 0, ArrowDown = 1, ArrowRight = 2, ArrowLeft = 3 };

        std::string Name;
        std::string Pet;  // portrait picture under "PetBoxPets/"
        std::string PetName;
        bool FlipPet = false;
        std::string StartEvent;
        std::string EndEvent;
        bool ShowHighlight = false;  // the mask, arrow, finger and touch filter
        uint16_t StartAnimAtTextSequence = 0;
        bool ShowAnimArrow = false;
        std::string AnimArrowFrame;
        float AnimArrowX = 0;
        float AnimArrowY = 0;
        int AnimArrowDir = ArrowUp;
        Area PopUpArea;
        std::vector<Area> ValidTouchArea;
        std::vector<Area> HighlightArea;
        std::vector<std::vector<std::string>> TextSequence;  // pages of up to three lines
        bool Fingeranim = false;
        std::vector<CellVec2> Fingerpos;
    };

    // The definitions for the zone's short name and selected stage (every stage when none is
    // selected), in file order; empty when the file names no such zone.
    static std::vector<TutorialConfig> getTutorialConfig(LevelZone* zone);

    // Fills this definition from a definition object.
    void loadFromJson(const rapidjson::Value* definition);
    // Appends the steps of a "TutorialSequence" array.
    void loadSequence(const rapidjson::Value& steps);
    // The six lists and the flag from a "RequiredPets" object.
    void loadRequiredPet(const rapidjson::Value& requiredPets);
    // Of type 1..6; empty for any other value.
    std::vector<std::string> getRequiredPetArr(PetType type) const;

    // Not owned; read only while the definition is loaded (for the objective-text page).
    LevelZone* zone = nullptr;
    uint16_t Stage = 0;
    bool popupStyle = false;
    bool hasRequiredPets = false;
    // Fire, Earth, Light, Grass, Water, Magic: "*" or decimal pet ids.
    std::array<std::vector<std::string>, kPetTypeCount> requiredPets;
    std::vector<Sequence> sequenceArr;
};
