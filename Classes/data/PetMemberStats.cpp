/*
 * Works out a pet's stats at its current level and turns gems into levels. A stat is a base value
 * between the kind's minimum and maximum, placed there by a drawn ratio, plus the additions of the
 * card and of the battle; it is computed anew on each call. eatGems pays for levels from the
 * PetCardLevel table and then lets cardLevelUpStat raise one random stat for each level gained.
 */
#include <cmath>
#include <cstdint>

#include "data/PetCardLevel.h"
#include "data/PetMember.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"

namespace {

// The kind's base value at the drawn ratio, rounded half away from zero.
int64_t baseAt(float min, float max, double ratio) {
    // With min 10, max 20 and ratio 0.25 the value is 12.5, which rounds to 13.
    const float d = max - min;
    const float v = static_cast<float>(static_cast<double>(min) + static_cast<double>(d) * ratio);
    const float r = std::round(v);
    // The negated test also catches NaN, which fails both comparisons, so the cast below gets a
    // value it can hold.
    if (!(r > -2.0e9f && r < 2.0e9f))
        return 0;
    return static_cast<int64_t>(r);
}

float asIntFloat(int64_t v) {
    if (v > INT32_MAX)
        v = INT32_MAX;
    if (v < INT32_MIN)
        v = INT32_MIN;
    return static_cast<float>(static_cast<int>(v));
}

}  // namespace

float PetMember::getHpAtCurrentCardLevel() const {
    // A sum of 40000 comes out as 40000 - 65536 = -25536.
    const int64_t sum = baseAt(master.BaseMinHp, master.BaseMaxHp, EndDrewHpRatio) + CardAddHp + battleAddHp;
    // Hit points are a 16-bit figure on the board; a larger sum wraps.
    return static_cast<float>(
        static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint64_t>(sum) & 0xFFFF)));
}

float PetMember::getAttackAtCurrentCardLevel() const {
    return asIntFloat(baseAt(master.BaseMinAtk, master.BaseMaxAtk, EndDrewAtkRatio) + CardAddAtk +
                      battleAddAttack);
}

float PetMember::getDefAtCurrentCardLevel() const {
    return asIntFloat(baseAt(master.BaseMinDef, master.BaseMaxDef, EndDrewDefRatio) + CardAddDef +
                      battleAddDef);
}

float PetMember::getMoveAtCurrentCardLevel() const {
    return asIntFloat(baseAt(master.BaseMinMove, master.BaseMaxMove, EndDrewMoveRatio) + CardAddMove +
                      battleAddMove);
}

float PetMember::getAttackAtCurrentCardLevelWithMultiplier() {
    return static_cast<float>(master.StageMultiplier / 100.0 *
                              static_cast<double>(getAttackAtCurrentCardLevel()));
}

unsigned PetMember::getAsFeedGems() const {
    const int relative = PetCardLevel::Instance()->getPetCardLevelRelative(getPetRarity(), CardLevel);
    // A relative value of 50 with a Feedmultiplier of 150 gives 75 gems; a fraction is cut off at
    // the return.
    const float gems = static_cast<float>(relative) * (master.Feedmultiplier / 100.0f);
    if (!(gems > 0))
        return 0;
    return gems >= 4294967295.0f ? 4294967295u : static_cast<unsigned>(gems);
}

void PetMember::eatGems(unsigned gems) {
    const int startLevel = CardLevel;
    if (CardLevel != 3) {
        PetCardLevel* table = PetCardLevel::Instance();
        const int levels = table->getCardLevelCount(getPetRarity());
        // The sum is taken in 64 bits, so a large gift on top of the stored gems cannot overflow.
        uint64_t pool = static_cast<uint64_t>(CardCurrent) + gems;
        // If level 1 needs 100 gems and level 2 needs 200, a pet with 50 stored that eats 200 has
        // 250, pays 100, reaches level 2 and keeps 150.
        while (CardLevel >= 1 && CardLevel <= levels) {
            const int need = table->getPetCardLevelRelative(getPetRarity(), CardLevel);
            if (need < 0 || pool < static_cast<uint64_t>(need))
                break;
            ++CardLevel;
            pool -= static_cast<uint64_t>(need);
        }
        CardCurrent = pool > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(pool);
    }
    if (CardLevel > 2) {
        // Gems beyond the top level are lost.
        CardLevel = 3;
        CardCurrent = 0;
    }
    // The rolls come after the cap, so levels cut back to 3 earn none. Going from 1 to 3 rolls
    // twice, and both may hit the same stat.
    for (int i = startLevel; i < CardLevel; ++i)
        cardLevelUpStat();
}

int PetMember::getRandomStatsIndex() {
    return engine::Random::randomInt(1, 3);
}

void PetMember::cardLevelUpStat() {
    switch (getRandomStatsIndex()) {
        case 1:
            engine::log("cardLevelUpStat before cardAddAtk: %d", CardAddAtk);
            CardAddAtk = static_cast<int16_t>(CardAddAtk + master.AddAttack);
            engine::log("cardLevelUpStat after cardAddAtk: %d", CardAddAtk);
            break;
        case 2:
            engine::log("cardLevelUpStat before cardAddDef: %d", CardAddDef);
            CardAddDef = static_cast<int16_t>(CardAddDef + master.AddDef);
            engine::log("cardLevelUpStat after cardAddDef: %d", CardAddDef);
            break;
        default:
            engine::log("cardLevelUpStat before cardAddMove: %d", CardAddMove);
            CardAddMove = static_cast<int16_t>(CardAddMove + master.AddMove);
            engine::log("cardLevelUpStat after cardAddMove: %d", CardAddMove);
            break;
    }
}

engine::Color3B PetMember::getCardLevelColorByCardLevel(unsigned short level) {
    switch (level) {
        case 1:
            return engine::Color3B(255, 255, 255);
        case 2:
            return engine::Color3B(73, 249, 255);
        case 3:
            return engine::Color3B(250, 119, 255);
        default:
            return engine::Color3B(0, 0, 0);
    }
}
