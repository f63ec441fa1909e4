// Reading "Tutorial/tutorial.json": the sample tutorials as they ship, and a damaged file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "CheckerTutorial.h"
#include "TutorialFixture.h"
#include "data/LevelZone.h"
#include "engine/base/RefPtr.h"
#include "utils/GFCrypto.h"

namespace {

using Area = TutorialConfig::Sequence::Area;
using Pages = std::vector<std::vector<std::string>>;

// Every test here gets its steps from TutorialConfig::getTutorialConfig, mostly through load,
// which builds a zone from a key and a zero-based index. The first two tests read the sample in
// the built assets. The tests for damaged input first call writeTutorialFile, whose encrypted copy
// hides the sample, and must do so before they load.
class TutorialConfigTest : public TutorialFixture {
protected:
    // A plain zone of that key; index -1 selects nothing.
    std::vector<TutorialConfig> load(const std::string& key, int index) {
        engine::RefPtr<LevelZone> zone(LevelZone::create());
        // The zone carries a file name while the table is keyed without the extension:
        // load("zoneA", 0) sets "zoneA.json" and finds the member "zoneA".
        zone->setJsonFileName(key + ".json");
        // The index counts from 0 and the file's "Stage" from 1, so index 0 selects the
        // definitions with "Stage":1.
        zone->setSelectedIdx(index);
        return TutorialConfig::getTutorialConfig(zone.get());
    }
    // Encrypted into the writable folder, which the search finds before the shipped file.
    void writeTutorialFile(const std::string& text) {
        // encrypt reports the length of its result through n. The write below needs it, because
        // encrypted bytes may contain zeros and carry no end mark.
        int n = 0;
        const auto bytes =
            GFCrypto::encrypt(engine::Data(reinterpret_cast<const uint8_t*>(text.data()), text.size()), n);
        const std::string path = writablePath() + TutorialConfig::kFile;
        // An ofstream creates the file but not its folder, and a fresh writable folder may have
        // none yet.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before anything can read the file back.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.get()), n);
        // Without this a lookup remembered from an earlier read could still lead to the shipped
        // file instead of the one just written.
        engine::FileUtils::getInstance()->purgeCachedEntries();
    }
    // Uses EXPECT rather than ASSERT, so one wrong area reports all its differing members at once.
    // The float comparison allows for rounding in the last digits.
    static void expectArea(const Area& a, const std::string& frame, float x, float y, float w, float h) {
        EXPECT_EQ(a.Frame, frame);
        EXPECT_FLOAT_EQ(a.X, x);
        EXPECT_FLOAT_EQ(a.Y, y);
        EXPECT_FLOAT_EQ(a.size.width, w);
        EXPECT_FLOAT_EQ(a.size.height, h);
    }
};

// Each ASSERT on a size guards the indexing after it: a missing config or step ends the test there
// instead of reading past the end of a vector.
TEST_F(TutorialConfigTest, TheStageTutorialsOfTheSampleReadWithEveryField) {
    const std::vector<TutorialConfig> prologue = load("prologue1", 0);
    ASSERT_EQ(prologue.size(), 1u);
    const TutorialConfig& p = prologue[0];
    EXPECT_EQ(p.Stage, 1);
    EXPECT_FALSE(p.popupStyle);
    EXPECT_FALSE(p.hasRequiredPets) << "six empty lists mean no check";
    ASSERT_EQ(p.sequenceArr.size(), 2u);

    const TutorialConfig::Sequence& hello = p.sequenceArr[0];
    EXPECT_EQ(hello.Name, "hello");
    EXPECT_EQ(hello.Pet, "983pb.png");
    EXPECT_EQ(hello.PetName, "Guide");
    EXPECT_FALSE(hello.FlipPet) << "\"NO\"";
    EXPECT_EQ(hello.StartEvent, "EVENT_GAME_STAGE_STARTED");
    EXPECT_EQ(hello.EndEvent, TutorialConfig::kTextEndEvent);
    EXPECT_FALSE(hello.ShowHighlight);
    EXPECT_FALSE(hello.ShowAnimArrow);
    // The outer list holds pages and the inner one the lines of a page, so this is one page of two
    // lines, not two pages.
    EXPECT_EQ(hello.TextSequence, (Pages{{"Welcome!", "Swap two gems to make a row of three."}}))
        << "the empty third line is dropped";
    EXPECT_TRUE(hello.ValidTouchArea.empty());
    EXPECT_FALSE(hello.Fingeranim);

    const TutorialConfig::Sequence& swap = p.sequenceArr[1];
    EXPECT_EQ(swap.StartEvent, TutorialConfig::kChainedStartEvent);
    EXPECT_EQ(swap.EndEvent, "EVENT_GAME_STAGE_AFTER_SWAP_CELL");
    EXPECT_TRUE(swap.ShowHighlight);
    ASSERT_EQ(swap.ValidTouchArea.size(), 1u);
    expectArea(swap.ValidTouchArea[0], "FRAME_STAGE_GAME_BOARD_TOP_LEFT", 0, 0, 70, 38);
    ASSERT_EQ(swap.HighlightArea.size(), 1u);
    expectArea(swap.HighlightArea[0], "FRAME_STAGE_GAME_BOARD_TOP_LEFT", 0, 0, 70, 38);
    // This step is drawn as dialogue and has no popup area; the member then reads as an empty
    // frame name with zero offset and size.
    expectArea(swap.PopUpArea, "", 0, 0, 0, 0);
    EXPECT_TRUE(swap.Fingeranim);
    EXPECT_EQ(swap.Fingerpos, (std::vector<CellVec2>{CellVec2(0, 0), CellVec2(1, 0)}));

    const std::vector<TutorialConfig> red = load("red1", 0);
    ASSERT_EQ(red.size(), 1u);
    EXPECT_TRUE(red[0].hasRequiredPets);
    EXPECT_EQ(red[0].getRequiredPetArr(PetTypeRed), (std::vector<std::string>{"*"}));
    // Value 1 is left out because it is the red list checked just above. One filled list is enough
    // to set hasRequiredPets, while the other types stay empty.
    for (int t : {0, 2, 3, 4, 5, 6, 7})
        EXPECT_TRUE(red[0].getRequiredPetArr(static_cast<PetType>(t)).empty()) << t;
    ASSERT_EQ(red[0].sequenceArr.size(), 1u);
    const TutorialConfig::Sequence& blast = red[0].sequenceArr[0];
    EXPECT_EQ(blast.StartEvent, "EVENT_GAME_STAGE_STARTED_FOR_2_SECONDS");
    EXPECT_EQ(blast.EndEvent, "EVENT_GAME_STAGE_PET_BLASTED");
    // Page indexes count from 0, so 1 means the second of the two pages this step has.
    EXPECT_EQ(blast.StartAnimAtTextSequence, 1);
    EXPECT_TRUE(blast.ShowAnimArrow);
    EXPECT_EQ(blast.AnimArrowFrame, "FRAME_STAGE_PET_PANEL_TOP_LEFT");
    EXPECT_FLOAT_EQ(blast.AnimArrowX, 35);
    EXPECT_FLOAT_EQ(blast.AnimArrowY, -14);
    EXPECT_EQ(blast.AnimArrowDir, TutorialConfig::Sequence::ArrowDown);
    ASSERT_EQ(blast.HighlightArea.size(), 2u);
    expectArea(blast.HighlightArea[1], "FRAME_STAGE_PET_PANEL_TOP_LEFT", 0, 0, 320, 56.5f);
    EXPECT_EQ(blast.TextSequence.size(), 2u);

    // Index 1 asks for stage 2. The same zone with index 0 asks for stage 1, for which the file
    // has no definition, and gives an empty list further down.
    const std::vector<TutorialConfig> villain = load("prologue2", 1);
    ASSERT_EQ(villain.size(), 1u);
    EXPECT_TRUE(villain[0].sequenceArr[0].FlipPet);
    EXPECT_EQ(villain[0].sequenceArr[0].TextSequence, (Pages{{"Break the bricks to free Duskfang!"}}));
    EXPECT_TRUE(load("prologue2", 0).empty()) << "its tutorial belongs to stage 2";
    EXPECT_TRUE(load("blue4", 0).empty()) << "a zone the file does not name";
}

// Host zones are not built from a level file name: each type is created as it is, and selectStage
// picks the stage. The definitions found must still follow the rule that stage equals index plus
// one.
TEST_F(TutorialConfigTest, TheHostZonesOfTheSampleFindTheirPopupAndDialogueTutorials) {
    engine::RefPtr<LevelZonePetBox> petBox(LevelZonePetBox::create());
    for (uint16_t index = 0; index < 4; ++index) {
        petBox->selectStage(index);
        const std::vector<TutorialConfig> configs = TutorialConfig::getTutorialConfig(petBox.get());
        ASSERT_EQ(configs.size(), 1u) << index;
        const TutorialConfig& c = configs[0];
        EXPECT_EQ(c.Stage, index + 1);
        EXPECT_TRUE(c.popupStyle);
        EXPECT_FALSE(c.hasRequiredPets);
        ASSERT_EQ(c.sequenceArr.size(), 2u);
        EXPECT_EQ(c.sequenceArr[0].StartEvent, "EVENT_PET_BOX_STARTED");
        EXPECT_EQ(c.sequenceArr[0].EndEvent, "EVENT_PET_BOX_PET_PRESSED");
        expectArea(c.sequenceArr[0].PopUpArea, "FRAME_PETBOX_PET_SITTING_TOP_LEFT", 0, -110, 290, 80);
        // at(0) throws when the list is empty, which fails the test cleanly, where [0] would be
        // undefined behaviour.
        EXPECT_EQ(c.sequenceArr[0].HighlightArea.at(0).Frame, "FRAME_PETBOX_PET_SITTING_TOP_LEFT");
        EXPECT_EQ(c.sequenceArr[1].StartEvent, TutorialConfig::kChainedStartEvent);
        EXPECT_EQ(c.sequenceArr[1].EndEvent, "EVENT_PET_BOX_ADD_TO_TEAM_BUTTON_PRESSED");
        EXPECT_EQ(c.sequenceArr[1].HighlightArea.at(0).Frame, "FRAME_PETBOX_ADD_TO_TEAM_BUTTON_TOP_LEFT");
        // The empty() test must come first, since the || then keeps [0] from being evaluated on a
        // step without pages.
        for (const auto& step : c.sequenceArr)
            EXPECT_FALSE(step.TextSequence.empty() || step.TextSequence[0].empty())
                << "every step has a page";
    }
    // No selectStage call here, so nothing narrows the search and the definitions of all four
    // stages come back together.
    engine::RefPtr<LevelZonePetBox> unselected(LevelZonePetBox::create());
    EXPECT_EQ(TutorialConfig::getTutorialConfig(unselected.get()).size(), 4u) << "no stage: every definition";

    engine::RefPtr<LevelZoneLevelUp> levelUp(LevelZoneLevelUp::create());
    levelUp->selectStage(0);
    const std::vector<TutorialConfig> castle = TutorialConfig::getTutorialConfig(levelUp.get());
    ASSERT_EQ(castle.size(), 1u);
    EXPECT_FALSE(castle[0].popupStyle);
    EXPECT_EQ(castle[0].sequenceArr.at(0).StartEvent, "EVENT_LEVEL_UP_STARTED");

    engine::RefPtr<LevelZoneWorldMap> worldMap(LevelZoneWorldMap::create());
    worldMap->selectStage(0);
    EXPECT_TRUE(TutorialConfig::getTutorialConfig(worldMap.get()).empty())
        << "the sample has no world-map host";
    // A null zone is accepted and gives an empty list, so a caller without a zone needs no check
    // of its own.
    EXPECT_TRUE(TutorialConfig::getTutorialConfig(nullptr).empty());
}

// Damage is handled member by member: a wrong type costs that member its value, or a list its
// element, and the rest of the definition is still read.
TEST_F(TutorialConfigTest, MissingOrMistypedMembersReadAsDefaults) {
    // The number 5 ahead of the first host must be skipped, not end the search. "zoneA" appears
    // twice so that the test can tell which one is used, and its four definitions differ in stage
    // and in "HasTutorialSequence".
    writeTutorialFile(R"({"entry":[5, {"zoneA":{"entry":[
        {"Stage":1, "HasTutorialSequence":"", "TutorialSequence":[{"Name":"excluded"}]},
        {"Stage":1, "HasTutorialSequence":"NO", "BoxStyle":3, "TutorialSequence":[
            {},
            "not a step",
            {"Name":7, "ShowHighlight":true, "ShowAnimArrow":1, "AnimArrowDir":"RIGHT", "PopUpArea":[],
             "StartAnimAtTextSequence":1.5, "FlipPet":"yes",
             "ValidTouchArea":[{"W":0,"H":10}, {"X":"a","Y":2,"W":5,"H":5}, 3],
             "HighlightArea":[{"Frame":"F","W":-1,"H":3}],
             "TextSequence":[{"Line1":"","Line2":"B","Line3":""}, 4, {}],
             "Fingeranim":"YES", "Fingerpos":[{"X":1.5,"Y":2}, {}]}],
         "RequiredPets":{"Fire":"x", "Earth":[1, "835"]}},
        {"Stage":2, "HasTutorialSequence":"YES"},
        {"HasTutorialSequence":"YES", "Stage":1, "TutorialSequence":{"not":"an array"}}]}},
      {"zoneA":{"entry":[{"Stage":1, "HasTutorialSequence":"YES", "TutorialSequence":[{"Name":"second"}]}]}}]})");

    const std::vector<TutorialConfig> configs = load("zoneA", 0);
    // The two left are the second and fourth definitions. "NO" does not exclude a definition; only
    // the empty string does so here.
    ASSERT_EQ(configs.size(), 2u)
        << "\"\" is excluded, stage 2 is not asked for, the second host is not read";
    const TutorialConfig& c = configs[0];
    EXPECT_TRUE(c.popupStyle) << "a BoxStyle that is not \"DIALOGUE\"";
    EXPECT_TRUE(c.hasRequiredPets);
    // "835" stands only under "Earth", so that member fills the orange list, and the number 1
    // beside it is dropped. "Fire" holds text instead of a list and leaves the red one empty.
    EXPECT_EQ(c.getRequiredPetArr(PetTypeOrange), (std::vector<std::string>{"835"}));
    EXPECT_TRUE(c.getRequiredPetArr(PetTypeRed).empty());
    ASSERT_EQ(c.sequenceArr.size(), 2u) << "a step that is no object is left out";

    const TutorialConfig::Sequence& empty = c.sequenceArr[0];
    EXPECT_EQ(empty.Name, "");
    EXPECT_EQ(empty.StartEvent, "");
    EXPECT_FALSE(empty.ShowHighlight);
    EXPECT_EQ(empty.TextSequence, (Pages{{"Error: unknown objective!"}}))
        << "no page: the objective text of the zone's stage";

    // The text between the two objects leaves no gap, so the third element of the file is step 1
    // here.
    const TutorialConfig::Sequence& odd = c.sequenceArr[1];
    EXPECT_EQ(odd.Name, "") << "a number where text belongs";
    EXPECT_FALSE(odd.ShowHighlight) << "only the number 1 switches it on";
    EXPECT_FALSE(odd.FlipPet) << "only \"YES\"";
    EXPECT_TRUE(odd.ShowAnimArrow);
    EXPECT_EQ(odd.AnimArrowFrame, "");
    EXPECT_EQ(odd.AnimArrowDir, TutorialConfig::Sequence::ArrowRight);
    // 1.5 is not cut down to 1; a value of the wrong number type counts as missing and gives the
    // default 0.
    EXPECT_EQ(odd.StartAnimAtTextSequence, 0) << "a real where an integer belongs";
    expectArea(odd.PopUpArea, "", 0, 0, 0, 0);
    // Three elements went in: the first has width 0, the last is a number and no object. The
    // middle one survives although its "X" is text, which reads as 0.
    ASSERT_EQ(odd.ValidTouchArea.size(), 1u) << "zero-sized areas are dropped";
    expectArea(odd.ValidTouchArea[0], "", 0, 2, 5, 5);
    EXPECT_TRUE(odd.HighlightArea.empty());
    // Empty lines vanish but an empty object still counts as a page, so {} gives a page without
    // lines, while the number 4 gives no page at all.
    EXPECT_EQ(odd.TextSequence, (Pages{{"B"}, {}}));
    // The same integer rule applies to cells: X 1.5 becomes 0 while Y 2 is kept, and an empty
    // object still adds the cell (0, 0).
    EXPECT_EQ(odd.Fingerpos, (std::vector<CellVec2>{CellVec2(0, 2), CellVec2(0, 0)}));

    EXPECT_TRUE(configs[1].sequenceArr.empty()) << "a TutorialSequence that is no array";
    EXPECT_TRUE(configs[1].popupStyle) << "a missing BoxStyle reads as \"\"";
    // The three are the "NO" definition, the one for stage 2 and the one whose sequence is no
    // array. The one with the empty string stays out here too.
    EXPECT_EQ(load("zoneA", -1).size(), 3u) << "no selected stage takes every stage";
}

