#pragma once
#include <array>
#include <climits>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "board/BlastEffectDelegate.h"
#include "board/BlastInfo.h"
#include "board/CellVec2.h"
#include "board/GridCellNodeDelegate.h"
#include "board/Match.h"
#include "board/PetSummonHelper.h"
#include "data/ItemOrPetDropInfo.h"
#include "data/LevelZone.h"
#include "data/PetMember.h"
#include "data/PetType.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

class Duskfang;
class Gem;
class GridCellNode;
class StageBoss;
class StageEnemy;
class StageMapDelegate;
class StagePet;
struct TmxEnemy;

namespace engine {
class Event;
class ParticleNode;
class Sprite;
class Touch;
}  // namespace engine

// One step of a pet walk.
struct Move {
    CellVec2 from;                         // the cell the pet leaves
    CellVec2 to;                           // the cell it enters
    StagePet* pet = nullptr;               // the walking pet
    StagePet* shadowPet = nullptr;         // left on `from` by a pet of summon level 3
    engine::Sprite* stepSprite = nullptr;  // footstep between the cells; null for a step in place
};

// The shadow pets a dragged pet of summon level 3 left along its path.
struct ShadowPetPath {
    std::vector<Move> moves;
};

// The kind of a collected gem, for its score.
enum MatchType : int {
    Match3 = 0,
    Match4 = 1,
    Match5 = 2,  // five or more
    MatchDouble = 3,
    MatchBlast = 4,  // destroyed by a pet's blast
    MatchPet = 5,    // a pet, or the gem under a pet
};

// The board of one stage play: owns the 9 x 9 cells, reads the stage's tile map, places the pieces,
// runs the turn loop and reports every game event to its owner through StageMapDelegate.
//
// Everything runs on the main thread. Each turn is a chain of steps closed by the two completion
// barriers (CellsProcessController for the cells' rounds, GemsFallController for falls). boardMutex
// guards field changes only and is never held while the board calls out (to a cell, a barrier, the
// owner or an event listener).
//
// Board arrays are indexed x * 9 + y; cell (x, y) grows right and down from the top left.
class StageMap : public engine::Node, public BlastEffectDelegate, public GridCellNodeDelegate {
public:
    static constexpr int kBoardSize = CellVec2::kBoardSize;
    static constexpr int kCellCount = kBoardSize * kBoardSize;
    static constexpr float kCellWidth = 35;
    static constexpr float kCellHeight = 38;
    static constexpr float kHintDelay = 4.0f;
    static constexpr int kMaxShuffles = 5;

    static constexpr const char* kGameOverEvent = "STAGE_MAP_GAME_OVER";
    static constexpr const char* kObjectiveReachedEvent = "EVENT_GAME_STAGE_OBJECTIVE_REACHED";
    static constexpr const char* kValidMoveEventFormat = "EVENT_GAME_STAGE_VALID_MOVE_%d";
    static constexpr const char* kPetBlastedEvent = "EVENT_GAME_STAGE_PET_BLASTED";
    static constexpr const char* kGemMatch3Event = "EVENT_GAME_STAGE_GEM_MATCH_3";
    static constexpr const char* kGemMatch4Event = "EVENT_GAME_STAGE_GEM_MATCH_4";
    static constexpr const char* kGemMatch5Event = "EVENT_GAME_STAGE_GEM_MATCH_5";
    static constexpr const char* kAfterSwapCellEvent = "EVENT_GAME_STAGE_AFTER_SWAP_CELL";
    static constexpr const char* kAfterSwapPetCellEvent = "EVENT_GAME_STAGE_AFTER_SWAP_PET_CELL";

    // ---- board object: creation, lifecycle, enabling and pausing, grid dump
    // Builds the board for the zone's selected stage and starts its first turn; null when the stage
    // cannot be set up (the reason is logged).
    static StageMap* create(LevelZone* zone);
    StageMap();
    ~StageMap() override;
    bool init(LevelZone* zone);
    using engine::Node::init;
    void initVars();

    // Not owned; every report goes through it while it is set.
    void setDelegate(StageMapDelegate* delegate) { delegate_ = delegate; }
    StageMapDelegate* getDelegate() const { return delegate_; }
    // While paused every touch is ignored; nothing else stops.
    void pauseGame();
    void resumeGame();
    bool isGamePaused() const { return paused_; }
    // Called at the start of every player turn.
    void setEnabled(bool enabled);
    // Logs the board and the shadow cells, one line per row.
    void dumpGridCell();

