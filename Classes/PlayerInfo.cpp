/*
 * Keeps the player's counters in memory, and moves them to and from player.json and the cloud
 * record. Both sources pass through boundCounts(), so the same limits hold wherever a record comes
 * from. Changes are made under mutex_, and the event is posted after the lock is released; the
 * caller decides when to call savePlayerInfo(). When debug overrides are on, getters and
 * deductions use the copies in debug_ in place of the real counters.
 */
#include "PlayerInfo.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "Cheat.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/FileUtils.h"
#include "utils/GFFileUtils.h"
#include "utils/GFJson.h"
#include "utils/LaunchHook.h"

namespace {

// The debug overrides of the player's counters (all off unless a debug build turns them on).
struct DebugSwitches {
    bool master = false;
    bool gems = false, beans = false, lives = false, rows = false;
    int32_t gemsValue = 0, beansValue = 0, livesValue = 0, rowsValue = 0;
    bool livesOnLoad = false;
    int32_t livesOnLoadValue = 0;
    bool rowsOnLoad = false;
    int32_t rowsOnLoadValue = 1;
};

// The braces fill DebugSwitches by position, so this list must follow the order of its fields.
// Swapping two flags or two values would compile and mix up the counters.
DebugSwitches debugSwitches() {
    const Cheat::Switches& c = Cheat::Instance()->switches();
    return DebugSwitches{c.master,           c.gems,       c.beans,          c.lives,           c.petBoxRows,
                         c.gemsValue,        c.beansValue, c.livesValue,     c.petBoxRowsValue, c.livesOnLoad,
                         c.livesOnLoadValue, c.rowsOnLoad, c.rowsOnLoadValue};
}

constexpr const char* kPlayerFile = "player.json";
constexpr const char* kMapFile = "map.json";

// The hook is built on first use, so a source can be installed before any PlayerInfo exists.
LaunchHook<std::function<size_t()>>& petBoxSizeSource() {
    static LaunchHook<std::function<size_t()>> source("PlayerInfo pet box size");
    return source;
}

// Without an installed source the box counts as empty, so isPetBoxFull() is then true only for
// zero rows.
int64_t petBoxSize() {
    const auto* source = petBoxSizeSource().get();
    return source != nullptr ? static_cast<int64_t>((*source)()) : 0;
}

// Adds in 64 bits so the cap sees the true sum: in 32 bits, 4294967290 + 10 would wrap to 4 and
// wipe out the balance.
uint32_t saturatingAdd(uint32_t value, uint32_t n) {
    const uint64_t sum = static_cast<uint64_t>(value) + n;
    return static_cast<uint32_t>(std::min<uint64_t>(sum, PlayerInfo::kMaxCounter));
}

uint32_t nonNegative(int32_t v) {
    return v < 0 ? 0u : static_cast<uint32_t>(v);
}

// One count of a record, bounded to 0..max; a value that is no whole number leaves `out` as it is, with
// a log line (for a key the record lacks only when `missingLogged`).
void boundCount(const char* op, const char* key, const engine::Value& v, bool missing, bool missingLogged,
                uint32_t max, uint32_t& out) {
    // A double holds each 32-bit integer exactly, so one variable serves all the number types
    // without rounding.
    double number = 0;
    switch (v.getType()) {
        case engine::Value::Type::INTEGER:
        case engine::Value::Type::BYTE:
            number = v.asInt();
            break;
        case engine::Value::Type::FLOAT:
        case engine::Value::Type::DOUBLE:
            number = v.asDouble();
            // Accepts 3.0 as 3, while 2.5, infinity and NaN fall through to the branch that keeps
            // the old count.
            if (std::isfinite(number) && number == std::floor(number))
                break;
            [[fallthrough]];
        default:
            if (!missing || missingLogged) {
                engine::log("%s WARN: \"%s\" missing or no whole number (%s); kept %u", op, key,
                            v.getDescription().c_str(), out);
            }
            return;
    }
    if (number < 0) {
        engine::log("%s WARN: negative \"%s\" %.0f read as 0", op, key, number);
        number = 0;
    }
    if (number > max) {
        engine::log("%s WARN: \"%s\" %.0f capped at %u", op, key, number, max);
        number = max;
    }
    // After the two clamps the number lies in 0..max, so the conversion is well defined.
    out = static_cast<uint32_t>(number);
}

// The one validation of the counts, for "player.json" and for the cloud's record alike: `lookup(key,
// missing)` gives the key's value and whether the record lacks it. A value that is missing or no whole
// number keeps the count; negatives become 0; hearts and lives cap at kMaxHearts, pet-box rows at
// kMaxPetBoxRows, gems and beans at kMaxCounter.
template <class Lookup>
void boundCounts(const char* op, const Lookup& lookup, bool missingLogged, uint32_t& lives, uint32_t& hearts,
                 uint32_t& gems, uint32_t& beans, uint32_t& rows, int32_t& avatar) {
    // The avatar is signed but the table holds references to unsigned counts, so it goes through
    // this copy. Its limit is the largest int32_t, which makes the cast back at the end lossless.
    uint32_t avatarCount = nonNegative(avatar);
    const struct {
        const char* key;
        uint32_t max;
        uint32_t& count;
    } rules[] = {
        {"Hearts", PlayerInfo::kMaxHearts, hearts},
        {"Lives", PlayerInfo::kMaxHearts, lives},
        {"Gems", PlayerInfo::kMaxCounter, gems},
        {"Beans", PlayerInfo::kMaxCounter, beans},
        {"Petboxrows", PlayerInfo::kMaxPetBoxRows, rows},
        {"Avatar", static_cast<uint32_t>(std::numeric_limits<int32_t>::max()), avatarCount},
    };
    for (const auto& rule : rules) {
        bool missing = false;
        const engine::Value v = lookup(rule.key, missing);
        boundCount(op, rule.key, v, missing, missingLogged, rule.max, rule.count);
    }
    avatar = static_cast<int32_t>(avatarCount);
}

PlayerInfo* gInstance = nullptr;
}  // namespace

