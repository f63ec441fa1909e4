/*
 * Tests how stage data is read and shown: a JSON record becomes a StageInfo, a StageInfo becomes
 * an objective sentence, and score lists are read from friends' snapshots or built from the
 * player's save. Much of the input is malformed on purpose, and the common rule is that a value of
 * the wrong type reads as zero or false instead of failing. Scores are looked up by progress key
 * and stage index, so a bad element must still take up its place in the list.
 */
#include <gtest/gtest.h>

#include <string>

#include "CampaignTest.h"
#include "data/LevelZoneObjectiveString.h"
#include "data/ScoreOnlyProgress.h"
#include "data/StageInfoContainer.h"
#include "testing/LogCapture.h"
#include "utils/GFJson.h"

namespace {

class StageInfoTest : public CampaignTest {
protected:
    void SetUp() override { useFixtureCampaign(); }
};

// Sets a move limit, a time limit and a score together, so the sentence shows which of them an
// objective uses. The values are fixed because the expected texts below contain them.
LevelZone::StageInfo stage(int objective, bool boss = false) {
    LevelZone::StageInfo s;
    s.objective = objective;
    s.bosslevel = boss;
    s.moves = 20;
    s.timeseconds = 90;
    s.objectivescore = 12000;
    return s;
}

}  // namespace

TEST_F(StageInfoTest, StageRecordsAreReadTypeChecked) {
    rapidjson::Document doc;
    doc.Parse(
        R"({"levelname":"X","maxbar":[1,2,3,4],"lmaxbar":[5,6.5,"7"],"red":1,"orange":2,"egg":"yes",)"
        R"("heart":"YES","moves":"20","eggrate":25,"bosslevel":"YES","bossnumber":10850,"zonelevel3":7,)"
        R"("tier":null})");
    const LevelZone::StageInfo s = StageInfoContainer::getStageInfo(doc);
    EXPECT_EQ(s.levelname, "X");
    EXPECT_EQ(s.maxbar, (std::array<uint16_t, 4>{1, 2, 3, 4}));
    // Only 5 is an integer. 6.5 and "7" are not converted, and the missing fourth element stays 0.
    EXPECT_EQ(s.lmaxbar, (std::array<uint16_t, 4>{5, 0, 0, 0}));
    EXPECT_TRUE(s.red);
    // As a number, 1 means true, but 2 does not.
    EXPECT_FALSE(s.orange);
    EXPECT_FALSE(s.egg);  // "YES" only
    EXPECT_TRUE(s.heart);
    // The string "20" is not turned into a number.
    EXPECT_EQ(s.moves, 0);
    EXPECT_EQ(s.eggrate, 25);
    EXPECT_TRUE(s.bosslevel);
    EXPECT_EQ(s.bossnumber, 10850);
    // The keys count from one and the array from zero, so "zonelevel3" lands at index 2.
    EXPECT_EQ(s.zonelevels[2], 7);
    // A null reads like a missing value.
    EXPECT_EQ(s.tier, 0);
    EXPECT_TRUE(s.petChances.empty());
}

TEST_F(StageInfoTest, ObjectiveSentencesComeThroughTheDictionary) {
    // The English template, placeholders included, is the dictionary key. The translation may
    // repeat a placeholder, and both uses of ${1} are filled. Sentences without an entry here come
    // out in English.
    writeAsset("lang.json",
               R"({"entry":[{"Reach ${1} score in ${2} moves!":"Score ${1} within ${2} moves, ${1}!",)"
               R"("Free Duskfang":"Set Duskfang free"}]})");
    // Objective 0 depends on the boss flag: with it the sentence is that of objective 11, without
    // it an error text. Objectives 8 and 9, like 1 and 10, share a goal but are limited by moves
    // or by seconds. 5, 13 and -1 have no sentence and give an empty string.
    const struct {
        int objective;
        bool boss;
        const char* text;
    } cases[] = {
        {8, false, "Score 12000 within 20 moves, 12000!"},
        {9, false, "Reach 12000 score in 90 seconds!"},
        {0, true, "Defeat the Boss in 20 moves!"},
        {0, false, "Error: unknown objective!"},
        {1, false, "Clear all Dark Sludge in 20 moves!"},
        {2, false, "Set Duskfang free"},
        {10, false, "Clear all Dark Sludge in 90 seconds!"},
        {11, false, "Defeat the Boss in 20 moves!"},
        {12, false, "Defeat all Enemies in 20 moves!"},
        {5, false, ""},
        {13, false, ""},
        {-1, false, ""},
    };
    // The message names only the objective, so the two rows for 0 are told apart by their expected
    // text.
    for (const auto& c : cases)
        EXPECT_EQ(LevelZoneObjectiveString::getString(stage(c.objective, c.boss)), c.text) << c.objective;
}