// The texts go wrong one level deeper at a time: unreadable text, a root that is no object,
// "entry" as an object, a zone whose "entry" is text, and a zone that is a number. Each must give
// an empty list.
TEST_F(TutorialConfigTest, AFileThatIsNoTutorialTableGivesNoTutorial) {
    for (const char* text : {"not json at all", "[1, 2]", R"({"entry":{"zoneA":{}}})",
                             R"({"entry":[{"zoneA":{"entry":"none"}}]})", R"({"entry":[{"zoneA":3}]})"}) {
        writeTutorialFile(text);
        EXPECT_TRUE(load("zoneA", 0).empty()) << text;
    }
}

#ifdef GF_DEBUG_TOOLS
TEST_F(TutorialConfigTest, TheTutorialWalkerChainsEveryStepOnTouches) {
    engine::RefPtr<CheckerTutorial> walker(CheckerTutorial::create());
    ASSERT_TRUE(walker);
    // This has to be set before load, because the changed events are already in the configs that
    // load returns. The fixture's destructor resets Cheat, so the switch does not reach later
    // tests.
    Cheat::Instance()->editSwitches().tutorialWalker = walker.get();
    const std::vector<TutorialConfig> configs = load("prologue1", 0);
    ASSERT_EQ(configs.size(), 1u);
    const auto& steps = configs[0].sequenceArr;
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].StartEvent, "EVENT_GAME_STAGE_STARTED") << "the first step keeps its event";
    EXPECT_EQ(steps[1].StartEvent, TutorialConfig::kChainedStartEvent);
    // In the plain sample the second step ends with a swap on the board. Under the walker it ends
    // with its text, so touches alone can carry the sequence to its end.
    for (const auto& step : steps)
        EXPECT_EQ(step.EndEvent, TutorialConfig::kTextEndEvent);
}
#endif

}  // namespace