PlayerInfo* PlayerInfo::getInstance() {
    // Never destroyed while the game runs: reset() renews it in place, so every holder of the pointer
    // stays valid.
    if (gInstance == nullptr)
        gInstance = new PlayerInfo();
    return gInstance;
}

// Unlike reset(), this invalidates pointers handed out earlier. The next getInstance() builds a
// new object, which reads the files again.
void PlayerInfo::resetInstance() {
    delete gInstance;
    gInstance = nullptr;
}

void PlayerInfo::setPetBoxSizeSource(std::function<size_t()> source) {
    petBoxSizeSource().install(std::move(source));
}

PlayerInfo::PlayerInfo() {
    // Defaults come first because loadMap() leaves mapPosition_ untouched when the file has no
    // usable value.
    setDefaults();
    loadPlayerInfo();
    loadMap();
}

// Takes no lock itself: reset() calls it with mutex_ held, and the constructor runs before the
// object is shared.
void PlayerInfo::setDefaults() {
    lives_ = hearts_ = gems_ = beans_ = petBoxRows_ = 0;
    mapPosition_ = 0;
    avatar_ = 1;
    const DebugSwitches d = debugSwitches();
    // Deductions lower these copies and leave Cheat's own values alone. The on/off flags are read
    // afresh at each call, but a value edited in Cheat arrives here only at construction or
    // reset().
    debug_ = DebugCopies{d.gemsValue, d.beansValue, d.livesValue, d.rowsValue};
}

// ---------------------------------------------------------------- getters

unsigned PlayerInfo::getNumOfLives() const {
    const DebugSwitches d = debugSwitches();
    return d.master && d.lives ? nonNegative(debug_.lives) : lives_;
}

unsigned PlayerInfo::getNumOfGems() const {
    const DebugSwitches d = debugSwitches();
    return d.master && d.gems ? nonNegative(debug_.gems) : gems_;
}

unsigned PlayerInfo::getNumOfBeans() const {
    const DebugSwitches d = debugSwitches();
    return d.master && d.beans ? nonNegative(debug_.beans) : beans_;
}

unsigned PlayerInfo::getNumOfPetBoxRows() const {
    const DebugSwitches d = debugSwitches();
    return d.master && d.rows ? nonNegative(debug_.rows) : petBoxRows_;
}

bool PlayerInfo::isPetBoxFull() const {
    // The product is taken in 64 bits, so a large row count cannot overflow it. Zero rows count as
    // full even with no pets.
    return petBoxSize() >= static_cast<int64_t>(getNumOfPetBoxRows()) * kPetsPerRow;
}

int64_t PlayerInfo::getPetBoxEmptySlots() const {
    // Goes negative when the box holds more pets than its rows allow, for instance after the row
    // count was lowered.
    return static_cast<int64_t>(getNumOfPetBoxRows()) * kPetsPerRow - petBoxSize();
}

// ---------------------------------------------------------------- changes