    // The player's turn has begun and nothing moves: input allowed, no gems being processed, both
    // barriers idle and nothing falling. Read-only; bots and tests wait on it between moves.
    bool isAwaitingPlayer() const;

    // The borrowed friend's gift.
    void onEnterTransitionDidFinish() override;
    // Drops the retained particle, the stage caches and the barriers' state.
    void onExitTransitionDidStart() override;

    GridCellNode* onRequestGridCellNodeAt(const CellVec2& pos) override;
    // Null outside the board.
    GridCellNode* getGridCell(int x, int y) const;
    GridCellNode* getShadowGridCell(int x, int y) const;
    LevelZone* getLevelZone() const { return levelZone_; }
    const LevelZone::StageInfo& getStageInfo() const { return stageInfo_; }

    // ---- stage-map set-up and board geometry
    void setupGrid();
    // The allowed colours; false when the stage allows none.
    bool parseStageInfo();
    // Loads "maps/<tmx>" and reads its layers; false without an "Objects" layer or for a map
    // smaller than 11 x 11.
    bool drawMap(const std::string& tmx);
    void preloadSound();
    void setupGems();
    void setupObjects();
    void setupPets();
    void setupEnemies();
    // Pieces for the cells' gems; after a shuffle only the free colour gems, flying in.
    void drawGems(bool fromShuffle);
    void drawDuskfang();
    void setupAnimation();
    // Node position of cell (x, y) in window design units.
    static engine::Vec2 getCellPosition(uint16_t x, uint16_t y);
    static engine::Vec2 getCellPosition(const CellVec2& cell) { return getCellPosition(cell.x, cell.y); }
    static engine::Vec2 getBoardTopLeftPosition();
    // A random allowed gem id, other than `avoid` when it is not 0 and more than one colour is allowed.
    uint16_t genRandomGem(uint16_t avoid);
    // A new piece for a gem id, or null.
    Gem* getGemSprite(uint16_t gemId);
    const std::vector<uint16_t>& getAllowedGemIds() const { return allowedGemIds_; }
    StageBoss* getStageBoss() const { return stageBoss_; }
    const std::vector<CellVec2>& getBossCells() const { return bossCells_; }
    Duskfang* getDuskfang() const { return duskfang_; }
    uint16_t getObjectGid(int x, int y) const { return objectGids_[index(x, y)]; }
    uint16_t getPetGid(int x, int y) const { return petGids_[index(x, y)]; }
    uint16_t getEnemyGid(int x, int y) const { return enemyGids_[index(x, y)]; }

    // ---- touch, swaps and pet moves
    void setupOnTouchListener();
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    // Also for a touch the engine cancels.
    void onTouchEnded(engine::Touch* touch, engine::Event* event);
    // (-1, -1) when no gem, pet, enemy or boss cell lies under the point.
    CellVec2 detectCellByTouchPosition(const engine::Vec2& point);
    void removeCursor();
    void detectLongPressed(float dt);
    void removeBlastHint();
    // The gem swap of swapFrom and swapTo: decided, animated, kept when it matches, else undone.
    void afterPlayerMove();
    void swapCell(bool back);
    void afterSwapCell();
    void swapGemCellProperties(GridCellNode* a, GridCellNode* b);
    // The pet walk.
    bool isPetUndoMove(const Move& move);
    bool validPetMove();
    void addPetMove(Move move);
    void updatePetMove(const Move& move, short diff);
    void afterPetMove();
    void swapPetCell(bool back);
    void afterSwapPetCell();
    void finishSwapPetCell(bool back);
    void clearPetMove();
    // The shadow path of a pet of summon level 3.
    void cloneMoveListToShadowPetPath();
    void clearShadowPetPath();
    void insertShadowPetPathToPlayerablePlayerCell();
    bool isMatchesInShadowPath();
    GridCellNode* findGridCellNodeByPetSeqId(short seqId);

