/*
 * Builds the starting board from the stage info and a tile map. setupGrid creates the cells and
 * zeroes the id arrays, so it must precede drawMap, which fills those arrays from the map's
 * layers. parseStageInfo must supply the allowed colours before setupGems and preloadSound use
 * them. setupGems gives cells their gems and cut-outs, then setupObjects, setupPets and
 * setupEnemies read the id arrays and add obstacles and figures on top. drawGems comes after
 * these, because it skips cells taken by pets or enemies, and it also serves later shuffles.
 */
#include <cmath>
#include <cstdio>

#include "board/BlastEffect.h"
#include "board/ColorGem.h"
#include "board/Duskfang.h"
#include "board/EnemySummonHelper.h"
#include "board/Gem.h"
#include "board/GridCellNode.h"
#include "board/StageAnimationCache.h"
#include "board/StageBoss.h"
#include "board/StageBossComponent.h"
#include "board/StageEnemy.h"
#include "board/StageMap.h"
#include "board/StageMapDelegate.h"
#include "board/StagePet.h"
#include "data/EnemyMaster.h"
#include "data/PetBox.h"
#include "data/PetMaster.h"
#include "data/PetTrait.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionsComposite.h"
#include "engine/actions/ActionsInstant.h"
#include "engine/actions/ActionsInterval.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/platform/GLView.h"
#include "engine/scene/ParticleNode.h"
#include "engine/tilemap/TileMap.h"
#include "social/FriendData.h"
#include "ui/UiKit.h"
#include "ui/UiUtils.h"
#include "utils/GFAudio.h"
#include "utils/PetUtils.h"

using namespace engine;

namespace {

// Board cell (x, y) is read from tile (x + 1, y + 2), so the map has to be larger than the board
// itself.
constexpr int kMinMapTiles = 11;
constexpr uint16_t kFirstParticleGid = 716;

bool isOneOf(uint16_t code, std::initializer_list<uint16_t> codes) {
    for (uint16_t c : codes) {
        if (c == code)
            return true;
    }
    return false;
}

// Both ends belong to the range.
bool inRange(uint16_t code, uint16_t first, uint16_t last) {
    return code >= first && code <= last;
}

// The gem a code fixes on its cell; 0 for a random one.
uint16_t fixedGemOf(uint16_t code) {
    switch (code) {
        case 101:
            return StageGridCell::ItemEgg;
        case 102:
            return StageGridCell::ItemGemGem;
        case 103:
            return StageGridCell::ItemHeart;
        case 107:
            return 2;
        case 108:
            return 1;
        case 109:
            return 4;
        case 110:
            return 3;
        case 111:
            return 6;
        case 112:
            return 5;
        case 115:
            return StageGridCell::ItemGoldCoin;
        case 116:
            return StageGridCell::ItemSilverCoin;
        default:
            return 0;
    }
}

// Covers the six codes that fixedGemOf maps to ids 1 to 6. Eggs, hearts, coins and the like are
// fixed too but do not count as colours here.
bool isFixedColourCode(uint16_t code) {
    return inRange(code, 107, 112);
}

// Raw GIDs wider than the board's 16-bit ids stand for nothing.
uint16_t boardGid(uint32_t gid) {
    return gid > 0xFFFF ? 0 : static_cast<uint16_t>(gid);
}

using UiKit::winSize;

void preloadIfSet(const std::string& sound) {
    if (!sound.empty())
        GFAudio::preloadSound(sound);
}

}  // namespace

// ---------------------------------------------------------------- geometry

Vec2 StageMap::getCellPosition(uint16_t x, uint16_t y) {
    const Size win = winSize();
    float margin = 20;
    const GLView* view = Director::getInstance()->getOpenGLView();
    const bool fixedHeight = view != nullptr && view->getResolutionPolicy() == ResolutionPolicy::FIXED_HEIGHT;
    if (fixedHeight && std::fabs(win.width / win.height - 320.0f / 480.0f) > 1e-6f)
        margin = (win.width - 320) / 2 + 20;
    return Vec2(margin + kCellWidth * x - 17.5f, win.height - (kCellHeight * y + 87) - 28.5f);
}

