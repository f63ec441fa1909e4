/*
 * Decides when a pet's trait fires, applies its effect and tracks its particles. doPetTraitOnEvent
 * asks calcPetTraitResult whether event, target, firing limit and test agree, and then counts the
 * firing and changes the pet's current or battle stats. The particle methods share
 * startOrStopPlist, which updates a running list and counter kept on the pet or the enemy and
 * reports what to start and stop. The trait is looked up by TraitID on each call, and an id the
 * table lacks gives an empty result. randomTrait is what assigns that id.
 */
#include <cmath>
#include <cstdio>

#include "data/EnemyMember.h"
#include "data/PetMember.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"

namespace {

int16_t toShort(double v) {
    // NaN fails this comparison and becomes -32768. Values in range lose their fraction towards
    // zero, so -2.5 gives -2.
    if (!(v > -32768.0))
        return -32768;
    if (v > 32767.0)
        return 32767;
    return static_cast<int16_t>(v);
}

// The trait's amount against a base, floored.
double flooredAmount(const PetTraitMember& t, float base) {
    if (t.StatType == "value")
        return std::floor(static_cast<double>(t.StatValue));
    // Ten percent of 45 is 4.5 and floors to 4, while minus ten percent is -4.5 and floors to -5,
    // so a loss can be one point larger than the matching gain.
    if (t.StatType == "percent")
        return std::floor(static_cast<float>(static_cast<double>(base) * t.StatValue / 100.0));
    return 0;
}

// The return value tells whether the operator is known; for an unknown one, result is left as it
// was.
bool compare(const std::string& op, float value, float threshold, bool& result) {
    // Percent tests compare fractions held as floats, so equality needs a small tolerance.
    if (op == "eq")
        result = std::fabs(value - threshold) < 0.001f;
    else if (op == "lt")
        result = value < threshold;
    else if (op == "lte")
        result = value <= threshold;
    else if (op == "gt")
        result = value > threshold;
    else if (op == "gte")
        result = value >= threshold;
    else
        return false;
    return true;
}

std::string signedText(int n) {
    char buf[16];
    if (n >= 0)
        std::snprintf(buf, sizeof buf, "+%d", n);
    else
        std::snprintf(buf, sizeof buf, "%d", n);
    return buf;
}

}  // namespace

std::shared_ptr<PetTraitMember> PetMember::trait() const {
    return PetTrait::Instance()->getPetTraitMemberPtrById(TraitID);
}

bool PetMember::calcPetTraitTest() {
    const std::shared_ptr<PetTraitMember> t = trait();
    if (!t)
        return false;
    // In percent mode both sides are fractions: 30 of 120 hit points is 0.25, and a TestIfValue of
    // 30 is 0.30, so "lt" holds.
    const bool percent = t->TestIfType == "percent";
    float value = 0;
    if (t->TestIf == "currenthp") {
        value = percent ? currentHp / getHpAtCurrentCardLevel() : currentHp;
    } else if (t->TestIf == "currentmove") {
        value = percent ? currentMove / getMoveAtCurrentCardLevel() : currentMove;
    } else if (t->TestIf == "statattack") {
        // Attack and defence have no separate current value, so as a percentage they count as
        // full.
        value = percent ? 1.0f : getAttackAtCurrentCardLevel();
    } else if (t->TestIf == "statdef") {
        value = percent ? 1.0f : getDefAtCurrentCardLevel();
    } else if (t->TestIf == "random") {
        // With "lte" and a TestIfValue of 30, the draws 1 to 30 pass. Each call draws again, so
        // two tests in a row can disagree.
        const int drawn = engine::Random::randomInt(1, 100);
        value = percent ? drawn / 100.0f : static_cast<float>(drawn);
    } else {
        return false;
    }
    const float threshold = percent ? t->TestIfValue / 100.0f : static_cast<float>(t->TestIfValue);
    bool holds = false;
    return compare(t->TestIfOp, value, threshold, holds) && holds;
}

PetTraitResult PetMember::calcPetTraitResult(EnemyMember* enemy, const std::string& event) {
    PetTraitResult result;
    const std::shared_ptr<PetTraitMember> t = trait();
    if (!t || t->EventName != event)
        return result;
    // Without an enemy only "all" can fit, which is the case for events that come through
    // doPetTraitOnEvent.
    bool targetFits = t->TraitTarget == "all";
    if (enemy != nullptr) {
        const bool boss = enemy->getEnemyMasterMember().Isboss;
        targetFits = targetFits || (t->TraitTarget == "grid" && !boss) || (t->TraitTarget == "boss" && boss);
    }
    if (!targetFits)
        return result;
    // With a limit of 2 the trait passes at counts 0 and 1 and is refused at 2; a limit of 0
    // refuses it from the start. This method reads the counter but does not raise it, so asking
    // for a result uses up no firing.
    if (t->EffectiveTime != -1 && traitTriggerCount >= t->EffectiveTime)
        return result;
    // The test comes last, so a "random" trait draws a number only when the other conditions
    // already hold.
    if (!calcPetTraitTest())
        return result;
    result.triggered = true;
    result.StatName = t->StatName;
    result.StatOp = t->StatOp;
    result.StatType = t->StatType;
    result.StatValue = t->StatValue;
    // A copy, so the result does not depend on the table's record staying alive.
    result.trait = *t;
    return result;
}