    bool isGameStarted() const { return gameStarted_; }
    const CellVec2& getTouchFrom() const { return touchFrom_; }
    const CellVec2& getCursorCell() const { return cursorCell_; }
    const CellVec2& getSwapFrom() const { return swapFrom_; }
    const CellVec2& getSwapTo() const { return swapTo_; }
    // Tests and bots: the swap to make next, as the touch path sets it before afterPlayerMove().
    void setSwap(const CellVec2& from, const CellVec2& to) {
        swapFrom_ = from;
        swapTo_ = to;
    }
    bool isPetMoving() const { return petMoving_; }
    bool isAllowPetMove() const { return allowPetMove_; }
    const std::vector<Move>& getMoveList() const { return moveList_; }
    const ShadowPetPath& getShadowPetPath() const { return shadowPetPath_; }
    engine::ParticleNode* getPetAnticParticle() const { return petAnticParticle_.get(); }

    // ---- pieces created during play
    void onGridCellNodeCreateParticle(GridCellNode* cell, const std::string& particleFile) override;
    void onGridCellNodeCreateBurnDropGem(GridCellNode* cell) override;
    void onGridCellNodeCreateJail(GridCellNode* cell) override;
    void onGridCellNodeCreateSnowball(GridCellNode* cell) override;
    void onGridCellNodeCreateBrick(GridCellNode* cell) override;
    void onGridCellNodeCreateArmBrick(GridCellNode* cell) override;
    void onGridCellNodeCreateIce(GridCellNode* cell, const std::string& colour) override;
    void onGridCellNodeCreateEnemy(GridCellNode* cell, SummonEnemy enemy) override;
    void onGridCellNodeCreateDropItem(GridCellNode* cell, ItemOrPetDropInfo drop) override;
    // The hit effect of a pet's hit ("critical.plist" or "noncritical.plist"), above the pieces.
    void onGridCellNodeCreateCritialParticle(GridCellNode* cell, const std::string& particleFile);
    // The one particle effect a cell shows, or null.
    engine::ParticleNode* getCellParticle(int x, int y) const { return cellParticles_[index(x, y)]; }

    // ---- turn loop
    void setupController();
    // Chooses and starts the next turn: the bonus when it may start, else the enemies', else the player's.
    // Nothing once the stage has ended.
    void checkGamePlayable();
    void playerTurnToPlay();
    void enemyTurnToPlay();
    void afterEnemiesProcess();
    void finishEnemiesProcess();
    // One pass of the player round, or the settle step when nothing is left.
    void afterGemsProcess();
    // Settle: waiting pets may blast, gaps fill, then the fall, the next turn or the end of the stage.
    void finishGemsProcess();
    void animateGemsFall();
    void afterGemsFall();
    // The cascade praise, then the game-over check.
    void chainFeedback();
    void allowPetsBlast();
    // True lets the running move end the stage; false resumes play at once (a lost stage that was
    // ended can be ended again).
    void setGameOver(bool over);
    bool isGameOverSet() const { return isGameOver_; }
    bool isProcessingGems() const { return processingGems_; }
    bool isAllowMove() const { return allowMove_; }
    // Appends the cell unless it is listed; true when appended.
    bool addPlayablePlayerCell(GridCellNode* cell);
    const std::vector<GridCellNode*>& getPlayablePlayerCells() const { return playablePlayerCells_; }
    const std::vector<GridCellNode*>& getProcessedCells() const { return processedCells_; }

    // ---- match processing, scoring and pet summons
    bool detectMatch();
    void addToMatchList(Match match);
    Match findMatchForCell(uint16_t x, uint16_t y);
    uint16_t numOfLeftMatch(uint16_t x, uint16_t y);
    uint16_t numOfRightMatch(uint16_t x, uint16_t y);
    uint16_t numOfTopMatch(uint16_t x, uint16_t y);
    uint16_t numOfDownMatch(uint16_t x, uint16_t y);
    // Run length through the cell; 0 when it is no plain gem.
    uint16_t numOfHorizontalMatch(uint16_t x, uint16_t y);
    uint16_t numOfVerticalMatch(uint16_t x, uint16_t y);
    // Processes matchList and starts the player round.
    void processMatches();
    void processMatch3(const Match& match);
    void processMatch4(const Match& match);
    void processMatch5(const Match& match);
    void processDoubleMatch(const Match& match);
    void processMatchGems(uint16_t x, uint16_t y, MatchType type, bool addGap);
    void processObjectAroundCell(uint16_t x, uint16_t y);
    // One gem's score, multiplied by the cascade (a pet's is flat); 0 for an unknown type.
    uint16_t getMatchScore(MatchType type);
    // Saturates at 65535.
    void addScore(uint16_t amount);
    void onGridCellNodeShowScore(int score) override;
    uint16_t getScore() const;
    void summonPets();
    bool summonPetByType(PetType type, int16_t level);
    bool summonPetByPetMember(const PetMember& pet, int16_t level);
    // Summons every queued friend or panel pet at level 1, allowed to blast at once, and empties the
    // queue.
    void summonFriendPets();
    void addPetToFriendPetList(const PetMember& pet);
    const std::vector<Match>& getMatchList() const { return matchList_; }
    const std::deque<SummonPet>& getSummonQueue() const { return summonQueue_; }
    uint16_t getCascadeCount() const { return cascadeCount_; }
    float getFallDelay() const { return fallDelay_; }