Vec2 StageMap::getBoardTopLeftPosition() {
    // The two offsets add up to 45 above cell (0, 0); in a 480-high window that is y = 409.5.
    return getCellPosition(0, 0) + Vec2(0, 38) + Vec2(0, 7);
}

// ---------------------------------------------------------------- cells and colours

void StageMap::setupGrid() {
    logLine("StageMap::setupGrid");
    for (int y = 0; y < kBoardSize; ++y) {
        for (int x = 0; x < kBoardSize; ++x) {
            const int i = index(x, y);
            // All three id arrays start at 0, so an optional map layer that is absent later reads
            // as empty cells.
            objectGids_[i] = petGids_[i] = enemyGids_[i] = 0;
            // Each board position gets two nodes at the same place, the first for gridCells_ and
            // the second, flagged as shadow, for shadowGridCells_.
            for (int shadow = 0; shadow < 2; ++shadow) {
                GridCellNode* cell = GridCellNode::create();
                if (cell == nullptr) {
                    log("StageMap::setupGrid() Error: cell x:%d, y:%d could not be made", x, y);
                    // A node that cannot be made does not stop the setup; its array entry is
                    // simply not written here. The later setup loops therefore test every cell for
                    // null.
                    continue;
                }
                cell->setPosition(getCellPosition(static_cast<uint16_t>(x), static_cast<uint16_t>(y)));
                cell->setGridPosition(CellVec2(x, y));
                cell->setDelegate(this);
                if (shadow == 1)
                    cell->setShadowGrid(true);
                addChild(cell, 3);
                (shadow == 0 ? gridCells_ : shadowGridCells_)[i] = cell;
            }
            cellParticles_[i] = nullptr;
        }
    }
    // 0 stands for no gem yet, matching the value genRandomGem takes to mean there is nothing to
    // avoid.
    lastSpawnedGem_.fill(0);
    columnSpawnCount_.fill(0);
}

// Returns false when the stage enables no colour; genRandomGem then has nothing to pick from and
// returns 0. A stage with only red and blue gives the list 2, 6. Clearing first lets the method
// run again without doubling entries.
bool StageMap::parseStageInfo() {
    allowedGemIds_.clear();
    const std::pair<bool, uint16_t> colours[] = {
        {stageInfo_.red, 2},    {stageInfo_.orange, 1}, {stageInfo_.green, 3},
        {stageInfo_.yellow, 4}, {stageInfo_.blue, 6},   {stageInfo_.purple, 5},
    };
    for (const auto& colour : colours) {
        if (colour.first)
            allowedGemIds_.push_back(colour.second);
    }
    return !allowedGemIds_.empty();
}

// Picks an allowed id, drawing again while it equals avoid. With 2 and 6 allowed and avoid 2, it
// repeats until 6 comes up. If a single colour is allowed, that colour is returned even when it is
// the one to avoid, so callers cannot rely on a different gem.
uint16_t StageMap::genRandomGem(uint16_t avoid) {
    if (allowedGemIds_.empty())
        return 0;
    const int last = static_cast<int>(allowedGemIds_.size()) - 1;
    uint16_t gem = allowedGemIds_[static_cast<size_t>(Random::randomInt(0, last))];
    if (avoid != 0 && allowedGemIds_.size() > 1) {
        // This scan proves that some other id exists before the loop starts; were every entry
        // equal to avoid, the loop would never end.
        bool other = false;
        for (uint16_t id : allowedGemIds_)
            other = other || id != avoid;
        while (other && gem == avoid)
            gem = allowedGemIds_[static_cast<size_t>(Random::randomInt(0, last))];
    }
    return gem;
}

Gem* StageMap::getGemSprite(uint16_t gemId) {
    return Gem::createWithGemId(gemId);
}

// ---------------------------------------------------------------- the map

