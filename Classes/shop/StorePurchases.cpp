/*
 * Keeps three lists in memory and mirrors them in one JSON record, read when the instance is made
 * or reset. Crediting an order or the bundle changes the lists and leaves the final save() to the
 * caller, while settling waiting pets and taking the show write the record themselves. Each bundle
 * pet goes two ways: its kind id joins the show, and the pet itself goes into the box or, when
 * that is full, onto the waiting list. Pets that wait are tried again by settleWaitingPets(),
 * which also runs at the start of each bundle.
 */
#include "shop/StorePurchases.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <new>

#include "PlayerInfo.h"
#include "data/JsonRead.h"
#include "data/LuckyDraw.h"
#include "data/PetBox.h"
#include "data/PetMaster.h"
#include "engine/base/Log.h"
#include "utils/GFFileUtils.h"
#include "utils/PetUtils.h"

namespace {
StorePurchases* gInstance = nullptr;
}  // namespace

StorePurchases* StorePurchases::getInstance() {
    if (gInstance == nullptr)
        gInstance = new (std::nothrow) StorePurchases();
    return gInstance;
}

void StorePurchases::resetInstance() {
    delete gInstance;
    gInstance = nullptr;
}

StorePurchases::StorePurchases() {
    load();
}

// The lists are emptied first because load() appends: otherwise the show and the waiting pets
// would be doubled. Changes not yet saved are lost.
void StorePurchases::reset() {
    orderIds_.clear();
    bundleShow_.clear();
    waitingPets_.clear();
    load();
}

bool StorePurchases::isUsableOrderId(const std::string& orderId) {
    return !orderId.empty() && orderId.size() <= kMaxOrderIdLength;
}

bool StorePurchases::isCredited(const std::string& orderId) const {
    return std::find(orderIds_.begin(), orderIds_.end(), orderId) != orderIds_.end();
}

// An id already listed keeps its place, so crediting it again does not make it newer.
void StorePurchases::addCredited(const std::string& orderId) {
    if (!isUsableOrderId(orderId) || isCredited(orderId))
        return;
    orderIds_.push_back(orderId);
    // Ids are in order of arrival, so the front holds the oldest. At 1001 entries the range to
    // erase is just the first one.
    if (orderIds_.size() > kMaxOrderIds)
        orderIds_.erase(orderIds_.begin(), orderIds_.end() - static_cast<std::ptrdiff_t>(kMaxOrderIds));
}

bool StorePurchases::creditWelcomeBundle() {
    // Pets that waited for room come first.
    settleWaitingPets();
    std::vector<PetMember> pets;
    // Eleven rounds: i = 0 to 9 draw from the gem table, i = 10 from the godly list.
    for (int i = 0; i <= kBundleGemDraws; ++i) {
        PetMember pet = LuckyDraw::doPetDraw(i < kBundleGemDraws ? LuckyDraw::GemDraw : LuckyDraw::GodlyDraw);
        if (!pet.isValid()) {
            engine::logLine("StorePurchases::creditWelcomeBundle() Error: a draw gave no pet");
            continue;
        }
        // The id is read before the pet is moved from on the next line. It joins the show whether
        // or not the box has room.
        bundleShow_.push_back(pet.getPetID());
        pets.push_back(std::move(pet));
    }
    // The box is saved only if it took a pet. With a full box the save is skipped and the result
    // is true, as the pets then live only in the waiting list.
    if (placeInBox(std::move(pets)) && !PetBox::getInstance()->savePetBox()) {
        engine::logLine("StorePurchases::creditWelcomeBundle() Error: the pet box was not saved");
        return false;
    }
    return true;
}

bool StorePurchases::placeInBox(std::vector<PetMember> pets) {
    PetBox* box = PetBox::getInstance();
    const int64_t room = PlayerInfo::getInstance()->getPetBoxEmptySlots();
    // Room can be zero or less, and a negative number cast to size_t would be huge, hence the test
    // first. With 11 pets and room for 4, fit is 4 and the other 7 wait.
    const size_t fit = room > 0 ? std::min(pets.size(), static_cast<size_t>(room)) : 0;
    for (size_t i = 0; i < fit; ++i)
        box->addToPetBox(pets[i]);
    // Appended at the end, so pets that have waited longer stay ahead.
    waitingPets_.insert(waitingPets_.end(), pets.begin() + static_cast<std::ptrdiff_t>(fit), pets.end());
    if (fit < pets.size())
        engine::log("StorePurchases: %lu pets wait for room in the pet box",
                    static_cast<unsigned long>(waitingPets_.size()));
    return fit > 0;
}

