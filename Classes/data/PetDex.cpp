/*
 * Holds a set of pet ids in memory and mirrors it in an encrypted JSON file. Construction loads
 * the file or writes a first, empty one; update() joins in the pets of PetBox with their earlier
 * stages, writes the result and reads it back. Each load, clean or replacement puts a new set
 * behind seen_, so a pointer handed out earlier keeps the old contents.
 */
#include "data/PetDex.h"

#include <rapidjson/document.h>

#include <string>

#include "data/JsonRead.h"
#include "data/PetBox.h"
#include "data/PetMaster.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "utils/GFFileUtils.h"

namespace {

PetDex* gInstance = nullptr;

// A member name of "entry": a kind id in decimal.
bool parseId(const std::string& text, int& id) {
    // Nine digits at most keep std::stoi() inside int (999999999 fits), and the digit test keeps
    // it from throwing; "-5" and "8a" are refused.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    id = std::stoi(text);
    return true;
}

}  // namespace

PetDex* PetDex::Instance() {
    if (gInstance == nullptr)
        gInstance = new PetDex();
    return gInstance;
}

void PetDex::resetInstance() {
    delete gInstance;
    gInstance = nullptr;
}

PetDex::PetDex() : seen_(std::make_shared<std::set<int>>()) {
    loadJson();
}

void PetDex::loadJson() {
    const std::string full = GFFileUtils::getInstance()->getFSPath() + kFile;
    if (engine::FileUtils::getInstance()->isFileExist(full))
        reload();
    else
        saveJson();
}

void PetDex::reload() {
    seen_ = std::make_shared<std::set<int>>();
    // Always written encrypted, so always read that way.
    const rapidjson::Document doc = GFFileUtils::getInstance()->loadSaveFile(kFile);
    sync_ = JsonRead::stringOr(doc, "sync", sync_);
    // A file without "clean" leaves the current value standing, so a missing member does not empty
    // the log.
    int64_t cleanFlag = clean_;
    if (JsonRead::getInt(doc, "clean", cleanFlag))
        clean_ = JsonRead::clampTo<int>(cleanFlag);
    // clean() sets the flag back to 1 and writes the file, so the next load does not empty the log
    // again.
    if (clean_ == 0) {
        clean();
        return;
    }
    const rapidjson::Value* entry = JsonRead::object(doc, "entry");
    if (entry == nullptr)
        return;
    for (const auto& m : entry->GetObject()) {
        int id = 0;
        // The member's value is not looked at: being named is what counts as seen.
        if (parseId(std::string(m.name.GetString(), m.name.GetStringLength()), id))
            seen_->insert(id);
    }
}

void PetDex::clean() {
    seen_ = std::make_shared<std::set<int>>();
    clean_ = 1;
    saveJson();
}

bool PetDex::saveJson() {
    rapidjson::Document doc(rapidjson::kObjectType);
    auto& a = doc.GetAllocator();
    doc.AddMember("sync", "1.0.0", a);
    doc.AddMember("clean", 1, a);
    rapidjson::Value entry(rapidjson::kObjectType);
    if (seen_) {
        for (int id : *seen_) {
            // The set {800, 801} becomes "entry": {"800": 1, "801": 1}, the form reload() parses.
            rapidjson::Value name = GFFileUtils::getJsonStringValue(std::to_string(id), a);
            rapidjson::Value one(1);
            entry.AddMember(name, one, a);
        }
    }
    doc.AddMember("entry", entry, a);
    const bool ok = GFFileUtils::getInstance()->writeJsonToFile(kFile, doc, true);
    if (!ok)
        engine::log("PetDex::saveJson() Error: %s was not written", kFile);
    return ok;
}

std::shared_ptr<std::set<int>> PetDex::GetPetDex() {
    if (!seen_)
        loadJson();
    return seen_;
}

void PetDex::SetPetDex(const std::set<int>& seen) {
    seen_ = std::make_shared<std::set<int>>(seen);
    saveJson();
}

void PetDex::update() {
    std::set<int> joined = seen_ ? *seen_ : std::set<int>();
    for (const PetMember& pet : PetBox::getInstance()->getOwnPets()) {
        // Empty team slots are no kind seen.
        if (pet.isValid())
            joined.insert(pet.getPetID());
    }
    PetMaster* master = PetMaster::Instance();
    std::set<int> withStages = joined;
    for (int id : joined) {
        // Checked before the cast below, where 66336 would wrap to 800.
        if (id < 800 || id > 0xFFFF)
            continue;
        const int level = master->getPetMasterMemberById(static_cast<unsigned short>(id)).Level;
        // Counts on the stages of a chain having consecutive ids: id 802 at Level 3 adds 800 and
        // 801, and Level 1 adds nothing.
        for (int s = level; s >= 2; --s)
            withStages.insert(id - s + 1);
    }
    SetPetDex(withStages);
    reload();
}
