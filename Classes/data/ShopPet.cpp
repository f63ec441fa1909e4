/*
 * Offers a few pets for sale each local day, raises their price with each purchase and keeps them
 * across restarts. The constructor sorts the sellable level-1 kinds into pools by rarity, and a
 * draw takes one kind from a pool. getShopPets goes on with the offers in memory while their date
 * is today's; with none in memory it tries the save file, and it draws when neither serves. A draw
 * and a purchase both end in saveShopPet, which writes offers_ and yearMonthDay_ together, so both
 * must be up to date before it runs.
 */
#include "data/ShopPet.h"

#include <rapidjson/document.h>

#include "data/JsonRead.h"
#include "data/PetMaster.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/platform/FileUtils.h"
#include "utils/GFFileUtils.h"
#include "utils/QMtm.h"

namespace {

ShopPet* gInstance = nullptr;

QMTime now() {
    return getQMTimeBySeconds(getNowTimeStampDouble());
}

// Gives an empty string for a day outside 0..6, so the log's %s gets a valid pointer in every
// case.
const char* weekdayName(int wday) {
    static const char* kNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    return wday >= 0 && wday < 7 ? kNames[wday] : "";
}

}  // namespace

ShopPetInfo* ShopPetInfo::create() {
    return engine::makeRef<ShopPetInfo>();
}

ShopPet* ShopPet::getInstance() {
    if (gInstance == nullptr)
        gInstance = new ShopPet();
    return gInstance;
}

// Pointers from an earlier getInstance() dangle after this; the next call builds the pools anew
// from PetMaster.
void ShopPet::resetInstance() {
    delete gInstance;
    gInstance = nullptr;
}

// The pools hold copies of the master records, taken once, so a later change in PetMaster is not
// seen until the instance is reset. The rarity test also guards the index: rarity 1 goes to
// pools_[0] and rarity 5 to pools_[4].
ShopPet::ShopPet() {
    for (const auto& kind : PetMaster::Instance()->get()) {
        const PetMasterMember& m = kind.second;
        if (m.Level == 1 && m.CanBuyInShop && m.PetRarity >= 1 && m.PetRarity <= 5 &&
            PetMember::IsIdValid(static_cast<short>(m.ID)))
            pools_[m.PetRarity - 1].push_back(m);
    }
}

// Price before the day's first purchase; 0 for a rarity outside 1..5.
uint32_t ShopPet::basePrice(unsigned rarity) {
    static const uint32_t kPrices[] = {80, 200, 800, 3000, 9000};
    return rarity >= 1 && rarity <= 5 ? kPrices[rarity - 1] : 0;
}

// Added to the price after each purchase. A rarity outside 1..5 rises by 5, like rarity 1.
uint32_t ShopPet::priceRise(unsigned rarity) {
    static const uint32_t kRises[] = {5, 10, 50, 200, 500};
    return rarity >= 1 && rarity <= 5 ? kRises[rarity - 1] : 5;
}

std::string ShopPet::todayKey() {
    return getLocalYearMonthDayString(now());
}

engine::Vector<ShopPetInfo*> ShopPet::getShopPets() {
    const QMTime point = now();
    const std::string today = getLocalYearMonthDayString(point);
    engine::log("ShopPet::getShopPets today is %s %s", getLocalString(point).c_str(),
                weekdayName(getLocalTime(point).tm_wday));
    // Offers held from an earlier day lead straight to a new draw; the file is read only while
    // nothing is held, as after a start.
    if (!offers_.empty()) {
        if (yearMonthDay_ != today)
            drawShopPet();
    } else if (!readTodayFromFile(today)) {
        drawShopPet();
    }
    return offers_;
}