    // ---- falls, refills and cascades
    void sortGapQueue();
    // The bottom row first, and within a row right to left.
    static bool CellPosCompare(const CellVec2& a, const CellVec2& b);
    bool detectSameColumnFall();
    bool detectSiblingColumnFall();
    bool fillGapInSameColumn(CellVec2 gap);
    bool fillGapFromSiblingColumn(CellVec2 gap);
    void initDropGem(CellVec2 from, CellVec2 to);
    void spawnNewGem(CellVec2 gap);
    void addCellToMovedGemsList(CellVec2 cell);
    // Special items on the bottom row leave; true when one did.
    bool detectItemCollect();
    // Recolours gems in place until no run of three is left.
    void replaceMatchedGems(bool skipSpecial);
    const std::deque<CellVec2>& getGapQueue() const { return gapQueue_; }
    const std::vector<CellVec2>& getMovedGemsList() const { return movedGemsList_; }

    // ---- enemy round, hits, deaths and counters
    void updateMoveCount();
    void updateEnemyCooldown();
    void updateEnemyTargetPetCells();
    void resetEnemyCooldownIfZero();
    std::vector<GridCellNode*> findTargetForEnemy(StageEnemy* enemy);
    void onCellGetBlastedByPet(CellVec2 pos, PetBlastInfo info) override;
    void onCellGetBlastedByEnemy(CellVec2 pos, EnemyBlastInfo info) override;
    void onGridCellNodeShouldAddToAutoBlast(GridCellNode* cell) override;
    void onGridCellNodeSludgeRemove(GridCellNode* cell) override;
    void onGridCellNodePetRemove(GridCellNode* cell) override;
    void onGridCellNodeShadowPetBlast(GridCellNode* cell) override;
    void onGridCellNodeBossDie(GridCellNode* cell) override;
    void onGridCellNodeBossHurt(GridCellNode* cell, PetAttackResult result) override;
    void onGridCellNodeEnemyDie(GridCellNode* cell) override;
    void onGridCellNodeEnemyDieNeedDeductCount(GridCellNode* cell) override;
    void onGridCellNodeEnemyHurt(GridCellNode* cell, PetAttackResult result) override;
    void onGridCellNodePetDie(GridCellNode* cell) override;
    void onGridCellNodePetHurt(GridCellNode* cell, EnemyAttackResult result) override;
    void onGridCellNodeTombstoneDie(GridCellNode* cell) override;
    void onGridCellNodeIceBreak(GridCellNode* cell) override;
    // The floating damage number.
    void minusHp(short amount, GridCellNode* cell, bool critical);
    // The counters stop at 0.
    void deductSludgeCount();
    void deductEnemyCount();
    void deductBrickCount();
    void deductSnowCount();
    uint16_t getSludgeCount() const { return sludgeCount_; }
    uint16_t getEnemyCount() const { return enemyCount_; }
    uint16_t getBrickCount() const { return brickCount_; }
    int16_t getBossHp() const { return bossHp_; }
    // The boss's full hit points; asked only on a stage with a boss.
    int16_t getBossStartHp() const;
    void setupBossHp();
    void gainLeaderPetTrait(PetMember* pet);
    void doPetTraitOnFinishEnemyAttack();
    void moveAutoBlastPetsToPlayablePlayerCells();
    // Empty hook: an item is taken off the board.
    void collectSpecialGem(GridCellNode* cell);
    // The villain leaves; the board forgets it.
    void freeDuskfang();
    uint16_t getMoveCount() const { return moveCount_; }
    const std::vector<GridCellNode*>& getAttackingEnemyCells() const { return attackingEnemyCells_; }
    const std::vector<CellVec2>& getFriendSummonedCells() const { return friendSummonedCells_; }