PetTraitResult PetMember::doPetTraitOnEvent(const std::string& event) {
    PetTraitResult result = calcPetTraitResult(nullptr, event);
    if (!result.triggered)
        return result;
    ++traitTriggerCount;
    traitFired = 1;
    const PetTraitMember& t = result.trait;
    engine::log("PetMember::doPetTraitOnEvent pet %s(%d) trait %d fired on %s", getName().c_str(),
                static_cast<int>(getPetID()), static_cast<int>(t.TraitID), event.c_str());

    const bool add = t.StatOp == "add";
    const bool eq = t.StatOp == "eq";
    auto cutMoves = [this] {
        // The maximum is read at the time of the call because "statmove" has just changed
        // battleAddMove, which is part of it.
        const float top = getMoveAtCurrentCardLevel();
        if (currentMove > top)
            currentMove = toShort(top);
    };
    if (t.StatName == "statmove") {
        const double amount = flooredAmount(t, getMoveAtCurrentCardLevel());
        if (add) {
            // Both figures move together: 3 moves left of 5 with an amount of 2 become 5 of 7. The
            // cut has to follow the second assignment, or it would use the old maximum.
            currentMove = toShort(currentMove + amount);
            battleAddMove = toShort(battleAddMove + amount);
            cutMoves();
        }
    } else if (t.StatName == "currentmove") {
        const double amount = flooredAmount(t, getMoveAtCurrentCardLevel());
        if (add || eq) {
            currentMove = toShort(add ? currentMove + amount : amount);
            cutMoves();
        }
    } else if (t.StatName == "currenthp") {
        const float top = getHpAtCurrentCardLevel();
        const double amount = flooredAmount(t, top);
        if (add || eq) {
            // "add" shifts the current hit points and "eq" sets them to the amount; either way
            // they are then held to the maximum.
            currentHp = toShort(add ? currentHp + amount : amount);
            if (currentHp > top)
                currentHp = toShort(top);
        }
    } else if (t.StatName == "statattack") {
        // The base already contains earlier battle additions, so a percentage compounds: 10
        // percent on an attack of 100 gives 110, and the next firing adds 11. "eq" replaces the
        // battle addition, not the whole stat.
        const double amount = flooredAmount(t, getAttackAtCurrentCardLevel());
        if (add || eq)
            battleAddAttack = toShort(add ? battleAddAttack + amount : amount);
    } else if (t.StatName == "statdef") {
        const double amount = flooredAmount(t, getDefAtCurrentCardLevel());
        if (add || eq)
            battleAddDef = toShort(add ? battleAddDef + amount : amount);
    }
    return result;
}

PetTraitResult PetMember::doPetTraitOnFinishEnemyAttackWithPetTraitDict() {
    return doPetTraitOnEvent("onfinishenemyattack");
}

PetTraitResult PetMember::doPetTraitOnDeathWithPetTraitDict() {
    return doPetTraitOnEvent("ondeath");
}

PetTraitSummonBonus PetMember::getPetTraitSummonLevel() {
    PetTraitSummonBonus bonus;
    const std::shared_ptr<PetTraitMember> t = trait();
    if (!t)
        return bonus;
    // The chance is filled in for any known trait, but level and count change only for "onsummon",
    // so other traits report a bonus of level 1 and count 1.
    bonus.chance = static_cast<int16_t>(t->TestIfValue);
    if (t->EventName == "onsummon") {
        if (t->StatName == "summon4")
            bonus.level = 2;
        else if (t->StatName == "summon5")
            bonus.level = 3;
        else if (t->StatName == "summondouble")
            bonus.count = 2;
    }
    return bonus;
}