bool StageMap::drawMap(const std::string& tmx) {
    log("StageMap::drawMap tmx:%s", tmx.c_str());
    TileMap* map = UiUtils::createTMXTiledMap("maps/" + tmx, true);
    if (map == nullptr) {
        log("StageMap::drawMap() Error: maps/%s cannot be loaded", tmx.c_str());
        return false;
    }
    const Size tiles = map->getMapSize();
    if (tiles.width < kMinMapTiles || tiles.height < kMinMapTiles) {
        log("StageMap::drawMap() Error: maps/%s is %.0f x %.0f tiles, the board needs 11 x 11", tmx.c_str(),
            static_cast<double>(tiles.width), static_cast<double>(tiles.height));
        return false;
    }
    // This is the only layer the board cannot do without; Enemies, Pets and Particles may be
    // missing.
    TileLayer* objects = map->getLayer("Objects");
    if (objects == nullptr) {
        log("StageMap::drawMap() Error: maps/%s has no \"Objects\" layer", tmx.c_str());
        return false;
    }
    const Size win = winSize();
    const Size content = map->getContentSize();
    // The map is centred across the window and aligned with its top edge. A map wider than the
    // window gets a negative x: 360 wide in a 320 window starts at -20 and overhangs equally on
    // both sides.
    map->setPosition((win.width - content.width) / 2, win.height - content.height);
    addChild(map, 2);

    // Copies one layer into an array of ids and hides the layer, because the cells' own nodes draw
    // what the ids describe. The offset means that board cell (0, 0) comes from tile (1, 2).
    auto readLayer = [](TileLayer* layer, std::array<uint16_t, kCellCount>& gids) {
        layer->setVisible(false);
        for (int y = 0; y < kBoardSize; ++y) {
            for (int x = 0; x < kBoardSize; ++x)
                gids[index(x, y)] = boardGid(layer->getTileGIDAt(Vec2(x + 1.0f, y + 2.0f)));
        }
    };
    readLayer(objects, objectGids_);
    if (TileLayer* enemies = map->getLayer("Enemies"))
        readLayer(enemies, enemyGids_);
    if (TileLayer* pets = map->getLayer("Pets"))
        readLayer(pets, petGids_);
    if (TileLayer* particles = map->getLayer("Particles")) {
        // Particle ids are needed only during this pass, so they live in a local array instead of
        // a board member.
        std::array<uint16_t, kCellCount> gids{};
        readLayer(particles, gids);
        for (int y = 0; y < kBoardSize; ++y) {
            for (int x = 0; x < kBoardSize; ++x) {
                const uint16_t gid = gids[index(x, y)];
                if (gid < kFirstParticleGid)
                    continue;
                // The id is at most 65535 after boardGid, so the longest name is 65535.plist, 11
                // characters plus the terminator, and fits the buffer.
                char file[24];
                snprintf(file, sizeof file, "%d.plist", gid);
                ParticleNode* particle = ParticleNode::create(file);
                if (particle == nullptr)
                    continue;
                particle->setPositionType(ParticleNode::PositionType::FREE);
                particle->setPosition(getCellPosition(static_cast<uint16_t>(x), static_cast<uint16_t>(y)) +
                                      Vec2(17.5f, 19));
                particle->setScale(0.6f);
                addChild(particle, 2);
            }
        }
    }
    ParticleNode* antic = ParticleNode::create("petantic.plist");
    if (antic != nullptr)
        antic->setPositionType(ParticleNode::PositionType::FREE);
    // Stored even when the effect could not be loaded, so the member may be null. The particle is
    // not added to the scene here.
    petAnticParticle_ = antic;
    return true;
}

// ---------------------------------------------------------------- sounds