bool StorePurchases::settleWaitingPets() {
    if (waitingPets_.empty() || PlayerInfo::getInstance()->getPetBoxEmptySlots() <= 0)
        return false;
    std::vector<PetMember> waiting;
    // Taken out of the member first, because placeInBox() appends what does not fit to that same
    // list; pets left in it would be listed twice.
    waiting.swap(waitingPets_);
    if (!placeInBox(std::move(waiting)))
        return false;
    // The box first: a pet is never out of both files.
    if (!PetBox::getInstance()->savePetBox()) {
        engine::logLine("StorePurchases::settleWaitingPets() Error: the pet box was not saved");
        // Still true, since pets did move in memory. The record is not written here, so its file
        // goes on listing them as waiting.
        return true;
    }
    save();
    return true;
}

// The pets are looked up anew by kind id and are not the ones placed in the box. An id without a
// valid pet is dropped. Clearing and saving before the return means a show is handed out once,
// even after a restart, provided the save succeeds.
std::vector<PetMember> StorePurchases::takePendingShow() {
    std::vector<PetMember> pets;
    PetMaster* master = PetMaster::Instance();
    for (uint16_t id : bundleShow_) {
        PetMember pet = master->getPetById(id);
        if (pet.isValid())
            pets.push_back(std::move(pet));
    }
    bundleShow_.clear();
    save();
    return pets;
}

bool StorePurchases::save() const {
    rapidjson::Document doc(rapidjson::kObjectType);
    // Every value below is built with the document's allocator, which owns their memory. PushBack
    // and AddMember move their argument, leaving the local arrays null afterwards.
    auto& a = doc.GetAllocator();
    rapidjson::Value ids(rapidjson::kArrayType);
    for (const std::string& id : orderIds_)
        ids.PushBack(GFFileUtils::getJsonStringValue(id, a), a);
    rapidjson::Value show(rapidjson::kArrayType);
    for (uint16_t id : bundleShow_)
        show.PushBack(static_cast<int>(id), a);
    rapidjson::Value waiting(rapidjson::kArrayType);
    for (const PetMember& pet : waitingPets_)
        waiting.PushBack(pet.getJsonValue(a), a);
    rapidjson::Value record(rapidjson::kObjectType);
    record.AddMember("orderIds", ids, a);
    record.AddMember("bundleShow", show, a);
    record.AddMember("waitingPets", waiting, a);
    GFFileUtils::setSingleRecord(doc, record);
    if (!GFFileUtils::getInstance()->writeJsonToFile(kFile, doc, true)) {
        engine::log("StorePurchases::save() Error: %s was not written", kFile);
        return false;
    }
    return true;
}

void StorePurchases::load() {
    GFFileUtils* files = GFFileUtils::getInstance();
    if (files->getFSPath().empty())
        return;
    // No default ships: a first run has no file and nothing to read.
    const rapidjson::Document doc = files->loadSaveFile(kFile);
    const rapidjson::Value* first = GFFileUtils::firstRecord(doc);
    if (first == nullptr)
        return;
    const rapidjson::Value& record = *first;
    if (const rapidjson::Value* ids = JsonRead::array(record, "orderIds")) {
        for (const rapidjson::Value& id : ids->GetArray()) {
            // Passing through addCredited() applies the length, duplicate and count limits to ids
            // from the file too.
            if (id.IsString())
                addCredited(std::string(id.GetString(), id.GetStringLength()));
        }
    }
    if (const rapidjson::Value* show = JsonRead::array(record, "bundleShow")) {
        for (const rapidjson::Value& id : show->GetArray()) {
            // The type is tested before GetInt(), and the range before the cast: 70000 would
            // otherwise wrap to 4464, another kind of pet.
            if (id.IsInt() && id.GetInt() > 0 && id.GetInt() <= 0xFFFF)
                bundleShow_.push_back(static_cast<uint16_t>(id.GetInt()));
        }
    }
    if (const rapidjson::Value* waiting = JsonRead::array(record, "waitingPets")) {
        // The pet parser is given a whole document with an "entry" array, so the waiting list is
        // copied into one of that shape.
        rapidjson::Document pets(rapidjson::kObjectType);
        pets.AddMember("entry", rapidjson::Value(*waiting, pets.GetAllocator()), pets.GetAllocator());
        for (PetMember& pet : PetUtils::getPetArrFromJson(pets)) {
            if (pet.isValid())
                waitingPets_.push_back(std::move(pet));
        }
    }
}
