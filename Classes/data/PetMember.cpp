/*
 * Loads and writes the saved values of a pet, brings older records up to version 4 and sets hit
 * points and moves for a battle. Both copySavedKeys overloads fill the fields and then clamp them;
 * keepBeFixedForAllVersion can then take the record through the three version steps, each writing
 * the Version that the next one tests. Negative ratios, card level 0 and card adds of -1 mark
 * values not made yet, and the tests look for these marks as well as for Version. A kept record
 * bypasses the fields: both saved forms return its content.
 */
#include "data/PetMember.h"

#include <algorithm>
#include <cmath>

#include "data/JsonRead.h"
#include "data/PetCardLevel.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "utils/GFJson.h"

using JsonRead::clampTo;
using JsonRead::readInt;

// Only this copy's master changes. The new type is the starting point of the next call, so with
// pairs 1 to 2 and 2 to 3 a pet of type 1 becomes 2, then 3.
int PetMember::toNextType() {
    const int next = getNextType();
    if (next != 0)
        master.Type = static_cast<PetType>(next);
    return next;
}

bool PetMember::IsPetBoxIndexSame(const PetMember& other) const {
    // Compares the positions held, not the identity of the cells, and checks only the other pet
    // for validity.
    return other.isValid() && petBoxIndex.get() == other.petBoxIndex.get();
}

void PetMember::deductHp(short damage) {
    // Subtracting is a read followed by a write, so the lock keeps two hits on the same pet object
    // from losing one of them.
    std::lock_guard<std::mutex> lock(hpMutex.m);
    currentHp = static_cast<int16_t>(currentHp - damage);
}

void PetMember::resetForBattle() {
    // One value feeds both fields, so the pet starts at full health. The casts drop the fraction:
    // 120.9 becomes 120.
    const float hp = getHpAtCurrentCardLevel();
    maxHp = static_cast<uint16_t>(static_cast<int>(hp));
    currentHp = static_cast<int16_t>(static_cast<int>(hp));
    currentMove = static_cast<int16_t>(static_cast<int>(getMoveAtCurrentCardLevel()));
}

// ---------------------------------------------------------------- record versions

bool PetMember::needToBeFixedForVersion2() const {
    // A negative ratio means it was never drawn, so a record can need this step whatever its
    // Version says.
    return Version < 2 || ExpLevel == 0 || EndDrewAtkRatio < 0 || EndDrewCritRatio < 0 ||
           EndDrewHpRatio < 0 || EndDrewDefRatio < 0 || EndDrewMoveRatio < 0;
}

bool PetMember::needToBeFixedForVersion3() const {
    // Every card add has to be set: a single -1 left over makes the record count as not converted.
    const bool converted = Version > 2 && CardLevel != 0 && CardAddAtk != -1 && CardAddCrit != -1 &&
                           CardAddHp != -1 && CardAddDef != -1;
    return !(converted && CardAddMove != -1);
}

bool PetMember::needToBeFixedForVersion4() const {
    return Version < 4 || TraitID == 0;
}

void PetMember::fixForVersion2() {
    // Version is written last, because level2ExpLevel resets the legacy experience only while it
    // is still below 2.
    randomEndDrew();
    level2ExpLevel();
    Version = 2;
}

void PetMember::fixForVersion3() {
    // The conversion has to run before Version becomes 3, since expLevel2CardLevel returns at once
    // from version 3 on.
    expLevel2CardLevel();
    Version = 3;
}

void PetMember::fixForVersion4() {
    randomTrait();
    Version = 4;
}

void PetMember::keepBeFixedForAllVersion() {
    // Separate tests rather than a chain of else branches, so one call can do all the steps. A
    // version 1 record gets its ratios and experience level 1, then card level 1 with adds of 0,
    // then a trait, and ends at version 4.
    if (needToBeFixedForVersion2())
        fixForVersion2();
    if (needToBeFixedForVersion3())
        fixForVersion3();
    if (needToBeFixedForVersion4())
        fixForVersion4();
}

void PetMember::level2ExpLevel() {
    if (Version < 2) {
        ExpLevel = 1;
        ExpCurrent = 0;
    }
}

