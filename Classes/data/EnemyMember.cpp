/*
 * Works out an enemy's stats for its tier, resolves its hit on a pet and draws what it drops when
 * it dies. A hit runs through calcAttack(), which lets calcDamage() weigh attack against defence
 * and apply the pet's "onhit" trait, then adds the type factor. A drop takes two draws from
 * weighted bags, first the kind and then the id. Hit points are guarded by a mutex, so even the
 * copy operations reach them through the locking accessors.
 */
#include "data/EnemyMember.h"

#include <algorithm>
#include <cmath>

#include "data/ItemDrop.h"
#include "data/LevelZone.h"
#include "data/LevelZoneContainer.h"
#include "data/PetDrop.h"
#include "data/PetMember.h"
#include "data/TypeFactorMap.h"
#include "data/ZoneLock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"

namespace {

constexpr uint16_t kPrologueEggPet = 1147;
constexpr uint16_t kArenaEggPet = 836;
constexpr size_t kBagSize = 100;

// Rounds towards minus infinity, not towards zero: 2.9 gives 2 and -0.5 gives -1.
int16_t floorToShort(float value) {
    return static_cast<int16_t>(std::floor(value));
}

// A bag of at least 100 entries, shuffled with the drop's own generator; one of the first 100 is drawn
// with the game's generator.
template <class T>
T drawFromBag(std::vector<T> bag, const T& padding, engine::RandomStream& local) {
    // Padding makes an entry's count its percentage: 20 "egg" and 30 "item" entries get 50 "null"
    // ones, so an egg has a 20% chance. A larger bag is not cut, and shuffling before the draw
    // gives the entries beyond the first 100 the same chance as the others.
    if (bag.size() < kBagSize)
        bag.resize(kBagSize, padding);
    local.shuffle(bag);
    return bag[static_cast<size_t>(engine::Random::randomInt(0, static_cast<int>(kBagSize) - 1))];
}

// A count of 0 or less adds nothing.
template <class T>
void addEntries(std::vector<T>& bag, const T& value, long count) {
    for (long i = 0; i < count; ++i)
        bag.push_back(value);
}

bool isArenaZone(const std::string& zone) {
    // A zone that is unknown or has no lock counts as not being the arena.
    const std::shared_ptr<LevelZone> levelZone = LevelZoneContainer::Instance()->getLevelZone(zone);
    const ZoneLock* lock = levelZone ? levelZone->getZoneLock() : nullptr;
    return lock != nullptr && lock->filename == "arena";
}

}  // namespace

// The mutex cannot be copied, so the copy is written out by hand and the new enemy gets its own. A
// field added to the class must be added here and in the assignment, or copies silently lose it.
EnemyMember::EnemyMember(const EnemyMember& o)
    : enemyMasterMember(o.enemyMasterMember),
      boardSerial(o.boardSerial),
      tier(o.tier),
      maxHp(o.maxHp),
      cooldown(o.cooldown),
      cooldownCounter(o.cooldownCounter),
      traitParticles(o.traitParticles),
      traitParticleCount(o.traitParticleCount),
      battleDefModifier(o.battleDefModifier),
      zoneFileName(o.zoneFileName),
      stageIndex(o.stageIndex),
      currentHp_(o.getCurrentHp()) {}

EnemyMember& EnemyMember::operator=(const EnemyMember& o) {
    if (this == &o)
        return *this;
    enemyMasterMember = o.enemyMasterMember;
    boardSerial = o.boardSerial;
    tier = o.tier;
    maxHp = o.maxHp;
    cooldown = o.cooldown;
    cooldownCounter = o.cooldownCounter;
    traitParticles = o.traitParticles;
    traitParticleCount = o.traitParticleCount;
    battleDefModifier = o.battleDefModifier;
    zoneFileName = o.zoneFileName;
    stageIndex = o.stageIndex;
    // The getter releases the source's mutex before the setter takes this one. The two are never
    // held together, so two enemies assigned to each other cannot deadlock.
    setCurrentHp(o.getCurrentHp());
    return *this;
}

uint16_t EnemyMember::getTierHP() const {
    const EnemyMasterMember& k = enemyMasterMember;
    // Tier 1 is the base value and each further tier adds one step: base 40 with step 5 gives 50
    // at tier 3.
    return static_cast<uint16_t>(k.Basehp + k.Addhp * (static_cast<int>(tier) - 1));
}

uint16_t EnemyMember::getTierAttack() const {
    const EnemyMasterMember& k = enemyMasterMember;
    return static_cast<uint16_t>(k.Baseattack + k.Addattack * (static_cast<int>(tier) - 1));
}

uint16_t EnemyMember::getTierDefence() const {
    const EnemyMasterMember& k = enemyMasterMember;
    const int def = k.Defbase + k.Adddef * (static_cast<int>(tier) - 1) + battleDefModifier;
    // A negative modifier can outweigh the base, and the clamp keeps that from wrapping to a huge
    // unsigned number: 10 + 2 * 3 - 20 is -4 and becomes 0.
    return static_cast<uint16_t>(std::max(def, 0));
}