PetTraitBattleStatText PetMember::getBattleStatTraitStringWithPetTraitDict(bool withTraitValue) {
    PetTraitBattleStatText line;
    const std::shared_ptr<PetTraitMember> t = trait();
    if (!t)
        return line;
    const std::string& stat = t->AddToBattleStats;
    int modifier = 0;
    if (stat == "attack")
        modifier = battleAddAttack;
    else if (stat == "def")
        modifier = battleAddDef;
    else if (stat == "move")
        modifier = battleAddMove;
    else if (stat == "hp")
        modifier = battleAddHp;
    else if (stat == "crit")
        modifier = battleAddCrit;
    else
        return line;

    if (t->AddToBattleStatsType == "value") {
        // A fixed value of 0 hides the line even when the battle modifier is not 0.
        if (t->AddToBattleStatsValue == 0)
            return line;
        line.stat = stat;
        // A trait value of 5 and a modifier of 2 show "+7", or "+2" when the trait value is left
        // out.
        line.text = signedText((withTraitValue ? t->AddToBattleStatsValue : 0) + modifier);
        line.isValue = true;
    } else if (t->AddToBattleStatsType == "traitaddvalue") {
        line.stat = stat;
        line.text = signedText(modifier);
        line.isValue = false;
    }
    return line;
}

PetTraitPListResult PetMember::startOrStopPlist(bool start, const std::string& plist, int16_t duration,
                                                int16_t count, std::vector<PetTraitPListParticle>& running,
                                                int16_t& runningCount, bool stopRunningFirst,
                                                const PetTraitMember& traitCopy) {
    PetTraitPListResult result;
    result.trait = traitCopy;
    if (!start) {
        // The running effects are handed over before the list is emptied, and the counter returns
        // to 0 so that a capped effect can start again.
        result.toStop = running;
        running.clear();
        runningCount = 0;
        return result;
    }
    result.started = true;
    // started stays true here although the running list is empty, so it does not prove that there
    // is a particle to show.
    if (plist.empty())
        return result;
    // With a count of 3 the first start adds three particles and brings the counter to 3, so
    // further starts are refused until a stop. A count of -1 adds one particle per call without a
    // cap.
    const bool allowed = count == -1 || runningCount < count;
    if (!allowed)
        return result;
    if (stopRunningFirst && duration >= 0)
        result.toStop = running;
    running.clear();
    const int n = count >= 0 ? count : 1;
    for (int i = 0; i < n; ++i) {
        ++runningCount;
        running.push_back({plist, particleSerial});
        // The serial keeps rising across the pet's effects, so two particles of the same file can
        // still be told apart.
        ++particleSerial;
    }
    result.running = running;
    return result;
}

PetTraitPListResult PetMember::getTriggerPetTraitPlist(bool start) {
    const std::shared_ptr<PetTraitMember> t = trait();
    if (!t)
        return {};
    return startOrStopPlist(start, t->OnTriggerPlist, t->OnTriggerPlistDuration, t->OnTriggerPlistCount,
                            triggerParticles, triggerParticleCount, false, *t);
}

PetTraitPListResult PetMember::getAfterAttackPetTraitPlist(bool start, EnemyMember* enemy) {
    const std::shared_ptr<PetTraitMember> t = trait();
    if (!t)
        return {};
    if (enemy == nullptr) {
        PetTraitPListResult none;
        none.trait = *t;
        return none;
    }
    // The list and the counter belong to the enemy, so pets that hit the same enemy share one cap.
    return startOrStopPlist(start, t->OnAfterAttackPlist, t->OnAfterAttackPlistDuration,
                            t->OnAfterAttackPlistCount, enemy->traitParticles, enemy->traitParticleCount,
                            false, *t);
}

PetTraitPListResult PetMember::getValidPetTraitPlist(bool start, bool againstBoss) {
    const std::shared_ptr<PetTraitMember> t = trait();
    if (!t)
        return {};
    // Against another enemy a boss trait ignores start and stop alike, and its running list stays
    // as it is.
    if (t->TraitTarget == "boss" && !againstBoss) {
        PetTraitPListResult none;
        none.trait = *t;
        return none;
    }
    return startOrStopPlist(start, t->OnValidPlist, t->OnValidPlistDuration, t->OnValidPlistCount,
                            validParticles, validParticleCount, true, *t);
}

PetTraitPListResult PetMember::getValidPetTraitPlist(bool againstBoss) {
    // The test decides between start and stop, so a condition that no longer holds ends the
    // effect.
    return getValidPetTraitPlist(calcPetTraitTest(), againstBoss);
}

void PetMember::randomTrait() {
    PetTrait* table = PetTrait::Instance();
    const uint16_t specific = table->getSpecificTraitIdForPet(getPetID());
    if (specific != 0) {
        TraitID = specific;
        return;
    }
    const std::vector<uint16_t>& general = table->getGeneralTraitIds();
    // An empty list has to be caught here, since the draw below would otherwise run from 0 to -1.
    if (general.empty()) {
        engine::log("PetMember::randomTrait() WARN: no trait to give pet %d; it keeps trait %d",
                    static_cast<int>(getPetID()), static_cast<int>(TraitID));
        return;
    }
    TraitID =
        general[static_cast<size_t>(engine::Random::randomInt(0, static_cast<int>(general.size()) - 1))];
}