void StageMap::preloadSound() {
    static const char* const kBoard[] = {
        "brickbreak.mp3",    "gemswipebad.mp3",  "summon1.mp3",    "summon2.mp3",     "summon3.mp3",
        "gemdrop.mp3",       "sludgeclear.mp3",  "jailbreak.mp3",  "continue.mp3",    "petsmash.mp3",
        "pethurt.mp3",       "tombspawn.mp3",    "collectegg.mp3", "collectgem.mp3",  "collectheart.mp3",
        "collectstar.mp3",   "summonready.mp3",  "vo_amazing.mp3", "vo_cool.mp3",     "vo_epic.mp3",
        "vo_incredible.mp3", "vo_legendary.mp3", "vo_nice.mp3",    "vo_almighty.mp3", "vo_glimmerrush.mp3",
        "randomizing.mp3"};
    for (const char* sound : kBoard)
        GFAudio::preloadSound(sound);
    // Boss sounds are loaded only for boss levels.
    if (stageInfo_.bosslevel) {
        GFAudio::preloadSound("bosshurt.mp3");
        GFAudio::preloadSound("bossdefeat.mp3");
    }
    PetBox* box = PetBox::getInstance();
    for (uint16_t gemId : allowedGemIds_) {
        // A blast sound is loaded only if the stage allows the colour and the team has a pet of
        // that type. The list comes from parseStageInfo; run before it, this loop would load
        // nothing. The range test keeps ids other than the six colours away from the type
        // conversion.
        if (gemId >= 1 && gemId <= 6 && box->hasTypeInTeam(PetUtils::getPetTypeFromGemId(gemId)))
            GFAudio::preloadSound(StagePet::getBlastSound(PetUtils::getPetTypeFromGemId(gemId)));
    }
    static const char* const kScreen[] = {"buttonpress.mp3", "gemswipe.mp3", "petmove.mp3",
                                          "gemmatch.mp3",    "gamefail.mp3", "gamepause.mp3",
                                          "gamewin1.mp3",    "gamewin2.mp3", "vo_stageclear.mp3",
                                          "confirm.mp3",     "firework.mp3"};
    for (const char* sound : kScreen)
        GFAudio::preloadSound(sound);

    std::vector<PetMember> pets = box->getTeamArr();
    FriendData friendData;
    friendData.loadFromFriendPetLeaderJson();
    // The friend's leader joins the local copy of the team so that its trait sounds are loaded
    // too; the team in PetBox is not changed through this list.
    pets.push_back(*friendData.getLeaderPet());
    for (const PetMember& pet : pets) {
        if (!pet.isValid())
            continue;
        const std::shared_ptr<PetTraitMember> trait =
            PetTrait::Instance()->getPetTraitMemberPtrById(pet.TraitID);
        if (!trait)
            continue;
        // Either sound name may be empty, and preloadIfSet skips those.
        preloadIfSet(trait->OnTriggerSfx);
        preloadIfSet(trait->OnValidSfx);
    }
}

// ---------------------------------------------------------------- gems, obstacles, pets, enemies

void StageMap::setupGems() {
    bool fixedColour = false;
    for (int y = 0; y < kBoardSize; ++y) {
        for (int x = 0; x < kBoardSize; ++x) {
            GridCellNode* cell = getGridCell(x, y);
            const uint16_t code = objectGids_[index(x, y)];
            if (cell == nullptr)
                continue;
            // Code 88 removes the cell from play: it gets no gem, and the later passes recognise
            // it through isCutOut().
            if (code == 88) {
                cell->setCutOut();
                continue;
            }
            fixedColour = fixedColour || isFixedColourCode(code);
            const uint16_t fixed = fixedGemOf(code);
            cell->setGemId(fixed != 0 ? fixed : genRandomGem(0));
        }
    }
    // Random filling can leave ready-made matches, which are replaced here. A single colour code
    // from 107 to 112 anywhere on the map turns this off for the whole board, so that a laid-out
    // pattern stays as drawn. An egg or a coin alone does not turn it off.
    if (!fixedColour)
        replaceMatchedGems(false);
}