void PlayerInfo::post(const char* event) {
    // Callers must have released mutex_ first. It is a plain std::mutex, so a listener that
    // answers the event with a locking call such as deductGems() would otherwise deadlock.
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(event, this);
}

// The 16-bit parameter limits one call to 65535 gems. The sum goes to the real counter, also while
// a debug override is shown.
void PlayerInfo::addGem(uint16_t n) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        gems_ = saturatingAdd(gems_, n);
    }
    post(kEventGems);
}

void PlayerInfo::addBeans(uint16_t n) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        beans_ = saturatingAdd(beans_, n);
    }
    post(kEventBeans);
}

// Takes all n or nothing: a false result means that no count changed and no event went out.
bool PlayerInfo::deductGems(uint32_t n) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const DebugSwitches d = debugSwitches();
        if (d.master && d.gems) {
            if (debug_.gems < 0 || static_cast<uint32_t>(debug_.gems) < n)
                return false;
            // The test above guarantees n <= debug_.gems, so the cast cannot overflow and the copy
            // cannot go negative. The saved balance is not touched.
            debug_.gems -= static_cast<int32_t>(n);
        } else {
            // Compared before subtracting, since the count is unsigned: 5 - 6 would give
            // 4294967295 gems.
            if (gems_ < n)
                return false;
            gems_ -= n;
        }
    }
    post(kEventGems);
    return true;
}

bool PlayerInfo::deductBeans(uint32_t n) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const DebugSwitches d = debugSwitches();
        if (d.master && d.beans) {
            if (debug_.beans < 0 || static_cast<uint32_t>(debug_.beans) < n)
                return false;
            debug_.beans -= static_cast<int32_t>(n);
        } else {
            if (beans_ < n)
                return false;
            beans_ -= n;
        }
    }
    post(kEventBeans);
    return true;
}

// Returns false at zero lives, with no change and no event. The result reaches disk only when the
// caller saves, as the launch does.
bool PlayerInfo::deductLive() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const DebugSwitches d = debugSwitches();
        if (d.master && d.lives) {
            if (debug_.lives <= 0)
                return false;
            --debug_.lives;
        } else {
            if (lives_ == 0)
                return false;
            --lives_;
        }
    }
    post(kEventLives);
    return true;
}

void PlayerInfo::addLive(uint32_t n) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Hearts are the ceiling for lives: with 3 lives and 5 hearts, adding 4 gives min(7, 5) =
        // 5. The 64-bit sum keeps a huge n from wrapping below that ceiling.
        lives_ = static_cast<uint32_t>(std::min<uint64_t>(static_cast<uint64_t>(lives_) + n, hearts_));
    }
    post(kEventLives);
}

void PlayerInfo::addPetBoxRow() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Stops at the type's maximum instead of wrapping to 0, which would read as a box with no
        // rows. The event goes out either way.
        if (petBoxRows_ < std::numeric_limits<uint32_t>::max())
            ++petBoxRows_;
    }
    post(kEventPetBoxRows);
}

void PlayerInfo::setPetBoxRow(uint32_t n) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        petBoxRows_ = n;
    }
    post(kEventPetBoxRows);
}

// ---------------------------------------------------------------- files

void PlayerInfo::savePlayerInfo() {
    std::lock_guard<std::mutex> lock(mutex_);
    rapidjson::Document doc(rapidjson::kObjectType);
    auto& a = doc.GetAllocator();
    rapidjson::Value record(rapidjson::kObjectType);
    // The keys must match the table in boundCounts(); a key renamed on one side alone would read
    // as missing at the next load.
    record.AddMember("Lives", lives_, a);
    record.AddMember("Hearts", hearts_, a);
    record.AddMember("Gems", gems_, a);
    record.AddMember("Beans", beans_, a);
    record.AddMember("Petboxrows", petBoxRows_, a);
    record.AddMember("Avatar", avatar_, a);
    GFFileUtils::setSingleRecord(doc, record);
    // A failed write is logged and not reported to the caller; the counters in memory stay as they
    // are.
    if (!GFFileUtils::getInstance()->writeJsonToFile(kPlayerFile, doc, true))
        engine::log("PlayerInfo::savePlayerInfo() Error: %s not written", kPlayerFile);
}