void EnemyMember::deductHp(int16_t damage) {
    std::lock_guard<std::mutex> lock(hpMutex_);
    // Subtracting under the lock keeps two simultaneous hits from losing one. The result is not
    // clamped, so overkill leaves a negative value, and negative damage adds hit points.
    currentHp_ = static_cast<int16_t>(currentHp_ - damage);
}

int16_t EnemyMember::getCurrentHp() const {
    std::lock_guard<std::mutex> lock(hpMutex_);
    return currentHp_;
}

void EnemyMember::setCurrentHp(int16_t hp) {
    std::lock_guard<std::mutex> lock(hpMutex_);
    currentHp_ = hp;
}

PetTraitResult EnemyMember::calcPetTraitResult(PetMember* pet, const std::string& event) {
    return pet != nullptr ? pet->calcPetTraitResult(this, event) : PetTraitResult();
}

bool EnemyMember::isCritical(PetMember* /*pet*/) const {
    return false;
}

// Not a mere preview: a triggered trait changes the pet's counters and battle stats, so a second
// call for the same hit would apply them again.
EnemyAttackResult EnemyMember::calcDamage(PetMember* pet) {
    float atk = getAttackAtCurrentExpLevel();
    // Both numbers are taken before the trait is applied. A trait that raises the pet's "statdef"
    // therefore does not soften this hit, whereas "battledef" changes the local value and does.
    float def = pet != nullptr ? pet->getDefAtCurrentCardLevel() : 0.0f;
    const PetTraitResult t = calcPetTraitResult(pet, "onhit");
    int16_t damage = 0;
    if (!t.triggered || pet == nullptr) {
        damage = floorToShort(atk - def);
    } else {
        pet->traitTriggerCount = static_cast<int16_t>(pet->traitTriggerCount + 1);
        pet->traitFired = 1;
        const std::string& name = t.StatName;
        const bool add = t.StatOp == "add";
        const bool eq = t.StatOp == "eq";
        // The base matters just for "percent" traits: 10 percent of a "statattack" of 25 gives an
        // amount of 2.5.
        float base = 0;
        if (name == "statmove" || name == "currentmove")
            base = pet->getMoveAtCurrentCardLevel();
        else if (name == "battledamage")
            base = atk;
        else if (name == "battledef")
            base = def;
        else if (name == "currenthp")
            base = pet->getHpAtCurrentCardLevel();
        else if (name == "statattack")
            base = pet->getAttackAtCurrentCardLevel();
        else if (name == "statdef")
            base = pet->getDefAtCurrentCardLevel();
        // The amount stays fractional for "battledamage" and "battledef", which enter the formula
        // before its one rounding. The other stats are stored as integers and use the floored
        // value: 2.5 adds 2 to the pet's attack.
        float amount = 0;
        if (t.StatType == "value")
            amount = t.StatValue;
        else if (t.StatType == "percent")
            amount = base * t.StatValue / 100.0f;
        // What a trait gives the pet itself is a whole number.
        const int16_t whole = floorToShort(amount);
        const auto cutMove = [pet] {
            // The cap is read at the time of the call, so callers change the pet's stats first.
            const float cap = pet->getMoveAtCurrentCardLevel();
            if (pet->currentMove > cap)
                pet->currentMove = floorToShort(cap);
        };
        if (name == "statmove") {
            if (add) {
                pet->currentMove = static_cast<int16_t>(pet->currentMove + whole);
                // battleAddMove is raised before cutMove() so that the pet's own bonus is in place
                // when the cap is asked for.
                pet->battleAddMove = static_cast<int16_t>(pet->battleAddMove + whole);
                cutMove();
                damage = floorToShort(atk - def);
            }
        } else if (name == "battledamage") {
            if (add) {
                atk += amount;
                damage = floorToShort(atk - def);
            } else if (eq) {
                damage = floorToShort(amount);
            }
        } else if (name == "battledef") {
            if (add) {
                def += amount;
                damage = floorToShort(atk - def);
            } else if (eq) {
                // "eq" replaces the defence for this hit: attack 30 against a set value of 12
                // gives 18, whatever the pet's own defence is.
                damage = floorToShort(atk - amount);
            }
        } else if (name == "currentmove") {
            if (add || eq) {
                pet->currentMove = add ? static_cast<int16_t>(pet->currentMove + whole) : whole;
                cutMove();
                damage = floorToShort(atk - def);
            }
        } else if (name == "currenthp") {
            if (add || eq) {
                pet->currentHp = add ? static_cast<int16_t>(pet->currentHp + whole) : whole;
                // Healing stops at the pet's maximum: 95 plus 10 with a maximum of 100 ends at
                // 100.
                const float cap = pet->getHpAtCurrentCardLevel();
                if (pet->currentHp > cap)
                    pet->currentHp = floorToShort(cap);
                damage = floorToShort(atk - def);
            }
        } else if (name == "statattack") {
            if (add || eq) {
                pet->battleAddAttack = add ? static_cast<int16_t>(pet->battleAddAttack + whole) : whole;
                damage = floorToShort(atk - def);
            }
        } else if (name == "statdef") {
            if (add || eq) {
                pet->battleAddDef = add ? static_cast<int16_t>(pet->battleAddDef + whole) : whole;
                damage = floorToShort(atk - def);
            }
        }
    }
    // A hit costs at least 1, even when defence exceeds attack or a trait sets "battledamage" to
    // 0.
    if (damage < 1)
        damage = 1;
    engine::log("EnemyMember::calcDamage atk %f - petdef %f = floor damage %i", static_cast<double>(atk),
                static_cast<double>(def), static_cast<int>(damage));
    // Used for the log alone: attack 40 and damage 30 show as 25% reduction. The test avoids
    // dividing by an attack of 0.
    const double reduce = atk > 0 ? (atk - damage) * 100.0 / atk : 0.0;
    engine::log("EnemyMember::calcDamage enemy %s(%d) hurt pet %s(%d) atk:%f damageReduce:%.0f%% damage:%d",
                enemyMasterMember.Name.c_str(), static_cast<int>(boardSerial),
                pet != nullptr ? pet->getName().c_str() : "",
                pet != nullptr ? static_cast<int>(pet->getPetID()) : 0, static_cast<double>(atk), reduce,
                static_cast<int>(damage));
    EnemyAttackResult result;
    result.damage = damage;
    result.traitResult = t;
    return result;
}