// Turns object codes into obstacles. Boss, no-item and unbreakable codes end the cell's handling
// with continue, but the later tests are independent and add up. Code 106 matches three of them:
// sludge, dark sludge and brick, raising sludgeCount_ by 2 and brickCount_ by 1. Code 98 gives two
// sludge layers and an armoured brick, so both counters rise by 2. A new combined code has to be
// listed in each test it should match.
void StageMap::setupObjects() {
    logLine("StageMap::setupObjects");
    StageAnimationCache* anims = StageAnimationCache::getInstance();
    // Looked up once for the whole map, since all boss cells share the stage's one boss number and
    // tier.
    const bool bossKnown =
        stageInfo_.bossnumber != 0 && EnemyMaster::getInstance()
                                          ->getEnemyByIdAndTier(static_cast<uint16_t>(stageInfo_.bossnumber),
                                                                static_cast<uint16_t>(stageInfo_.tier))
                                          .isValid();
    for (int y = 0; y < kBoardSize; ++y) {
        for (int x = 0; x < kBoardSize; ++x) {
            GridCellNode* cell = getGridCell(x, y);
            if (cell == nullptr)
                continue;
            const uint16_t c = objectGids_[index(x, y)];
            if (cell->isCutOut()) {
                cell->setCutOut();
                continue;
            }
            if (c == 94 && !bossKnown) {
                // A boss of no kind would be an empty record on the board: the cell stays a plain one.
                log("StageMap::setupObjects() Error: maps/%s x:%d, y:%d: a boss cell, but no boss kind %d",
                    stageInfo_.tmx.c_str(), x, y, stageInfo_.bossnumber);
                continue;
            }
            if (c == 94) {
                cell->setBoss();
                bossCells_.push_back(CellVec2(x, y));
                const Vec2 position = getCellPosition(static_cast<uint16_t>(x), static_cast<uint16_t>(y));
                // The first boss cell found, row by row from the top left, creates the boss and
                // becomes its anchor; later boss cells only attach to it. If creation fails,
                // stageBoss_ stays null and the next boss cell tries again.
                if (stageBoss_ == nullptr) {
                    TmxEnemy request;
                    request.zoneFileName = levelZone_->getJsonFileName();
                    request.stageIndex = static_cast<uint16_t>(levelZone_->getSelectedIdx());
                    request.enemyId = static_cast<uint16_t>(stageInfo_.bossnumber);
                    request.tier = static_cast<uint16_t>(stageInfo_.tier);
                    request.position = position;
                    request.cell = CellVec2(x, y);
                    stageBoss_ = EnemySummonHelper::getInstance()->getStageBoss(request);
                    if (stageBoss_ != nullptr) {
                        addChild(stageBoss_, 5);
                        ++enemyCount_;
                        const EnemyMember* record = stageBoss_->getEnemy();
                        log("StageMap::setupObjects() boss %d(%d) will appear at x:%f, y:%f, pos.x:%d, "
                            "pos.y: %d",
                            record->getEnemyID(), record->boardSerial, static_cast<double>(position.x),
                            static_cast<double>(position.y), x, y);
                        std::vector<BlastEffect*> effects = stageBoss_->getBlastArr();
                        for (BlastEffect* effect : effects) {
                            // Blast offsets are relative to the anchor cell: a boss first met at
                            // (3, 2) with an offset of X 1, Y -1 blasts at (4, 1).
                            const CellVec2 at(x + effect->getBlast().X, y + effect->getBlast().Y);
                            const Vec2 p =
                                getCellPosition(static_cast<uint16_t>(at.x), static_cast<uint16_t>(at.y));
                            effect->setCellPosition(p);
                            effect->setGridPosition(at);
                            effect->setDelegate(this);
                            log("StageMap::setupObjects() boss %d(%d) will blast at x:%f, y:%f, pos.x:%d, "
                                "pos.y: %d",
                                record->getEnemyID(), record->boardSerial, static_cast<double>(p.x),
                                static_cast<double>(p.y), at.x, at.y);
                            addChild(effect, 8);
                        }
                        // The effects now carry their board positions, so they are handed back to
                        // the boss before blasting is allowed.
                        stageBoss_->setBlastArr(effects);
                        stageBoss_->setAllowBlast(true);
                        stageBoss_->showMoveCountWithLimit(record->cooldown, false, 0);
                    } else {
                        log("StageMap::setupObjects() Error: boss %d cannot be made", stageInfo_.bossnumber);
                    }
                }
                if (stageBoss_ != nullptr) {
                    // Each boss cell, the first included, gets its own component, so every cell
                    // the boss covers leads to the same boss.
                    StageBossComponent* component =
                        EnemySummonHelper::getInstance()->getStageBossComponent(stageBoss_);
                    if (component != nullptr) {
                        stageBoss_->addStageBossComponent(CellVec2(x, y), component);
                        cell->setStageEnemy(component);
                    }
                }
                continue;
            }
            if (c == 91) {
                cell->setNoItemCell();
                continue;
            }
            if (c == 113) {
                cell->setUnbreakable();
                continue;
            }
            // Sludge is counted per layer. Every code in the dark sludge test below also appears
            // here, so a dark layer never lies on a cell without a plain one, and such a cell adds
            // 2 to sludgeCount_.
            if (isOneOf(c, {87, 90, 92, 93, 96, 97, 98, 99, 100, 105, 106, 114}) || inRange(c, 123, 134)) {
                ++sludgeCount_;
                cell->addSludge();
                anims->setupSludgeBreakAnimation();
            }
            if (isOneOf(c, {96, 98, 100, 105, 106, 114}) || inRange(c, 129, 134)) {
                ++sludgeCount_;
                cell->addDarkSludge();
                anims->setupDarkSludgeBreakAnimation();
            }
            if (isOneOf(c, {86, 92, 106})) {
                ++brickCount_;
                cell->addBrick(PetTypeNone);
                anims->setupBrickBreakAnimation();
            }
            if (isOneOf(c, {98, 99, 104})) {
                // Two layers, two counts: the plain brick and the black brick over it are both
                // added below.
                brickCount_ = static_cast<uint16_t>(brickCount_ + 2);
                cell->addBrick(PetTypeNone);
                cell->addBlackBrick();
                anims->setupBrickBreakAnimation();
                anims->setupBlackBrickBreakAnimation();
            }
            if (c == 153) {
                cell->addSnowball();
                anims->setupSnowballBreakAnimation();
            }
            if (inRange(c, 123, 134)) {
                // Colour bricks never count towards the bricks still to break.
                const int colour = c <= 128 ? c - 122 : c - 128;
                cell->addBrick(static_cast<PetType>(colour));
                anims->setupBrickBreakAnimation();
            }
            if (isOneOf(c, {85, 93, 100})) {
                // The animation depends on the gem's type, so setupGems must already have given
                // the cell its gem.
                anims->setupUnjailAnimation(cell->getGemType());
                cell->setJailed(true);
            }
            if (isOneOf(c, {89, 90, 114})) {
                cell->setGap();
                // Gaps are queued in scan order, row by row from the top.
                gapQueue_.push_back(CellVec2(x, y));
            }
        }
    }
}

