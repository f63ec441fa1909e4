#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

// Card-level thresholds of one rarity.
struct PetCardLevelMember {
    uint16_t rarity = 0;
    std::vector<int> Relative;  // gems from card level i to i + 1 at index i - 1
    std::vector<int> Total;     // the card level is i while the total is below Total[i - 1]

    uint16_t getRarity() const { return rarity; }
    // 0 outside the list.
    int getRelative(unsigned short i) const;
    int getTotal(unsigned short i) const;
};

// The card-level table "cardLevel.json", with the legacy experience table "petExp.json" that only the
// migration of old pet records reads.
class PetCardLevel {
public:
    static PetCardLevel* Instance();
    // Tests: the next Instance() reads the tables again.
    static void resetInstance();

    // Null when the rarity is absent.
    std::shared_ptr<PetCardLevelMember> getPetCardLevelMemberPtrById(unsigned short rarity) const;
    // 0 for an unknown rarity or a card level outside the table.
    int getPetCardLevelRelative(unsigned short rarity, unsigned short cardLevel) const;
    int getPetCardLevelTotal(unsigned short rarity, unsigned short cardLevel) const;
    // Number of card levels of the rarity's table (0 when unknown).
    int getCardLevelCount(unsigned short rarity) const;

    // For the migration: the "Total" list of the first element of "cardLevel.json" that carries the
    // rarity, wherever it stands; false when none does.
    bool getMigrationTotals(unsigned short rarity, std::vector<int>& totals) const;
    // The legacy experience a pet of the rarity had at that experience level; 0 when unknown.
    int getLegacyExpTotal(unsigned short rarity, unsigned short expLevel) const;

private:
    PetCardLevel();

    std::map<uint16_t, std::shared_ptr<PetCardLevelMember>> levels_;
    std::map<uint16_t, std::vector<int>> migrationTotals_;
    std::map<uint16_t, std::vector<int>> legacyExp_;
};