void PetMember::randomEndDrew() {
    auto draw = [] {
        // A draw of 37 gives 0.37. The division is done in float, so the stored double can differ
        // slightly from the decimal value.
        return static_cast<double>(static_cast<float>(engine::Random::randomInt(1, 100)) / 100.0f);
    };
    EndDrewAtkRatio = draw();
    EndDrewCritRatio = draw();
    EndDrewHpRatio = draw();
    EndDrewDefRatio = draw();
    EndDrewMoveRatio = draw();
}

int PetMember::totalAmountToThisExpLevel() {
    if (ExpLevel == 0)
        return 0;
    return PetCardLevel::Instance()->getLegacyExpTotal(getPetRarity(), ExpLevel);
}

void PetMember::expLevel2CardLevel() {
    if (Version >= 3)
        return;
    auto zeroAdds = [this] { CardAddAtk = CardAddCrit = CardAddHp = CardAddDef = CardAddMove = 0; };
    // A version 1 pet arrives here with the 1 and 0 that level2ExpLevel has just set, and needs no
    // threshold table.
    if (CardLevel == 0 && ExpLevel == 1 && ExpCurrent == 0) {
        // Never gained experience.
        CardLevel = 1;
        CardCurrent = 0;
        zeroAdds();
        return;
    }
    // Level 1 and adds of 0 are set before the table is asked for, so a pet without thresholds
    // still ends with converted values instead of the -1 marks.
    CardLevel = 1;
    zeroAdds();
    std::vector<int> totals;
    if (!PetCardLevel::Instance()->getMigrationTotals(getPetRarity(), totals))
        return;

    // Added in 64 bits, because ExpCurrent is an unsigned 32-bit number and the sum could pass the
    // range of an int.
    const int64_t total = static_cast<int64_t>(totalAmountToThisExpLevel()) + ExpCurrent;
    bool placed = false;
    // Entry i - 1 is the total at which level i ends. With totals 100 and 300, an experience of 40
    // gives level 1 with 40 left, and 150 gives level 2 with 150 - 100 = 50 left.
    for (size_t i = 1; i <= totals.size(); ++i) {
        if (total < totals[i - 1]) {
            CardLevel = static_cast<uint16_t>(i);
            CardCurrent = static_cast<uint32_t>(i == 1 ? total : total - totals[i - 2]);
            placed = true;
            break;
        }
    }
    if (!placed && !totals.empty()) {
        // Past every threshold lies the level above the last one: the most experienced pets get the top
        // level, not the bottom one.
        CardLevel = static_cast<uint16_t>(std::min<size_t>(totals.size() + 1, 0xFFFF));
        CardCurrent = static_cast<uint32_t>(total - totals.back());
    }
    // The conversion stops at level 3, and progress beyond reaching it is dropped, also for a pet
    // placed at exactly 3.
    if (CardLevel > 2) {
        CardLevel = 3;
        CardCurrent = 0;
    }
    // One random rise for each level above the first: none at level 1, two at level 3. It relies
    // on the adds having been zeroed above.
    for (int i = 1; i < CardLevel; ++i)
        cardLevelUpStat();
}

// ---------------------------------------------------------------- saved forms

engine::ValueMap PetMember::getValueMap() const {
    // The fields of a pet with a kept record are not the saved ones, so writing them would replace
    // the player's record.
    if (keptRecord_)
        return GFJson::convertJson2Map(*keptRecord_);
    engine::ValueMap m;
    m["ID"] = engine::Value(static_cast<int>(master.ID));
    m["Current"] = engine::Value(static_cast<int>(Current));
    m["Version"] = engine::Value(static_cast<int>(Version));
    m["ExpLevel"] = engine::Value(static_cast<int>(ExpLevel));
    m["ExpCurrent"] = engine::Value(static_cast<int>(ExpCurrent));
    m["EndDrewAtkRatio"] = engine::Value(EndDrewAtkRatio);
    m["EndDrewCritRatio"] = engine::Value(EndDrewCritRatio);
    m["EndDrewHpRatio"] = engine::Value(EndDrewHpRatio);
    m["EndDrewDefRatio"] = engine::Value(EndDrewDefRatio);
    m["EndDrewMoveRatio"] = engine::Value(EndDrewMoveRatio);
    m["CardLevel"] = engine::Value(static_cast<int>(CardLevel));
    m["CardCurrent"] = engine::Value(static_cast<int>(CardCurrent));
    m["CardAddAtk"] = engine::Value(static_cast<int>(CardAddAtk));
    m["CardAddCrit"] = engine::Value(static_cast<int>(CardAddCrit));
    m["CardAddHp"] = engine::Value(static_cast<int>(CardAddHp));
    m["CardAddDef"] = engine::Value(static_cast<int>(CardAddDef));
    m["CardAddMove"] = engine::Value(static_cast<int>(CardAddMove));
    m["TraitID"] = engine::Value(static_cast<int>(TraitID));
    m["PetBoxIndex"] = engine::Value(static_cast<int>(savedPetBoxIndex));
    return m;
}

