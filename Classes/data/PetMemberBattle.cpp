/*
 * Works out a pet's hit on an enemy. calcAttack calls calcDamage for attack minus defence with the
 * "onattack" trait, then adds the type factor and draws the critical flag. A fired trait changes
 * the enemy's counters and this pet's trait counters, so each call counts as a real hit and is no
 * preview.
 */
#include <cmath>
#include <string>

#include "data/EnemyMember.h"
#include "data/PetMember.h"
#include "data/TypeFactorMap.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"

namespace {

// Converting a double outside the int range is undefined, so the limits are returned instead. The
// negated test also sends NaN to the lower one.
int floorInt(double v) {
    const double f = std::floor(v);
    if (!(f > -2147483648.0))
        return INT32_MIN;
    if (f > 2147483647.0)
        return INT32_MAX;
    return static_cast<int>(f);
}

int16_t toShort(int v) {
    if (v > 32767)
        return 32767;
    if (v < -32768)
        return -32768;
    return static_cast<int16_t>(v);
}

// The amount of a hit trait: the value itself, or a percentage of the base.
float amountOf(const PetTraitResult& t, float base) {
    // With a base of 80, a percent trait of 25 gives 20 and a value trait of 25 gives 25.
    if (t.StatType == "value")
        return static_cast<float>(t.StatValue);
    if (t.StatType == "percent")
        return static_cast<float>(static_cast<double>(base) * t.StatValue / 100.0);
    return 0;
}

}  // namespace

PetAttackResult PetMember::calcDamage(EnemyMember* enemy) {
    PetAttackResult result;
    if (enemy == nullptr) {
        engine::log("PetMember::calcDamage Error: pet %d hits no enemy", static_cast<int>(getPetID()));
        result.damage = 0;
        return result;
    }
    float atk = getAttackAtCurrentCardLevelWithMultiplier();
    // Read before the trait acts, so a change to battleDefModifier below does not alter this hit.
    const float def = static_cast<float>(enemy->getTierDefence());
    const PetTraitResult t = calcPetTraitResult(enemy, "onattack");
    int damage = 0;
    if (!t.triggered) {
        damage = floorInt(atk - def);
    } else {
        ++traitTriggerCount;
        traitFired = 1;
        const bool add = t.StatOp == "add";
        const bool eq = t.StatOp == "eq";
        if (t.StatName == "battledamage") {
            // With attack 120, defence 50 and 50 percent, add gives 120 + 60 - 50 = 130, while eq
            // gives 60 without subtracting the defence.
            const float amount = amountOf(t, atk);
            if (add) {
                atk += amount;
                damage = floorInt(atk - def);
            } else if (eq) {
                damage = floorInt(amount);
            }
        } else if (t.StatName == "enemybattlecooldown") {
            // The percentage is taken from the enemy's full cooldown, but the result goes to its
            // running counter.
            const float amount = amountOf(t, static_cast<float>(enemy->cooldown));
            if (add)
                enemy->cooldownCounter = toShort(static_cast<int>(enemy->cooldownCounter + amount));
            else if (eq)
                enemy->cooldownCounter = toShort(floorInt(amount));
            damage = floorInt(atk - def);
        } else if (t.StatName == "enemystatdef") {
            const float amount = amountOf(t, def);
            if (add)
                enemy->battleDefModifier = toShort(static_cast<int>(enemy->battleDefModifier + amount));
            else if (eq)
                enemy->battleDefModifier = toShort(floorInt(amount));
            damage = floorInt(atk - def);
        }
    }
    if (damage < 0)
        damage = 0;
    result.damage = toShort(damage);
    result.critical = false;
    result.traitResult = t;

    engine::log("PetMember::calcDamage atk %f - enemy def %f = floor damage %i", atk, def, damage);
    // Only for the log; the test avoids dividing by an attack of 0.
    const double reduce = atk > 0 ? def / atk * 100.0 : 0.0;
    engine::log("PetMember::calcDamage pet %s(%d) hurt enemy %s(%d) atk:%f damageReduce:%.0f%% damage:%d",
                getName().c_str(), static_cast<int>(getPetID()), enemy->getEnemyMasterMember().Name.c_str(),
                static_cast<int>(enemy->getEnemyID()), atk, reduce, damage);
    return result;
}

PetAttackResult PetMember::calcAttack(EnemyMember* enemy) {
    // Runs before the null check, so a missing enemy is logged there and its 0 is then raised to
    // 1.
    PetAttackResult result = calcDamage(enemy);
    if (enemy == nullptr) {
        result.damage = 1;
        return result;
    }
    const float factor = TypeFactorMap::getInstance()->getValue(std::to_string(static_cast<int>(getType())),
                                                                enemy->getEnemyMasterMember().Type);
    // The factor is added, not multiplied: damage 40 with a factor of -5.5 gives 34.5, floored to
    // 34.
    int damage = floorInt(static_cast<float>(result.damage) + factor);
    if (damage < 1)
        damage = 1;
    result.damage = toShort(damage);
    // Only the flag is set; the damage stays as computed.
    result.critical = isCritical(enemy);
    return result;
}

bool PetMember::isCritical(EnemyMember* enemy) {
    const int percentage = 25;
    const int drawn = engine::Random::randomInt(1, 100);
    engine::log("PetMember::isCritical pet %s(%d) hurt enemy %s(%d) percentageInt:%d percentageDrew:%d",
                getName().c_str(), static_cast<int>(getPetID()),
                enemy != nullptr ? enemy->getEnemyMasterMember().Name.c_str() : "",
                enemy != nullptr ? static_cast<int>(enemy->getEnemyID()) : 0, percentage, drawn);
    // Draws 1 to 25 are critical, for any pet; the enemy is used only in the log and may be null.
    return drawn <= percentage;
}