TEST_F(StageInfoTest, FriendsScoresFromTheirSnapshot) {
    rapidjson::Document snapshot;
    snapshot.Parse(
        R"([{"a1Progress":{"entry":[{"maxscore":1,"lmaxscore":10},{"lmaxscore":20},{"maxscore":3},)"
        R"({"maxscore":4,"lmaxscore":40},{"maxscore":5,"lmaxscore":50},{"zoneclear":0}]}},)"
        R"({"a1Progress":{"entry":[{"lmaxscore":999}]}}])");
    const auto friendScores = ScoreOnlyProgress::Create(snapshot);
    // Two elements carry "a1Progress". The first wins, so this is 10 and not 999.
    EXPECT_EQ(friendScores->getStageScoreProgress("a1Progress", 0).lmaxscore, 10u);  // the first list stays
    // This element has only lmaxscore; the missing half of the pair is 0.
    EXPECT_EQ(friendScores->getStageScoreProgress("a1Progress", 1).maxscore, 0u);
    EXPECT_TRUE(friendScores->getStageScoreProgress("a1Progress", 4).isFinished());
    // Index 2 has a maxscore but no lmaxscore, so a maxscore alone does not make a stage finished.
    EXPECT_FALSE(friendScores->getStageScoreProgress("a1Progress", 2).isFinished());
    // An index past the six elements, an unknown key and a snapshot that is no list all give a
    // zero pair, so callers need no check of their own.
    EXPECT_EQ(friendScores->getStageScoreProgress("a1Progress", 7).lmaxscore, 0u);
    EXPECT_EQ(friendScores->getStageScoreProgress("red1Progress", 0).lmaxscore, 0u);
    EXPECT_EQ(ScoreOnlyProgress::Create(engine::Value(5))->getStageScoreProgress("a1Progress", 0).lmaxscore,
              0u);

    // The player's own scores leave in the same form, one pair per element of the saved list.
    writeSave("Levels/zoneProgress.json",
              R"({"entry":[{"a1Progress":{"entry":[{"stars":3,"maxscore":7,"locked":0,"lmaxscore":1500},)"
              R"({"stars":0,"locked":1},{"zoneclear":0,"allstars":0,"bosskilled":1}]}}]})");
    // Stars and locks are dropped. The unplayed stage and the closing zone summary still yield
    // zero pairs, which keeps each index equal to that in the save.
    const engine::ValueVector upload = ScoreOnlyProgress::getUserValueVector();
    rapidjson::Document out;
    // The document only lends its allocator, which must outlive the converted value.
    EXPECT_EQ(compactJson(GFJson::value2jsonValue(engine::Value(upload), out.GetAllocator())),
              R"([{"a1Progress":{"entry":[{"lmaxscore":1500,"maxscore":7},{"lmaxscore":0,"maxscore":0},)"
              R"({"lmaxscore":0,"maxscore":0}]}}])");
    // The upload is accepted by the same reader as a friend's snapshot, so the two formats have to
    // change together.
    const auto mine = ScoreOnlyProgress::Create(engine::Value(upload));
    EXPECT_EQ(mine->getStageScoreProgress("a1Progress", 0).maxscore, 7u);
}

// A friend's snapshot is outside input: a score that is no score in 0..4294967295 counts 0 (it would
// otherwise come first in the stage list's strip), and elements of the wrong kind are passed over.
TEST_F(StageInfoTest, FriendsScoresThatAreNoScoresCountNothing) {
    // Fractions are cut off, so 2500.7 gives 2500. 4294967295 is the largest uint32_t; one more
    // gives 0, neither clamped to the limit nor wrapped.
    const struct {
        const char* score;
        uint32_t read;
    } cases[] = {{"2500", 2500},  {"2500.7", 2500}, {"4294967295", 4294967295u},
                 {"-1", 0},       {"-0.5", 0},      {"4294967296", 0},
                 {"\"2500\"", 0}, {"true", 0},      {"null", 0},
                 {"[2500]", 0},   {"1e300", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.score);
        rapidjson::Document snapshot;
        // The same text goes into both fields, so both are held to the same rule.
        snapshot.Parse((std::string(R"([{"a1Progress":{"entry":[{"lmaxscore":)") + c.score +
                        R"(,"maxscore":)" + c.score + "}]}}]")
                           .c_str());
        // Most cases expect 0, which a snapshot that failed to parse could also give, so the text
        // must first prove to be valid JSON.
        ASSERT_FALSE(snapshot.HasParseError());
        const StageScoreProgress pair =
            ScoreOnlyProgress::Create(snapshot)->getStageScoreProgress("a1Progress", 0);
        EXPECT_EQ(pair.lmaxscore, c.read);
        EXPECT_EQ(pair.maxscore, c.read);
    }

    rapidjson::Document snapshot;
    // The unusable elements stand before a1Progress, so finding its scores shows that the search
    // goes on past them.
    snapshot.Parse(R"([7,{"b1Progress":5},{"c1Progress":{"entry":{"lmaxscore":9}}},)"
                   R"({"a1Progress":{"entry":[3,{"lmaxscore":30},"x",{"lmaxscore":50}]}}])");
    const auto scores = ScoreOnlyProgress::Create(snapshot);
    // The number 3 is no stage record, yet it keeps index 0 and reads as zero.
    EXPECT_EQ(scores->getStageScoreProgress("a1Progress", 0).lmaxscore, 0u);
    EXPECT_EQ(scores->getStageScoreProgress("a1Progress", 1).lmaxscore, 30u) << "stages keep their places";
    EXPECT_EQ(scores->getStageScoreProgress("a1Progress", 3).lmaxscore, 50u);
    // Here "entry" is an object, not a list, and it is not taken for a list of one.
    EXPECT_EQ(scores->getStageScoreProgress("c1Progress", 0).lmaxscore, 0u);
}