void StageMap::setupPets() {
    logLine("StageMap::setupPets");
    for (int y = 0; y < kBoardSize; ++y) {
        for (int x = 0; x < kBoardSize; ++x) {
            GridCellNode* cell = getGridCell(x, y);
            if (cell == nullptr)
                continue;
            if (cell->isCutOut()) {
                cell->setCutOut();
                continue;
            }
            const uint16_t petId = petGids_[index(x, y)];
            // Lower ids, including 0 for an empty tile, mean that no pet stands here.
            if (petId < 800)
                continue;
            // An unknown id must not reach the summon helper; the cell keeps the gem that
            // setupGems gave it, so the board has no hole.
            if (!PetMaster::Instance()->getPetById(petId).isValid()) {
                log("StageMap::setupPets() Error: maps/%s x:%d, y:%d: no pet kind %d; the cell keeps its gem",
                    stageInfo_.tmx.c_str(), x, y, petId);
                continue;
            }
            const Vec2 position = getCellPosition(static_cast<uint16_t>(x), static_cast<uint16_t>(y));
            StagePet* pet =
                PetSummonHelper::getInstance()->getStagePet(TmxPet{petId, position, CellVec2(x, y)});
            if (pet == nullptr)
                continue;
            addChild(pet, 4);
            PetMember* record = pet->getPet();
            // The leader's trait is applied before the move count is read from the same record
            // below.
            gainLeaderPetTrait(record);
            log("StageMap::setupPets() pet %d(%d) will appear at x:%f, y:%f, pos.x:%d, pos.y: %d",
                record->getPetID(), record->seqId, static_cast<double>(position.x),
                static_cast<double>(position.y), x, y);
            adoptBlastEffects(pet, true);
            pet->showMoveCountWithLimit(static_cast<short>(record->getMoveAtCurrentCardLevel()), false, 0);
            // From here on the cell holds a pet, and drawGems will draw no gem on it.
            cell->setTmxPet(pet);
        }
    }
}

