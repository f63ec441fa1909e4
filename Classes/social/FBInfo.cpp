/*
 * Keeps the Facebook identity in memory behind a mutex and mirrors it to a JSON save file. The
 * constructor loads the file, and setFBInfo and disconnectFB change the fields under the lock and
 * then save. The getters hand out copies taken under the same lock. Whether the player counts as
 * connected is not decided by these fields but by the settings' flag, and connectToSettings lets
 * the settings reload or clear the identity.
 */
#include "social/FBInfo.h"

#include <rapidjson/document.h>

#include <new>

#include "MenuState.h"
#include "Settings.h"
#include "StartScreen.h"
#include "engine/base/Log.h"
#include "ui/SceneChange.h"
#include "utils/GFAudio.h"
#include "utils/GFFileUtils.h"

namespace {

std::string stringMember(const rapidjson::Value& record, const char* key) {
    const auto it = record.FindMember(key);
    return it != record.MemberEnd() && it->value.IsString() ? it->value.GetString() : std::string();
}

// These texts must match genderFromText, including the spelling "unknow", or a saved gender would
// not load back. "undefined" has no case there and comes back as Undefined through the final
// return.
const char* genderText(FBInfo::Gender gender) {
    switch (gender) {
        case FBInfo::Gender::Male:
            return "male";
        case FBInfo::Gender::Female:
            return "female";
        case FBInfo::Gender::Unknown:
            return "unknow";
        case FBInfo::Gender::Undefined:
            break;
    }
    return "undefined";
}

}  // namespace

FBInfo::Gender FBInfo::genderFromText(const std::string& text) {
    if (text == "male")
        return Gender::Male;
    if (text == "female")
        return Gender::Female;
    if (text == "unknow")
        return Gender::Unknown;
    return Gender::Undefined;
}

namespace {
FBInfo* gInstance = nullptr;
}  // namespace

FBInfo* FBInfo::Instance() {
    if (gInstance == nullptr)
        gInstance = new (std::nothrow) FBInfo();
    return gInstance;
}

// Pointers obtained from Instance() before this call are no longer valid, so callers must fetch a
// new one.
void FBInfo::resetInstance() {
    delete gInstance;
    gInstance = nullptr;
}

void FBInfo::connectToSettings() {
    // Both callbacks call Instance() when they run instead of capturing a pointer, so they keep
    // working after resetInstance.
    Settings::setFacebookIdentity({[] {
                                       if (FBInfo* fb = Instance())
                                           fb->loadFacebookInfo();
                                   },
                                   [] {
                                       if (FBInfo* fb = Instance())
                                           fb->disconnectFB();
                                   }});
}

FBInfo::FBInfo() {
    loadFacebookInfo();
}

void FBInfo::loadFacebookInfo() {
    const rapidjson::Document doc = GFFileUtils::getInstance()->loadSaveFile(kFile);
    const rapidjson::Value* record = GFFileUtils::firstRecord(doc);
    if (record == nullptr) {
        engine::log("FBInfo::loadFacebookInfo() WARN: %s holds no record; the identity is empty", kFile);
        // Going on with an empty record lets the lookups below yield empty strings and an
        // undefined gender, which clears values from an earlier load.
        record = &GFFileUtils::emptyRecord();
    }

    std::string id;
    const auto idIt = record->FindMember("fbId");
    // Tested before "fbId", which differs just in the last letter's case: a record with this
    // member gets the id "0" even if "fbId" is there too.
    if (record->HasMember("fbID")) {
        // The member name of older builds.
        id = "0";
    } else if (idIt != record->MemberEnd() && idIt->value.IsInt64()) {
        // An id stored as a number becomes text, so 1234 and "1234" load alike.
        id = std::to_string(idIt->value.GetInt64());
    } else {
        id = stringMember(*record, "fbId");
    }
    const auto genderIt = record->FindMember("fbGender");
    const Gender gender = genderIt != record->MemberEnd() && genderIt->value.IsString()
                              ? genderFromText(genderIt->value.GetString())
                              : Gender::Undefined;

    // The file is read before the lock is taken, so the getters do not wait for the disk.
    std::lock_guard<std::mutex> lock(mutex_);
    id_ = std::move(id);
    name_ = stringMember(*record, "fbName");
    firstName_ = stringMember(*record, "fbFirstName");
    email_ = stringMember(*record, "fbEmail");
    gender_ = gender;
}

void FBInfo::saveFacebookInfo() {
    rapidjson::Document doc(rapidjson::kObjectType);
    auto& a = doc.GetAllocator();
    rapidjson::Value record(rapidjson::kObjectType);
    {
        // The block ends the lock before the file is written, so other threads can read the
        // identity meanwhile.
        std::lock_guard<std::mutex> lock(mutex_);
        record.AddMember("fbId", GFFileUtils::getJsonStringValue(id_, a), a);
        record.AddMember("fbName", GFFileUtils::getJsonStringValue(name_, a), a);
        record.AddMember("fbFirstName", GFFileUtils::getJsonStringValue(firstName_, a), a);
        record.AddMember("fbEmail", GFFileUtils::getJsonStringValue(email_, a), a);
        // genderText returns string literals, which outlive the document, so a reference is enough
        // and no copy is needed.
        record.AddMember("fbGender", rapidjson::StringRef(genderText(gender_)), a);
    }
    GFFileUtils::setSingleRecord(doc, record);
    if (!GFFileUtils::getInstance()->writeJsonToFile(kFile, doc, true))
        engine::log("FBInfo::saveFacebookInfo() Error: %s not written", kFile);
}

void FBInfo::setFBInfo(const std::string& id, const std::string& name, const std::string& firstName,
                       const std::string& email, Gender gender) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        id_ = id;
        name_ = name;
        firstName_ = firstName;
        email_ = email;
        gender_ = gender;
    }
    // Must stay outside the block above: saveFacebookInfo locks the same mutex, and std::mutex
    // cannot be locked twice by one thread.
    saveFacebookInfo();
}

bool FBInfo::getIsFBConnect() {
    // A stored id alone does not mean connected; without settings the answer is false.
    const Settings* settings = Settings::getInstance();
    return settings != nullptr && settings->getFBConnect();
}

void FBInfo::disconnectFB() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        id_.clear();
        name_.clear();
        firstName_.clear();
        email_.clear();
        // Saved as "unknow", so the next load gives Unknown again and not Undefined.
        gender_ = Gender::Unknown;
    }
    saveFacebookInfo();
}

std::string FBInfo::getId() const {
    // The copy is made while the lock is held, so the caller's string stays intact when another
    // thread changes the identity. The other getters work the same way.
    std::lock_guard<std::mutex> lock(mutex_);
    return id_;
}

std::string FBInfo::getName() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return name_;
}

std::string FBInfo::getFirstName() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return firstName_;
}

std::string FBInfo::getEmail() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return email_;
}

FBInfo::Gender FBInfo::getGender() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return gender_;
}

void FBInfo::goBackLoginPage() {
    GFAudio::stopAllSound();
    GFAudio::stopBackgroundMusic();
    // Set before createScene runs, so code that reads menuState while the title is being built
    // already sees the new state.
    menuState = MenuState::kWorldMap;
    replaceRootWithFade(StartScreen::createScene());
}