// Locks mutex_ itself, so it must not be called with the lock held.
void PlayerInfo::loadPlayerInfo() {
    std::lock_guard<std::mutex> lock(mutex_);
    const rapidjson::Document doc = GFFileUtils::getInstance()->loadSaveFile(kPlayerFile);
    const rapidjson::Value* record = GFFileUtils::firstRecord(doc);
    if (record == nullptr) {
        engine::log("PlayerInfo::loadPlayerInfo() WARN: %s holds no record; every counter reads as missing",
                    kPlayerFile);
        // An empty record sends a missing file through the same path as a file without keys, so
        // both end with the same starting values.
        record = &GFFileUtils::emptyRecord();
    }
    // What the file lacks reads as these.
    lives_ = hearts_ = gems_ = beans_ = petBoxRows_ = 0;
    avatar_ = 1;
    boundCounts(
        "PlayerInfo::loadPlayerInfo()",
        [record](const char* key, bool& missing) {
            const auto it = record->FindMember(key);
            // The end test comes before the conversion because the end iterator must not be
            // dereferenced.
            missing = it == record->MemberEnd();
            return missing ? engine::Value() : GFJson::convertJson2Value(it->value);
        },
        false, lives_, hearts_, gems_, beans_, petBoxRows_, avatar_);
    // Runs after the bounds, so a debug value is not limited by kMaxHearts or kMaxPetBoxRows.
    applyLoadOverrides();
}

// Expects the caller to hold mutex_, as both loading paths do.
void PlayerInfo::applyLoadOverrides() {
    const DebugSwitches d = debugSwitches();
    if (!d.master)
        return;
    if (d.livesOnLoad)
        lives_ = nonNegative(d.livesOnLoadValue);
    if (d.rowsOnLoad)
        petBoxRows_ = nonNegative(d.rowsOnLoadValue);
}

void PlayerInfo::loadMap() {
    const rapidjson::Document doc = GFFileUtils::getInstance()->loadSaveFile(kMapFile);
    const rapidjson::Value* record = GFFileUtils::firstRecord(doc);
    if (record == nullptr)
        return;
    const auto it = record->FindMember("MapPosition");
    // IsInt() is false for a number written as 3.0 and for one outside the 32-bit range; the
    // position then keeps its earlier value.
    if (it != record->MemberEnd() && it->value.IsInt())
        mapPosition_ = it->value.GetInt();
}

// ---------------------------------------------------------------- cloud

engine::ValueVector PlayerInfo::getValueVector() {
    std::lock_guard<std::mutex> lock(mutex_);
    engine::ValueMap map{
        {"Lives", engine::Value(lives_)},
        {"Hearts", engine::Value(hearts_)},
        {"Gems", engine::Value(gems_)},
        {"Beans", engine::Value(beans_)},
        {"Petboxrows", engine::Value(petBoxRows_)},
        {"Avatar", engine::Value(avatar_)},
    };
    return engine::ValueVector{engine::Value(std::move(map))};
}

bool PlayerInfo::restoreFromValueVector(const engine::ValueVector& vector) {
    const char* op = "PlayerInfo::restoreFromValueVector()";
    if (vector.empty() || vector[0].getType() != engine::Value::Type::MAP) {
        engine::log("%s Error: no record to restore (%zu elements); nothing changed", op, vector.size());
        return false;
    }
    const engine::ValueMap& map = vector[0].asValueMap();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The counters are not zeroed first, in contrast to loadPlayerInfo(): a record holding
        // just Gems 50 sets the gems and keeps the rest, with a log line for each absent key.
        boundCounts(
            op,
            [&map](const char* key, bool& missing) {
                const auto it = map.find(key);
                missing = it == map.end();
                return missing ? engine::Value() : it->second;
            },
            true, lives_, hearts_, gems_, beans_, petBoxRows_, avatar_);
        applyLoadOverrides();
    }
    // Called after the lock's scope has closed, because savePlayerInfo() takes the same mutex.
    savePlayerInfo();
    return true;
}

void PlayerInfo::reset() {
    auto* files = engine::FileUtils::getInstance();
    const std::string dir = GFFileUtils::getInstance()->getFSPath();
    for (const char* name : {kPlayerFile, kMapFile}) {
        const std::string full = dir + name;
        // Without a save folder nothing is deleted. A file that could not be removed is read again
        // below, so its values come back.
        if (!dir.empty() && files->isFileExist(full) && !files->removeFile(full))
            engine::log("PlayerInfo::reset() Error: %s could not be deleted", full.c_str());
    }
    // Done after the deletions and before the reload, so that lookups do not rely on entries
    // cached for the deleted files.
    files->purgeCachedEntries();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The lock covers the defaults alone and ends before loadPlayerInfo(), which locks again.
        setDefaults();
    }
    loadPlayerInfo();
    loadMap();
}