void StageMap::setupEnemies() {
    logLine("StageMap::setupEnemies");
    for (int y = 0; y < kBoardSize; ++y) {
        for (int x = 0; x < kBoardSize; ++x) {
            GridCellNode* cell = getGridCell(x, y);
            if (cell == nullptr)
                continue;
            if (cell->isCutOut()) {
                cell->setCutOut();
                continue;
            }
            const uint16_t enemyId = enemyGids_[index(x, y)];
            // Lower ids, including 0 for an empty tile, are not enemies.
            if (enemyId < 10800)
                continue;
            const uint16_t tier = static_cast<uint16_t>(stageInfo_.tier);
            const EnemyMember kind = EnemyMaster::getInstance()->getEnemyByIdAndTier(enemyId, tier);
            if (!kind.isValid()) {
                log("StageMap::setupEnemies() Error: maps/%s x:%d, y:%d: no enemy kind %d; the cell keeps "
                    "its gem",
                    stageInfo_.tmx.c_str(), x, y, enemyId);
                continue;
            }
            // Boss kinds are skipped on this layer because bosses come from code 94 in
            // setupObjects, which also handles their several cells.
            if (kind.getEnemyMasterMember().Isboss)
                continue;
            StageEnemy* enemy =
                EnemySummonHelper::getInstance()->getStageEnemy(enemyRequestAt(enemyId, CellVec2(x, y)));
            if (enemy == nullptr)
                continue;
            // The same routine serves enemies summoned during play, so counting, blast effects and
            // the move display work alike for both.
            placeEnemy(enemy, cell);
        }
    }
}

// Draws a sprite for each gem cell not held by a pet or an enemy. At setup the gems appear in
// place; after a shuffle they fly in from a common point.
void StageMap::drawGems(bool fromShuffle) {
    const Size win = winSize();
    for (int y = 0; y < kBoardSize; ++y) {
        for (int x = 0; x < kBoardSize; ++x) {
            GridCellNode* cell = getGridCell(x, y);
            if (cell == nullptr || !cell->isGem() || cell->isPet() || cell->isEnemy())
                continue;
            // A shuffle redraws only free colour gems; jailed gems and special items such as eggs
            // or coins keep the sprites they have.
            if (fromShuffle && (!cell->isColorGem() || cell->isJailed()))
                continue;
            Gem* gem = getGemSprite(cell->getItemId());
            if (gem == nullptr)
                continue;
            gem->setCellPosition(cell->getPosition());
            if (fromShuffle) {
                // The destination must be read before the gem is moved to the start point. In a
                // 320 x 480 window all gems start at (160, 320), wait one second and then fly for
                // 0.3 seconds, landing after 1.3 seconds.
                const Vec2 target = gem->getPosition();
                gem->setPosition(win.width / 2, win.height * 2 / 3);
                // The gem is listed as in flight before its action starts, and the callback at the
                // end of the sequence reports its landing.
                shuffleFlights_.push_back(gem);
                gem->runAction(Sequence::create(DelayTime::create(1.0f),
                                                EaseBackOut::create(MoveTo::create(0.3f, target)),
                                                CallFunc::create([this, gem] { onShuffleGemLanded(gem); })));
            }
            addChild(gem, 3);
            if (cell->isColorGem() && cell->isJailed())
                static_cast<ColorGem*>(gem)->setJailed(true);
            // A burnt gem keeps looking burnt when the shuffle redraws it.
            if (cell->isColorGem() && cell->isBurnt())
                static_cast<ColorGem*>(gem)->setBurnt(true);
            cell->setGemSprite(gem);
        }
    }
}

void StageMap::drawDuskfang() {
    Duskfang* villain = Duskfang::create();
    if (villain == nullptr) {
        logLine("StageMap::drawDuskfang() the villain cannot be made");
        return;
    }
    // The villain stands at a fixed place, column 7 of row 4, whatever the map holds. It occupies
    // no cell record, since only its position is taken from the grid.
    villain->setCellPosition(getCellPosition(7, 4));
    addChild(villain, 4);
    duskfang_ = villain;
}

// Prepares the animations that do not depend on the map's content. Those for breaking obstacles
// are set up where an obstacle is placed, so a stage without snowballs does not prepare theirs
// here.
void StageMap::setupAnimation() {
    StageAnimationCache* anims = StageAnimationCache::getInstance();
    anims->setupGemMatchAnimation();
    anims->setupCursorAnimation();
    anims->setupCollisionAnimation();
}