EnemyAttackResult EnemyMember::calcAttack(PetMember* pet) {
    EnemyAttackResult r = calcDamage(pet);
    const std::string petType = std::to_string(pet != nullptr ? static_cast<int>(pet->getType()) : 0);
    const float factor = TypeFactorMap::getInstance()->getValue(petType, enemyMasterMember.Type);
    // The factor is added, not multiplied, and the sum is floored again: damage 7 with factor 1.5
    // gives 8. The minimum is applied a second time because a negative factor could take the
    // damage below 1.
    r.damage = std::max<int16_t>(floorToShort(r.damage + factor), 1);
    r.critical = false;
    return r;
}

ItemOrPetDropInfo EnemyMember::getItemDropByZone(const std::string& zone, uint16_t index) const {
    // This fixed egg is decided before any table or random generator is used, so it cannot fail.
    if (zone == "prologue2" && index == 2)
        return ItemOrPetDropInfo("egg", kPrologueEggPet);

    const bool arena = isArenaZone(zone);
    std::vector<std::string> kinds;
    if (arena) {
        addEntries<std::string>(kinds, "egg", static_cast<long>(kBagSize));
    } else {
        const std::shared_ptr<LevelZone> levelZone = LevelZoneContainer::Instance()->getLevelZone(zone);
        const LevelZone::StageInfo stage =
            levelZone ? levelZone->getSelectedStageInfo(static_cast<int>(index)) : LevelZone::StageInfo();
        if (stage.egg) {
            // The stage's rate scales the enemy's own weight, and the cast drops the fraction:
            // weight 7 at rate 50 gives 3.5, so 3 entries.
            const double eggs = static_cast<double>(enemyMasterMember.Dropegg) * stage.eggrate / 100.0;
            addEntries<std::string>(kinds, "egg", static_cast<long>(eggs));
        }
    }
    addEntries<std::string>(kinds, "item", enemyMasterMember.Dropitem);

    // One generator, seeded once per drop, shuffles both bags. The picks themselves come from the
    // game's generator: one when the kind is "null", two otherwise.
    engine::RandomStream local(engine::RandomDevice::get().next());
    const std::string kind = drawFromBag<std::string>(std::move(kinds), "null", local);

    const char* name = enemyMasterMember.Name.c_str();
    const int serial = boardSerial;
    if (kind == "egg") {
        std::vector<int32_t> pets;
        if (arena) {
            addEntries<int32_t>(pets, kArenaEggPet, static_cast<long>(kBagSize));
        } else {
            for (const PetDropInfo& drop : PetDrop::getInstance()->getPetDropsByZoneAndLevel(zone, index))
                addEntries<int32_t>(pets, drop.id, drop.percentage);
        }
        // Id 0 is the padding and means no drop. If the zone's percentages add up to 60, the
        // remaining 40 entries are 0 and the egg comes to nothing.
        const int32_t pet = drawFromBag<int32_t>(std::move(pets), 0, local);
        if (pet != 0) {
            engine::log("enemy %s(%d) die with petID:%d", name, serial, static_cast<int>(pet));
            return ItemOrPetDropInfo("egg", pet);
        }
        engine::log("enemy %s(%d) die with no drop item", name, serial);
    } else if (kind == "item") {
        std::vector<int32_t> items;
        for (const ItemDropInfo& drop : ItemDrop::getInstance()->getItemDropsByZone(zone))
            addEntries<int32_t>(items, drop.id, drop.percentage);
        const int32_t item = drawFromBag<int32_t>(std::move(items), 0, local);
        if (item != 0) {
            engine::log("enemy %s(%d) die with itemID:%d", name, serial, static_cast<int>(item));
            return ItemOrPetDropInfo("item", item);
        }
        engine::log("enemy %s(%d) die with no drop item", name, serial);
    }
    // Reached when the kind was "null" and also when the second draw hit the padding, so callers
    // see one form of no drop.
    return ItemOrPetDropInfo("null", 0);
}