bool ShopPet::readTodayFromFile(const std::string& today) {
    // Testing for the file first lets a first start return false without the warning below, which
    // is kept for a file that exists but has no usable record.
    const std::string full = GFFileUtils::getInstance()->getFSPath() + kFile;
    if (!engine::FileUtils::getInstance()->isFileExist(full))
        return false;
    const rapidjson::Document doc = GFFileUtils::getInstance()->loadSaveFile(kFile);
    const rapidjson::Value* day = GFFileUtils::firstRecord(doc);
    const rapidjson::Value* pets = day != nullptr ? JsonRead::array(*day, "pets") : nullptr;
    if (pets == nullptr) {
        engine::log("ShopPet::getShopPets WARN: %s cannot be read; today's pets are drawn again", kFile);
        return false;
    }
    // The member is overwritten before the test, so on a mismatch it holds the file's old date
    // until the caller's draw sets it again. offers_ is cleared only after the date has matched.
    yearMonthDay_ = JsonRead::stringOr(*day, "yearMonthDay");
    if (yearMonthDay_ != today)
        return false;
    offers_.clear();
    PetMaster* master = PetMaster::Instance();
    for (const auto& saved : pets->GetArray()) {
        ShopPetInfo* offer = ShopPetInfo::create();
        if (offer == nullptr)
            continue;
        int64_t v = 0;
        // An entry whose ID is missing or outside 0..65535 stays in the list with a default pet
        // record.
        if (JsonRead::getInt(saved, "ID", v) && v >= 0 && v <= 0xFFFF)
            offer->petMasterMember = master->getPetMasterMemberById(static_cast<unsigned short>(v));
        if (JsonRead::getInt(saved, "ShopPrice", v))
            offer->ShopPrice = JsonRead::clampTo<uint32_t>(v);
        if (JsonRead::getInt(saved, "ShopTime", v))
            offer->ShopTime = JsonRead::clampTo<uint32_t>(v);
        offers_.pushBack(offer);
    }
    return true;
}

// Replaces the offers with one random kind per rarity. Each pool holds a single rarity, so two
// offers don't share a kind unless the master table repeats an ID. An empty pool leaves its rarity
// out, and the day then has fewer offers.
void ShopPet::drawShopPet() {
    offers_.clear();
    for (unsigned rarity : {1u, 3u, 4u}) {
        const std::vector<PetMasterMember>& pool = pools_[rarity - 1];
        if (pool.empty())
            continue;
        ShopPetInfo* offer = ShopPetInfo::create();
        if (offer == nullptr)
            continue;
        // The upper bound is the last index; the test for an empty pool above keeps it from
        // becoming -1.
        const int index = engine::Random::randomInt(0, static_cast<int>(pool.size()) - 1);
        offer->petMasterMember = pool[static_cast<size_t>(index)];
        offer->ShopTime = 0;
        offer->ShopPrice = basePrice(rarity);
        offers_.pushBack(offer);
    }
    // The date must be set before saving, because saveShopPet writes this member and the next
    // start compares it with today.
    yearMonthDay_ = todayKey();
    saveShopPet();
}

// A rarity 4 pet starts at 3000 and costs 3200 after one purchase and 3400 after two, with
// ShopTime at 2. The count has no cap here; isSoldOut() turns true at 3. The file is written even
// when no offer matches.
void ShopPet::updateShopPet(unsigned short petId) {
    for (ShopPetInfo* offer : offers_) {
        if (offer->petMasterMember.ID != petId)
            continue;
        offer->ShopTime += 1;
        offer->ShopPrice += priceRise(offer->petMasterMember.PetRarity);
    }
    saveShopPet();
}

// Writes {"entry": [{"yearMonthDay", "pets": [...]}]}, the form readTodayFromFile expects. The
// whole file is replaced by this one day. On failure the offers in memory stay as they are and the
// result is false.
bool ShopPet::saveShopPet() {
    rapidjson::Document doc(rapidjson::kObjectType);
    auto& a = doc.GetAllocator();
    rapidjson::Value pets(rapidjson::kArrayType);
    for (const ShopPetInfo* offer : offers_) {
        rapidjson::Value o(rapidjson::kObjectType);
        o.AddMember("ShopPrice", offer->ShopPrice, a);
        o.AddMember("ShopTime", offer->ShopTime, a);
        o.AddMember("ID", static_cast<int>(offer->petMasterMember.ID), a);
        // PushBack moves the value and leaves it null, so each offer needs its own object.
        pets.PushBack(o, a);
    }
    rapidjson::Value day(rapidjson::kObjectType);
    day.AddMember("yearMonthDay", GFFileUtils::getJsonStringValue(yearMonthDay_, a), a);
    day.AddMember("pets", pets, a);
    rapidjson::Value entry(rapidjson::kArrayType);
    entry.PushBack(day, a);
    doc.AddMember("entry", entry, a);
    const bool ok = GFFileUtils::getInstance()->writeJsonToFile(kFile, doc, true);
    if (!ok)
        engine::log("ShopPet::saveShopPet() Error: %s was not written", kFile);
    return ok;
}