    // ---- hints, shuffles, end of stage and the bonus phase
    // Also keeps the cells of one possible move as the hint.
    bool hasPossibleMove();
    void startHintFlash(float dt);
    void stopHintFlash();
    void shuffleGems();
    void playRandomizingAnimation();
    void removeRandomizeSprite();
    bool isShuffleFailed() const { return shuffleFailCount_ == kMaxShuffles; }
    // Ends the stage: the bonus first when it is allowed, else the owner's afterGameOver (told once).
    void gameOver();
    void setAllowGlimmerRush(bool allow) { allowGlimmerRush_ = allow; }
    void glimmerRush(uint16_t count);
    void notifyGlimmerRush();
    void preGlimmerRush();
    void runGlimmerRushAnimation();
    void doGlimmerRush();
    void placeGlimmerRushPet();
    void findAllPetInMap();
    void allPetBlast();
    const std::vector<CellVec2>& getHintCells() const { return hintCells_; }
    bool isHintFlashing() const { return hintFlashing_; }
    bool isHintPending() const { return hintPending_; }
    int16_t getShuffleFailCount() const { return shuffleFailCount_; }
    bool isGlimmerRushPending() const { return glimmerRushPending_; }
    bool isGlimmerRushStarted() const { return glimmerRushStarted_; }
    bool isAfterGameOverTold() const { return afterGameOverTold_; }

private:
    static int index(int x, int y) { return x * kBoardSize + y; }
    // The finger has left: a walk finishes now, or when its step still on the way lands.
    void endPetWalk();
    GridCellNode* cellAt(const CellVec2& cell) const { return getGridCell(cell.x, cell.y); }
    // A hidden score label at `at` for a cell that has none yet (a cell keeps the first); the cell
    // shows it when it counts the score.
    void giveScoreLabel(GridCellNode* cell, uint16_t score, const engine::Vec2& at);
    // One pass over the gap queue: each gap is filled from above (and from a side column when
    // fromSiblings) or kept for the next pass; true when anything moved.
    bool fillQueuedGaps(const char* caller, bool fromSiblings);
    // What the enemy summoner needs to make an enemy of the kind for the cell, in this stage.
    TmxEnemy enemyRequestAt(uint16_t enemyId, CellVec2 at) const;
    // The effects report to this board and draw on it.
    void addBlastEffects(const std::vector<BlastEffect*>& effects);
    // The same for a pet's or an enemy's effects, which it keeps; then whether it may blast.
    template <class Piece>
    void adoptBlastEffects(Piece* piece, bool allowBlast) {
        const std::vector<BlastEffect*> effects = piece->getBlastArr();
        addBlastEffects(effects);
        piece->setBlastArr(effects);
        piece->setAllowBlast(allowBlast);
    }
    // A new enemy from the summoner joins the board on the cell: counted for the objective when it
    // is one, its effects adopted, its counter shown.
    void placeEnemy(StageEnemy* enemy, GridCellNode* cell);
    // The boss's first cell (row by row) that holds its piece; null without a boss.
    GridCellNode* firstBossCell() const;
    // Footsteps of a pet walk, and the shadows a summon-level-3 pet leaves on them.
    static constexpr int kFootstepZ = 6;
    static constexpr int kShadowZ = 4;
    // The footstep of a step between two cells, placed on the board's coordinates, and where a
    // shadow stands inside it; null for a step in place or when its frame is missing.
    static engine::Sprite* makeFootstep(const Move& move, engine::Vec2& shadowOffset);

    // ---- board object
    StageMapDelegate* delegate_ = nullptr;  // not owned
    LevelZone* levelZone_ = nullptr;        // not owned
    LevelZone::StageInfo stageInfo_;
    std::array<GridCellNode*, kCellCount> gridCells_{};        // children
    std::array<GridCellNode*, kCellCount> shadowGridCells_{};  // children
    bool paused_ = false;
    bool allowMove_ = true;
    mutable std::mutex boardMutex_;
    // The board the barriers report to: the last one set up, until it leaves its scene or goes.
    static const StageMap* barrierOwner_;
    // Empties both barriers when they still report to this board.
    void releaseBarriers();