rapidjson::Value PetMember::getJsonValue(rapidjson::Document::AllocatorType& a) const {
    // A deep copy into the caller's allocator, so the result does not depend on the shared kept
    // document.
    if (keptRecord_)
        return rapidjson::Value(*keptRecord_, a);
    rapidjson::Value o(rapidjson::kObjectType);
    o.AddMember("ID", static_cast<int>(master.ID), a);
    o.AddMember("Version", static_cast<int>(Version), a);
    o.AddMember("Current", static_cast<unsigned>(Current), a);
    o.AddMember("ExpLevel", static_cast<int>(ExpLevel), a);
    o.AddMember("ExpCurrent", static_cast<unsigned>(ExpCurrent), a);
    o.AddMember("CardLevel", static_cast<int>(CardLevel), a);
    o.AddMember("CardCurrent", static_cast<unsigned>(CardCurrent), a);
    o.AddMember("EndDrewHpRatio", EndDrewHpRatio, a);
    o.AddMember("CardAddHp", static_cast<int>(CardAddHp), a);
    o.AddMember("EndDrewMoveRatio", EndDrewMoveRatio, a);
    o.AddMember("CardAddMove", static_cast<int>(CardAddMove), a);
    o.AddMember("EndDrewAtkRatio", EndDrewAtkRatio, a);
    o.AddMember("CardAddAtk", static_cast<int>(CardAddAtk), a);
    o.AddMember("EndDrewDefRatio", EndDrewDefRatio, a);
    o.AddMember("CardAddDef", static_cast<int>(CardAddDef), a);
    o.AddMember("EndDrewCritRatio", EndDrewCritRatio, a);
    o.AddMember("CardAddCrit", static_cast<int>(CardAddCrit), a);
    o.AddMember("TraitID", static_cast<int>(TraitID), a);
    o.AddMember("PetBoxIndex", static_cast<int>(savedPetBoxIndex), a);
    return o;
}

namespace {

void readRatio(const rapidjson::Value& record, const char* key, double& field) {
    double v = 0;
    if (JsonRead::getNumber(record, key, v))
        field = v;
}

template <class T>
void readInt(const engine::ValueMap& map, const char* key, T& field) {
    int64_t v = 0;
    // Unlike the JSON overload, which leaves the field alone, this one overwrites it with 0 when
    // the key cannot be read.
    field = JsonRead::valueInt(engine::lookup(map, key), v) ? clampTo<T>(v) : T(0);
}

void readRatio(const engine::ValueMap& map, const char* key, double& field) {
    double v = 0;
    field = JsonRead::valueNumber(engine::lookup(map, key), v) ? v : 0.0;
}

// A ratio outside 0..1 is taken as not drawn (below) or as the top (above).
double clampRatio(double r) {
    // NaN needs its own test, because it compares false with everything and would otherwise be
    // returned as it is.
    if (std::isnan(r) || r < 0)
        return -1.0;
    return r > 1.0 ? 1.0 : r;
}

}  // namespace

void PetMember::copySavedKeys(const rapidjson::Value& record) {
    readInt(record, "Version", Version);
    readInt(record, "Current", Current);
    readInt(record, "ExpLevel", ExpLevel);
    readInt(record, "ExpCurrent", ExpCurrent);
    readRatio(record, "EndDrewAtkRatio", EndDrewAtkRatio);
    readRatio(record, "EndDrewCritRatio", EndDrewCritRatio);
    readRatio(record, "EndDrewHpRatio", EndDrewHpRatio);
    readRatio(record, "EndDrewDefRatio", EndDrewDefRatio);
    readRatio(record, "EndDrewMoveRatio", EndDrewMoveRatio);
    readInt(record, "CardLevel", CardLevel);
    readInt(record, "CardCurrent", CardCurrent);
    readInt(record, "CardAddAtk", CardAddAtk);
    readInt(record, "CardAddCrit", CardAddCrit);
    readInt(record, "CardAddHp", CardAddHp);
    readInt(record, "CardAddDef", CardAddDef);
    readInt(record, "CardAddMove", CardAddMove);
    readInt(record, "TraitID", TraitID);
    readInt(record, "PetBoxIndex", savedPetBoxIndex);
    // Must follow the reads: the lowest card level allowed depends on the Version just loaded.
    clampSavedValues();
}

