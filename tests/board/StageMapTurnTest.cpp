// The turn loop and match processing: swaps, matches, scores, summons, falls and cascades.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "StageMapTest.h"
#include "engine/scene/Label.h"
#include "testing/LogCapture.h"

namespace {

using engine::testing::LogCapture;

// Four colours, no run and no move: a diagonal stripe pattern.
constexpr StageMapTest::Layout kStripes = {"ROGBROGBR", "GBROGBROG", "ROGBROGBR", "GBROGBROG", "ROGBROGBR",
                                           "GBROGBROG", "ROGBROGBR", "GBROGBROG", "ROGBROGBR"};

// The stripes with one change each: the named swap makes the match.
constexpr StageMapTest::Layout kThree = {"ROGBROGBR", "GBROGBROG", "ROGBROGBR", "GBROGBROG", "RRGBROGBR",
                                         "GBROGBROG", "ROGBROGBR", "GBROGBROG", "ROGBROGBR"};
// Lifting the red at (2, 5) into (2, 4) closes the hole in "RRGR", giving four reds in row 4,
// columns 0 to 3.
constexpr StageMapTest::Layout kFour = {"ROGBROGBR", "GBROGBROG", "ROGBROGBR", "GBROGBROG", "RRGRBOGBR",
                                        "GBROGBROG", "ROGBROGBR", "GBROGBROG", "ROGBROGBR"};
// The same lift from (2, 5) joins two reds on each side of (2, 4), a run of five over columns 0 to
// 4.
constexpr StageMapTest::Layout kFive = {"ROGBROGBR", "GBROGBROG", "ROGBROGBR", "GBROGBROG", "RRGRROGBR",
                                        "GBROGBROG", "ROGBROGBR", "GBROGBROG", "ROGBROGBR"};
// The red from (2, 3) lands on (2, 4), where a row of three (columns 1 to 3) crosses a column of
// three (rows 4 to 6), five gems in all. The blue at (0, 4) and the orange at (2, 7) replace reds
// of the stripe pattern; with the reds left in, either arm would be four long and the match
// another kind.
constexpr StageMapTest::Layout kCross = {"ROGBROGBR", "GBROGBROG", "ROGBROGBR", "GBROGBROG", "BRGRBOGBR",
                                         "GBROGBROG", "RORBROGBR", "GBOOGBROG", "ROGBROGBR"};
// Moving (4, 5) down makes a red three in column 4; what falls then makes a green four.
constexpr StageMapTest::Layout kCascade = {"ROGBROGBR", "GBROGBROG", "ROGBGOGBR", "GBRORBROG", "ROGBROGBR",
                                           "GBROGBROG", "ROGBROGBR", "GBROGBROG", "ROGBROGBR"};

// Helpers for reading a finished move back from the two records it leaves: the owner's score
// reports and the captured log.
class TurnLoopTest : public StageMapTest {
protected:
    // The score each gem added, in the order the cells showed them.
    std::vector<unsigned> scoreSteps() {
        // The owner receives running totals, so the differences recover the single additions:
        // reports of 10, 20, 30 become 10, 10, 10. This holds only if the first total counts from
        // zero, which needs a new board together with an empty owner record.
        std::vector<unsigned> steps;
        unsigned last = 0;
        for (unsigned s : owner().scores) {
            steps.push_back(s - last);
            last = s;
        }
        return steps;
    }
    // Whether the lines contain these texts in this order.
    static bool inOrder(const LogCapture& log, const std::vector<std::string>& texts) {
        // One pass over the log looks for the next text only, and a line can satisfy at most one
        // text. Other lines may stand in between, so extra logging or a further cascade does not
        // fail the check, while a missing or early step does.
        size_t next = 0;
        for (const std::string& line : log.lines()) {
            if (next < texts.size() && line.find(texts[next]) != std::string::npos)
                ++next;
        }
        return next == texts.size();
    }
};

// Adds nothing to its base; it gives the scoring tests a suite name of their own while they share
// the helpers.
class ScoringTest : public TurnLoopTest {};

// Plays one plain three from drag to settled board and checks it from several sides: the order of
// the reports, the order of the logged steps, the pieces in the cells and the score.
TEST_F(TurnLoopTest, AMatchingSwapRunsTheMoveThroughBothBarriersAndHandsTheTurnBack) {
    ASSERT_NE(makeBoard(kThree), nullptr);
    ASSERT_TRUE(map()->isAwaitingPlayer());
    // Column 0 loses only its red at (0, 4), so this gem has to end up exactly one cell lower.
    // Keeping the pointer proves that the same piece moved and was not made anew.
    Gem* fallen = cellAt(0, 3)->getGemSprite();
    // The log writes into the owner's own list, so posted events and owner reports share one
    // sequence and their relative order can be compared.
    EventLog events(owner().calls, {StageMap::kGemMatch3Event, StageMap::kAfterSwapCellEvent,
                                    "EVENT_GAME_STAGE_VALID_MOVE_1"});
    // Capturing starts after the board is built, so lines written during setup cannot satisfy the
    // order check below.
    LogCapture log;

    swap({2, 3}, {2, 4});
    EXPECT_FALSE(map()->isAwaitingPlayer());
    ASSERT_TRUE(settle());

    EXPECT_EQ(map()->getMoveCount(), 1);
    EXPECT_EQ(owner().count("afterPlayerMove"), 1u);
    EXPECT_EQ(owner().count("finishAllDrop"), 1u);
    // The matched cells count their scores as the first pass starts them.
    const std::vector<std::string> expected{"gameStart",
                                            "afterPlayerMove",
                                            "score",
                                            StageMap::kGemMatch3Event,
                                            StageMap::kAfterSwapCellEvent,
                                            "finishAllDrop",
                                            "EVENT_GAME_STAGE_VALID_MOVE_1"};
    // Reports outside the expected list are dropped and neighbouring repeats merge, so the three
    // score reports of the match count as one "score". A repeat with another expected report in
    // between is kept and would fail the comparison.
    std::vector<std::string> seen;
    for (const std::string& call : owner().calls) {
        if (std::find(expected.begin(), expected.end(), call) != expected.end() &&
            (seen.empty() || seen.back() != call))
            seen.push_back(call);
    }
    EXPECT_EQ(seen, expected);

    // Every step waits for the barrier of the one before.
    EXPECT_TRUE(inOrder(
        log, {"StageMap::processMatches()", "CellsProcessController::startProcessingCellsInPlayerRound",
              "CellsProcessController::afterProcess()", "StageMap::finishGemsProcess()",
              "GemsFallController::startFalling()", "GemsFallController::afterFalling()",
              "StageMap::afterGemsFall()", "StageMap::checkGamePlayable()",
              "StageMap::playerTurnToPlay() hasPossibleMove"}))
        << log.text();

    // The three reds left; the gems above fell one cell and new ones filled the top.
    EXPECT_EQ(cellAt(0, 4)->getGemSprite(), fallen);
    // Reports carry the running total, so the last one must equal the board's own score.
    EXPECT_EQ(map()->getScore(), owner().scores.back());
    // Only the first three steps are fixed by the layout. Gems that refill the top may match again
    // and add more, hence the lower bound on the size and the comparison of the front only.
    const std::vector<unsigned> steps = scoreSteps();
    ASSERT_GE(steps.size(), 3u);
    EXPECT_EQ(std::vector<unsigned>(steps.begin(), steps.begin() + 3), (std::vector<unsigned>{10, 10, 10}));
    EXPECT_TRUE(cellsAgreeWithPieces());
    EXPECT_FALSE(anyRunLeft());
    EXPECT_TRUE(map()->getGapQueue().empty());
}

// Trading the blue at (5, 5) with the red at (6, 5) lines up nothing in either place, so the board
// has to undo it. Ids, pieces and the exact position are compared, since a cell and its piece
// could otherwise come back out of step.
TEST_F(TurnLoopTest, ARefusedSwapSwapsBackAndCostsNothing) {
    ASSERT_NE(makeBoard(kThree), nullptr);
    Gem* left = cellAt(5, 5)->getGemSprite();
    Gem* right = cellAt(6, 5)->getGemSprite();
    const engine::Vec2 leftAt = left->getPosition();
    const uint16_t leftId = idAt(5, 5), rightId = idAt(6, 5);

    swap({5, 5}, {6, 5});
    EXPECT_FALSE(map()->isAwaitingPlayer()) << "the pieces swap there and back first";
    ASSERT_TRUE(settle(2));

    EXPECT_EQ(map()->getMoveCount(), 0);
    EXPECT_EQ(owner().count("afterPlayerMove"), 0u);
    EXPECT_EQ(idAt(5, 5), leftId);
    EXPECT_EQ(idAt(6, 5), rightId);
    EXPECT_EQ(cellAt(5, 5)->getGemSprite(), left);
    EXPECT_EQ(cellAt(6, 5)->getGemSprite(), right);
    EXPECT_EQ(left->getPosition(), leftAt);
    EXPECT_TRUE(owner().scores.empty());
}

// Plays moves on a random board until one cascades often enough for praise, then compares the
// label with the number of cascades found in the log. Moves with two cascades or fewer check the
// opposite, that no label appears.
TEST_F(TurnLoopTest, TheCascadePraiseFollowsTheNumberOfCascades) {
    // Three colours refill into cascades; the praise matches however many a move gives.
    const char* words[] = {
        "",      "",      "",           "Cool!",    "Amazing!", "Amazing!", "Incredible!", "Incredible!",
        "Epic!", "Epic!", "Legendary!", "Almighty!"};
    // A dot becomes tile id 0 in the map, which leaves the choice of each gem to the board.
    constexpr StageMapTest::Layout kRandom = {".........", ".........", ".........", ".........", ".........",
                                              ".........", ".........", ".........", "........."};
    // The seed comes before the board is made because filling the board already draws random gems;
    // seeding later would make the run differ from one time to the next.
    engine::Random::seed(11);
    ASSERT_NE(makeBoard(kRandom, "ROG"), nullptr);
    bool sawPraise = false;
    for (int move = 0; move < 40 && !sawPraise; ++move) {
        ASSERT_TRUE(settle());
        CellVec2 from, to;
        ASSERT_TRUE(findSwap(from, to));
        LogCapture log;
        swap(from, to);
        ASSERT_TRUE(settle());
        // The log has one such line for each fall that ended in a new match, so their number is
        // the length of the cascade.
        const size_t cascades = log.count("StageMap::afterGemsFall() detectMatch");
        std::vector<std::string> labels;
        for (engine::Node* child : map()->getChildren()) {
            // The praise is told apart from other labels on the board by its local z order of 9.
            if (auto* label = dynamic_cast<engine::Label*>(child);
                label != nullptr && label->getLocalZOrder() == 9)
                labels.push_back(label->getString());
        }
        SCOPED_TRACE("move " + std::to_string(move) + ", cascades " + std::to_string(cascades));
        if (cascades <= 2) {
            EXPECT_TRUE(labels.empty());
        } else {
            sawPraise = true;
            ASSERT_FALSE(labels.empty());
            // The table ends at index 11, so longer cascades are capped to it: 14 cascades still
            // expect "Almighty!". From 11 on a second label accompanies the word, which is why the
            // size check below changes there.
            EXPECT_EQ(labels[0], words[std::min<size_t>(cascades, 11)]);
            EXPECT_EQ(labels.size(), cascades >= 11 ? 2u : 1u);
        }
        runFor(2.5f);  // the praise leaves
    }
    EXPECT_TRUE(sawPraise) << "no move gave three cascades";
}

// The end is requested while a move is still running, so the report arrives only after some time
// and must arrive once. Play is then resumed and ended a second time to show that the first end
// leaves nothing behind that blocks another.
TEST_F(TurnLoopTest, SettingGameOverEndsTheRunningMoveAndClearingItResumesPlay) {
    ASSERT_NE(makeBoard(kThree), nullptr);
    map()->setAllowGlimmerRush(false);
    swap({2, 3}, {2, 4});
    map()->setGameOver(true);
    EXPECT_TRUE(runUntil([this] { return owner().afterGameOverCount > 0; }, kMaxSettle));
    EXPECT_EQ(owner().count("afterGameOver"), 1u);
    EXPECT_FALSE(map()->isAllowMove());

    // Once ended, a second end and a turn check change nothing.
    map()->gameOver();
    // The turn check is the step that normally hands the turn back, so it is called directly to
    // show that it cannot reopen an ended stage.
    map()->checkGamePlayable();
    EXPECT_EQ(owner().afterGameOverCount, 1);
    EXPECT_FALSE(map()->isAllowMove());

    // Bought moves resume play at once; the stage can end again.
    map()->setGameOver(false);
    ASSERT_TRUE(settle(1));
    CellVec2 from, to;
    ASSERT_TRUE(findSwap(from, to));
    swap(from, to);
    map()->setGameOver(true);
    EXPECT_TRUE(runUntil([this] { return owner().afterGameOverCount > 1; }, kMaxSettle));
    // Both swaps count as moves although each was cut short by the end of the game.
    EXPECT_EQ(map()->getMoveCount(), 2);
}

TEST_F(TurnLoopTest, APetReachedByABlastBlastsInTheNextPass) {
    // Two red pets side by side; the left one blasts its four neighbours, the right one among them.
    Gids pets{};
    // Layers are indexed x * 9 + y, so 6 * 9 + 6 = 60 is cell (6, 6) and 7 * 9 + 6 = 69 is its
    // right neighbour (7, 6).
    pets[6 * 9 + 6] = 900;
    pets[7 * 9 + 6] = 900;
    writeMap("pets.tmx", tmxText({{"Objects", gidsOf(kThree)}, {"Pets", pets}}));
    setTeam({900});
    ASSERT_NE(makeBoard(stageWith("pets.tmx")), nullptr);
    std::vector<double> blasts;
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    engine::RefPtr<engine::CustomListener> listener =
        dispatcher->addCustomEventListener(StageMap::kPetBlastedEvent, [&blasts](engine::CustomEvent*) {
            // Virtual time is stored, not a mere count, so that the test can tell two blasts in
            // one pass from blasts in successive passes.
            blasts.push_back(engine::Director::getInstance()->getVirtualTime());
        });
    LogCapture log;

    runFor(0.5f);  // a first tap right at the start would count as the second of a double tap
    engine::testing::TouchInjector touches(&stepper());
    // Two taps on the same cell with a single frame between them make the double tap that sets the
    // pet off.
    touches.tap(centre(6, 6));
    step();
    touches.tap(centre(6, 6));
    ASSERT_TRUE(settle());
    dispatcher->removeEventListener(listener.get());

    ASSERT_EQ(blasts.size(), 2u) << log.text();
    EXPECT_GT(blasts[1], blasts[0]) << "one pet per pass";
    EXPECT_FALSE(cellAt(6, 6)->isPet());
    EXPECT_FALSE(cellAt(7, 6)->isPet());
    // The second blast is a consequence of the first and is not charged as a move.
    EXPECT_EQ(map()->getMoveCount(), 1);
    EXPECT_TRUE(cellsAgreeWithPieces());
}

// Runs the four match shapes through the same steps on a fresh board each time. The layout fixes
// only the first match, so the checks look at the first score steps and the first event and leave
// later cascades open.
TEST_F(ScoringTest, EachMatchKindScoresItsGemsAndSummonsItsPet) {
    setTeam({900});
    struct Case {
        const char* name;
        StageMapTest::Layout layout;
        CellVec2 from, to;
        // The expected score steps are this many equal amounts: the four gives 20, 20, 20, 20.
        unsigned perGem, gems;
        int summonLevel;  // 0: none
        const char* event;
        CellVec2 petAfter;  // where the pet stands once the gems below it have fallen
    };
    const Case cases[] = {
        {"three", kThree, {2, 3}, {2, 4}, 10, 3, 0, StageMap::kGemMatch3Event, {2, 4}},
        {"four", kFour, {2, 5}, {2, 4}, 20, 4, 1, StageMap::kGemMatch4Event, {2, 4}},
        {"five", kFive, {2, 5}, {2, 4}, 50, 5, 3, StageMap::kGemMatch5Event, {2, 4}},
        {"cross", kCross, {2, 3}, {2, 4}, 30, 5, 2, StageMap::kGemMatch3Event, {2, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The owner lives as long as the fixture, so it is emptied for each case; scores left from
        // the previous board would spoil the differences taken by scoreSteps(). Its address does
        // not change.
        owner() = RecordingOwner();
        ASSERT_NE(makeBoard(c.layout), nullptr);
        std::vector<std::string> events;
        EventLog log(events,
                     {StageMap::kGemMatch3Event, StageMap::kGemMatch4Event, StageMap::kGemMatch5Event});
        LogCapture lines;
        swap(c.from, c.to);
        ASSERT_TRUE(settle());

        const std::vector<unsigned> steps = scoreSteps();
        ASSERT_GE(steps.size(), c.gems);
        EXPECT_EQ(std::vector<unsigned>(steps.begin(), steps.begin() + c.gems),
                  std::vector<unsigned>(c.gems, c.perGem));
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.front(), c.event);
        const GridCellNode* pet = cellAt(c.petAfter.x, c.petAfter.y);
        if (c.summonLevel == 0) {
            EXPECT_FALSE(lines.contains("StageMap::summonPets at"));
        } else {
            EXPECT_TRUE(lines.contains("StageMap::summonPets at x:2, y:4")) << "on the swapped cell";
            ASSERT_TRUE(pet->isPet());
            EXPECT_EQ(pet->getStagePet()->getPet()->getPetID(), 900);
            EXPECT_EQ(pet->getStagePet()->getSummonLevel(), c.summonLevel);
            EXPECT_TRUE(pet->getStagePet()->isAllowBlast()) << "allowed at the move's next settle";
        }
        EXPECT_TRUE(cellsAgreeWithPieces());
        // The next case makes a new board and overwrites the pointer, so this one has to leave the
        // scene first.
        dropBoard();
    }
}

// The red three empties rows 3 to 5 of column 4. The greens from rows 1 and 2 drop three cells to
// rows 4 and 5, on top of the greens in rows 6 and 7, which makes a run over rows 4 to 7. Row 5 is
// the lowest cell of it that was filled by a fall, so the pet appears there and then sinks to row
// 7.
TEST_F(ScoringTest, ACascadeMultipliesItsScoresAndSummonsOnTheCellAGemFellInto) {
    setTeam({909});
    ASSERT_NE(makeBoard(kCascade), nullptr);
    LogCapture lines;
    swap({4, 5}, {4, 6});
    ASSERT_TRUE(settle());

    const std::vector<unsigned> steps = scoreSteps();
    ASSERT_GE(steps.size(), 7u);
    EXPECT_EQ(std::vector<unsigned>(steps.begin(), steps.begin() + 3), (std::vector<unsigned>{10, 10, 10}));
    // The 40s are counted and not compared by position, because random gems from the refill may
    // score in between.
    EXPECT_GE(std::count(steps.begin() + 3, steps.end(), 40u), 4) << "a four in the first cascade: 20 x 2";
    // The join is the run's last cell that a gem fell into; the pet then falls to the run's end.
    EXPECT_TRUE(lines.contains("StageMap::summonPets at x:4, y:5"));
    ASSERT_TRUE(cellAt(4, 7)->isPet());
    EXPECT_EQ(cellAt(4, 7)->getStagePet()->getPet()->getPetID(), 909);
    EXPECT_EQ(cellAt(4, 7)->getStagePet()->getSummonLevel(), 1);
}

// No team is set and the fixture's constructor resets the pet box, so the red four that summons a
// pet elsewhere finds none here. Nothing may then stay in the joining cell as a gap, which
// cellsAgreeWithPieces() would report.
TEST_F(ScoringTest, AFourInAColourTheTeamLacksLeavesAGapThatIsRefilled) {
    ASSERT_NE(makeBoard(kFour), nullptr);
    swap({2, 5}, {2, 4});
    ASSERT_TRUE(settle());
    EXPECT_FALSE(cellAt(2, 4)->isPet());
    EXPECT_TRUE(cellsAgreeWithPieces());
}

TEST_F(ScoringTest, BricksBesideAMatchBreakButColourBricksNeverCount) {
    // An orange and a red brick on sludge and a plain brick under the red three.
    constexpr StageMapTest::Layout kBricks = {"ROGBROGBR", "GBROGBROG", "ROGBROGBR", "GBROGBROG", "RRGBROGBR",
                                              "orbOGBROG", "ROGBROGBR", "GBROGBROG", "ROGBROGBR"};
    ASSERT_NE(makeBoard(kBricks), nullptr);
    // Three bricks lie on the board but only the plain one is counted. The red brick that breaks
    // below therefore must not take the count past zero.
    ASSERT_EQ(map()->getBrickCount(), 1);
    swap({2, 3}, {2, 4});
    ASSERT_TRUE(settle());

    EXPECT_EQ(map()->getBrickCount(), 0);
    EXPECT_TRUE(cellAt(0, 5)->isColorBrick()) << "an orange brick beside red gems stays";
    EXPECT_FALSE(cellAt(1, 5)->isBrick()) << "the red brick broke";
    EXPECT_FALSE(cellAt(2, 5)->isBrick());
    EXPECT_EQ(cellAt(1, 5)->getSludgeLv(), 1) << "the sludge under a brick stays";
}

// Checks the amount per gem for each match kind before any cascade factor; the value 9 belongs to
// none of the listed kinds and has to give 0.
TEST_F(ScoringTest, ScoresFollowTheMatchKindAndSaturate) {
    ASSERT_NE(makeBoard(kThree), nullptr);
    const std::pair<MatchType, uint16_t> bases[] = {{Match3, 10},
                                                    {Match4, 20},
                                                    {Match5, 50},
                                                    {MatchDouble, 30},
                                                    {MatchBlast, 10},
                                                    {MatchPet, 300},
                                                    {static_cast<MatchType>(9), 0}};
    for (const auto& b : bases)
        EXPECT_EQ(map()->getMatchScore(b.first), b.second) << b.first;

    // The sum of 66000 does not fit 16 bits and would wrap to 464. The score stops at 65535
    // instead, and the owner is told the capped value.
    map()->addScore(65000);
    map()->addScore(1000);
    EXPECT_EQ(map()->getScore(), 65535);
    EXPECT_EQ(owner().scores.back(), 65535u);
}

}  // namespace
