/*
 * Loads the card-level and legacy experience tables once, when the instance is built, and
 * afterwards only answers lookups from three maps keyed by rarity. Normal lookups use levels_,
 * which accepts a rarity only from the element at its own position, while the migration maps
 * accept it from any element. Levels are counted from 1 and the lists from 0; the shared helper
 * at() converts between them and turns anything out of range into 0.
 */
#include "data/PetCardLevel.h"

#include <string>

#include "data/JsonRead.h"
#include "engine/base/Log.h"
#include "utils/GFFileUtils.h"

namespace {

PetCardLevel* gInstance = nullptr;

std::string rarityKey(unsigned rarity) {
    return "Rarity" + std::to_string(rarity);
}

std::vector<int> readInts(const rapidjson::Value& object, const char* key) {
    std::vector<int> out;
    if (const rapidjson::Value* list = JsonRead::array(object, key)) {
        // An entry that is not an int becomes 0 instead of being dropped, so the later levels keep
        // their positions.
        for (const auto& v : list->GetArray())
            out.push_back(v.IsInt() ? v.GetInt() : 0);
    }
    return out;
}

// Level 1 reads index 0; with 5 entries, levels 0 and 6 both give 0.
int at(const std::vector<int>& list, int oneBased) {
    return oneBased >= 1 && oneBased <= static_cast<int>(list.size())
               ? list[static_cast<size_t>(oneBased - 1)]
               : 0;
}

// The rarity's object of the first element that carries it, for each rarity of the elements.
void collectFirstByRarity(const rapidjson::Value* entry, std::map<uint16_t, std::vector<int>>& out) {
    if (entry == nullptr || !entry->IsArray())
        return;
    for (const auto& element : entry->GetArray()) {
        if (!element.IsObject())
            continue;
        for (const auto& m : element.GetObject()) {
            const std::string name(m.name.GetString(), m.name.GetStringLength());
            if (name.rfind("Rarity", 0) != 0 || m.value.IsNull() || !m.value.IsObject())
                continue;
            const std::string digits = name.substr(6);
            // At most four digits keeps the number at 9999 or below, so std::stoi cannot overflow
            // and the cast to 16 bits loses nothing.
            if (digits.empty() || digits.size() > 4 ||
                digits.find_first_not_of("0123456789") != std::string::npos)
                continue;
            // emplace leaves an existing key alone, which is what makes the first element win.
            out.emplace(static_cast<uint16_t>(std::stoi(digits)), readInts(m.value, "Total"));
        }
    }
}

}  // namespace

int PetCardLevelMember::getRelative(unsigned short i) const {
    return at(Relative, i);
}
int PetCardLevelMember::getTotal(unsigned short i) const {
    return at(Total, i);
}

PetCardLevel* PetCardLevel::Instance() {
    if (gInstance == nullptr)
        gInstance = new PetCardLevel();
    return gInstance;
}

void PetCardLevel::resetInstance() {
    delete gInstance;
    gInstance = nullptr;
}

PetCardLevel::PetCardLevel() {
    GFFileUtils* files = GFFileUtils::getInstance();
    // Must outlive `entry`, which points into this document and is used again after the loop.
    const rapidjson::Document cards = files->loadJsonFromFile("cardLevel.json", true);
    const rapidjson::Value* entry = GFFileUtils::findEntry(cards);
    if (entry != nullptr && entry->IsArray()) {
        unsigned i = 0;
        for (const auto& element : entry->GetArray()) {
            // Counted before any skip, so a bad element does not shift the rarities after it.
            ++i;
            // Element i holds rarity i; one that does not is skipped.
            const rapidjson::Value* level = JsonRead::object(element, rarityKey(i).c_str());
            if (level == nullptr || i > 0xFFFF)
                continue;
            auto member = std::make_shared<PetCardLevelMember>();
            member->rarity = static_cast<uint16_t>(i);
            member->Relative = readInts(*level, "Relative");
            member->Total = readInts(*level, "Total");
            levels_.emplace(member->rarity, member);
        }
    } else {
        engine::log("PetCardLevel::PetCardLevel() Error: cardLevel.json has no entry");
    }
    // Reads the same entry without the position rule: "Rarity3" in the fifth element is passed
    // over above but found here. A null entry leaves the map empty.
    collectFirstByRarity(entry, migrationTotals_);

    const rapidjson::Document exp = files->loadJsonFromFile("petExp.json", true);
    collectFirstByRarity(GFFileUtils::findEntry(exp), legacyExp_);
}

std::shared_ptr<PetCardLevelMember> PetCardLevel::getPetCardLevelMemberPtrById(unsigned short rarity) const {
    const auto it = levels_.find(rarity);
    return it == levels_.end() ? nullptr : it->second;
}

int PetCardLevel::getPetCardLevelRelative(unsigned short rarity, unsigned short cardLevel) const {
    const auto it = levels_.find(rarity);
    return it == levels_.end() ? 0 : it->second->getRelative(cardLevel);
}

int PetCardLevel::getPetCardLevelTotal(unsigned short rarity, unsigned short cardLevel) const {
    const auto it = levels_.find(rarity);
    return it == levels_.end() ? 0 : it->second->getTotal(cardLevel);
}

int PetCardLevel::getCardLevelCount(unsigned short rarity) const {
    const auto it = levels_.find(rarity);
    // Counts the "Relative" list; the length of "Total" plays no part.
    return it == levels_.end() ? 0 : static_cast<int>(it->second->Relative.size());
}

bool PetCardLevel::getMigrationTotals(unsigned short rarity, std::vector<int>& totals) const {
    const auto it = migrationTotals_.find(rarity);
    if (it == migrationTotals_.end())
        return false;
    // Replaces the caller's list; when the rarity is absent, the list is left untouched.
    totals = it->second;
    return true;
}

int PetCardLevel::getLegacyExpTotal(unsigned short rarity, unsigned short expLevel) const {
    const auto it = legacyExp_.find(rarity);
    // Both an unknown rarity and a level outside its list give 0, so a caller cannot tell them
    // apart from a stored 0.
    return it == legacyExp_.end() ? 0 : at(it->second, expLevel);
}