void PetMember::copySavedKeys(const engine::ValueMap& map) {
    readInt(map, "Version", Version);
    readInt(map, "Current", Current);
    readInt(map, "ExpLevel", ExpLevel);
    readInt(map, "ExpCurrent", ExpCurrent);
    readRatio(map, "EndDrewAtkRatio", EndDrewAtkRatio);
    readRatio(map, "EndDrewCritRatio", EndDrewCritRatio);
    readRatio(map, "EndDrewHpRatio", EndDrewHpRatio);
    readRatio(map, "EndDrewDefRatio", EndDrewDefRatio);
    readRatio(map, "EndDrewMoveRatio", EndDrewMoveRatio);
    readInt(map, "CardLevel", CardLevel);
    readInt(map, "CardCurrent", CardCurrent);
    readInt(map, "CardAddAtk", CardAddAtk);
    readInt(map, "CardAddCrit", CardAddCrit);
    readInt(map, "CardAddHp", CardAddHp);
    readInt(map, "CardAddDef", CardAddDef);
    readInt(map, "CardAddMove", CardAddMove);
    readInt(map, "TraitID", TraitID);
    readInt(map, "PetBoxIndex", savedPetBoxIndex);
    clampSavedValues();
    // This form comes from outside (the cloud, other players) and is not migrated afterwards.
    raiseToDrawnMinimums();
}

void PetMember::clampSavedValues() {
    EndDrewAtkRatio = clampRatio(EndDrewAtkRatio);
    EndDrewCritRatio = clampRatio(EndDrewCritRatio);
    EndDrewHpRatio = clampRatio(EndDrewHpRatio);
    EndDrewDefRatio = clampRatio(EndDrewDefRatio);
    EndDrewMoveRatio = clampRatio(EndDrewMoveRatio);
    // Card level 0 means "not converted yet" only in records older than the conversion.
    const int least = Version >= 3 ? 1 : 0;
    // Card level 7 becomes 3. Card level 0 becomes 1 in a version 4 record but stays 0 in a
    // version 2 record.
    if (CardLevel > kCardLevelMax || CardLevel < least) {
        const int level = CardLevel > kCardLevelMax ? kCardLevelMax : least;
        engine::log("PetMember::clampSavedValues() WARN: pet %d card level %d outside 1..%d, now %d",
                    static_cast<int>(master.ID), static_cast<int>(CardLevel), kCardLevelMax, level);
        CardLevel = static_cast<uint16_t>(level);
    }
}

void PetMember::raiseToDrawnMinimums() {
    constexpr double kLeastRatio = 0.01;
    // Also lifts the -1 that clampRatio gives for a ratio that was not drawn, so no such mark
    // remains after loading from a map.
    for (double* ratio :
         {&EndDrewAtkRatio, &EndDrewCritRatio, &EndDrewHpRatio, &EndDrewDefRatio, &EndDrewMoveRatio}) {
        if (*ratio < kLeastRatio)
            *ratio = kLeastRatio;
    }
    if (CardLevel < 1)
        CardLevel = 1;
}

void PetMember::keepRecordOfUnknownKind(const rapidjson::Value& record) {
    auto kept = std::make_shared<rapidjson::Document>();
    // Copied with the document's own allocator, so the kept record outlives the one it was read
    // from.
    kept->CopyFrom(record, kept->GetAllocator());
    keptRecord_ = std::move(kept);
}

void PetMember::keepRecordOfUnknownKind(const engine::ValueMap& map) {
    auto kept = std::make_shared<rapidjson::Document>();
    // Built with the allocator of the document that will hold it, since a rapidjson value does not
    // own its memory and the two must live equally long.
    rapidjson::Value value = GFJson::value2jsonValue(engine::Value(map), kept->GetAllocator());
    // The cast selects the swap of plain values; Document has its own Swap, which takes another
    // Document.
    static_cast<rapidjson::Value&>(*kept).Swap(value);
    keptRecord_ = std::move(kept);
}