    // ---- stage-map set-up
    std::array<uint16_t, kCellCount> objectGids_{};
    std::array<uint16_t, kCellCount> petGids_{};
    std::array<uint16_t, kCellCount> enemyGids_{};
    std::vector<uint16_t> allowedGemIds_;
    StageBoss* stageBoss_ = nullptr;  // child
    std::vector<CellVec2> bossCells_;
    Duskfang* duskfang_ = nullptr;  // child
    engine::RefPtr<engine::ParticleNode> petAnticParticle_;

    // ---- touch, swaps and pet moves
    bool gameStarted_ = false;
    CellVec2 cursorCell_;
    CellVec2 touchFrom_;
    CellVec2 swapFrom_;
    CellVec2 swapTo_;
    // Long before any touch, so the first tap of a board is never half of a double tap.
    int64_t lastTouchTimeMs_ = INT64_MIN / 2;
    bool petMoving_ = true;
    bool pendingPetMoveFinish_ = false;
    Move petMove_;
    GridCellNode* lastMovedPetCell_ = nullptr;
    std::vector<Move> moveList_;
    bool allowPetMove_ = false;
    ShadowPetPath shadowPetPath_;
    bool enemyPressed_ = false;

    // ---- pieces created during play
    std::array<engine::ParticleNode*, kCellCount> cellParticles_{};  // children

    // ---- turn loop
    std::vector<GridCellNode*> playablePlayerCells_;
    std::vector<GridCellNode*> processedCells_;
    bool processingGems_ = false;
    bool isGameOver_ = false;
    uint32_t turnSerial_ = 0;  // counts the turns begun; a praise's check belongs to one

    // ---- match processing, scoring and pet summons
    // A pet for a match's join cell.
    void queueSummon(const CellVec2& join, uint16_t level);
    // The free colour gems of one gem id that are not falling, in board order.
    std::vector<GridCellNode*> summonCandidates(uint16_t gemId) const;
    // Summons onto random free gems of the colour: a team pet of the type, or the given friend pet.
    bool summonPetOnCandidates(const PetMember& pet, PetType type, int16_t level, bool friendPet);

    std::vector<Match> matchList_;
    uint16_t score_ = 0;
    float fallDelay_ = 0;
    uint16_t cascadeCount_ = 0;
    std::deque<SummonPet> summonQueue_;
    std::deque<engine::RefPtr<StagePet>> petsAwaitingBlast_;
    std::vector<PetMember> friendPetList_;

    // ---- falls, refills and cascades
    std::deque<CellVec2> gapQueue_;
    std::vector<CellVec2> movedGemsList_;
    std::array<uint16_t, kBoardSize> lastSpawnedGem_{};
    std::array<uint16_t, kBoardSize> columnSpawnCount_{};
    // From animateGemsFall until its landing: a landing reported at any other time is not ours.
    bool fallRunning_ = false;

    // ---- enemy round, hits, deaths and counters
    uint16_t sludgeCount_ = 0;
    uint16_t brickCount_ = 0;
    int16_t bossHp_ = 0;
    uint16_t moveCount_ = 0;
    uint16_t enemyCount_ = 0;
    std::vector<GridCellNode*> attackingEnemyCells_;
    std::vector<CellVec2> friendSummonedCells_;
    std::vector<engine::RefPtr<StagePet>> autoBlastPets_;
    // Keeps stageBoss_ readable once the defeated boss has left the board.
    engine::RefPtr<engine::Node> defeatedBoss_;

    // ---- hints, shuffles, end of stage and the bonus phase
    // A redrawn gem of the shuffle has reached its cell.
    void onShuffleGemLanded(Gem* gem);
    // Some redrawn gem of the last shuffle is still on its way to its cell; input and summons wait.
    bool shuffleGemsInFlight() const;
    bool isShuffleGemInFlight(const Gem* gem) const;

    bool allowGlimmerRush_ = true;
    bool glimmerRushStarted_ = false;
    bool glimmerRushPending_ = false;
    uint16_t glimmerRushCount_ = 0;
    bool afterGameOverTold_ = false;
    std::deque<CellVec2> allPetCells_;
    std::vector<CellVec2> hintCells_;
    bool hintPending_ = false;
    bool hintFlashing_ = false;
    int16_t shuffleFailCount_ = 0;
    engine::Sprite* randomizeSprite_ = nullptr;  // child while the shuffle runs
    // Redrawn gems not landed yet; one taken off the board is in flight no more.
    std::vector<engine::RefPtr<Gem>> shuffleFlights_;
    bool friendSummonDeferred_ = false;  // friend pets asked for while the redrawn gems flew in
};
