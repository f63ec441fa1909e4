/*
 * Keeps seven on/off switches in one shared object and mirrors them to a JSON file and to the
 * cloud's value list. The constructor loads the file, so the first getInstance() already returns
 * the saved flags; each setter changes its field and then rewrites the whole record. The login
 * flag is tied to a Facebook identity reached through an installable hook: a load either loads or
 * disconnects it, and both logout paths disconnect it before they save.
 */
#include "Settings.h"

#include <rapidjson/document.h>

#include <cmath>
#include <utility>

#include "Cheat.h"
#include "engine/base/Log.h"
#include "utils/GFFileUtils.h"
#include "utils/LaunchHook.h"

namespace {

constexpr const char* kSettingsFile = "settings.json";

// The debug override of the starter-picked flag (off unless a debug build turns it on).
bool starterPickedForced() {
    const Cheat::Switches& c = Cheat::Instance()->switches();
    return c.master && c.starterPicked;
}

// The hook is a function-local static, built on first use, so it can be installed before any
// Settings object exists.
LaunchHook<Settings::FacebookIdentity>& facebookIdentity() {
    static LaunchHook<Settings::FacebookIdentity> identity("Settings Facebook identity");
    return identity;
}

// A flag of the file: true only for exactly 1; a missing key reads false.
bool readFileFlag(const rapidjson::Value& record, const char* key) {
    const auto it = record.FindMember(key);
    // IsInt() is strict: 1 reads true, while 0, 2, 1.0 and a JSON true all read false.
    return it != record.MemberEnd() && it->value.IsInt() && it->value.GetInt() == 1;
}

// A flag of the cloud's map (a whole number, true for 1). False (logged) when the key is missing or
// is no whole number, so the caller keeps its flag.
bool readCloudFlag(const engine::ValueMap& map, const char* key, bool& flag) {
    const engine::Value& v = engine::lookup(map, key);
    // Any whole number is accepted, but only 1 switches the flag on: 2 or 0.0 turns it off and
    // returns true, while 0.5 or a text is refused and leaves the flag alone.
    switch (v.getType()) {
        case engine::Value::Type::INTEGER:
        case engine::Value::Type::BYTE:
            flag = v.asInt() == 1;
            return true;
        case engine::Value::Type::FLOAT:
        case engine::Value::Type::DOUBLE:
            // The finite test is needed because infinity equals its own floor and would otherwise
            // pass as a whole number.
            if (std::isfinite(v.asDouble()) && v.asDouble() == std::floor(v.asDouble())) {
                flag = v.asDouble() == 1.0;
                return true;
            }
            break;
        default:
            break;
    }
    engine::log("Settings::restoreFromValueVector() WARN: \"%s\" missing or no whole number (%s); kept %d",
                key, v.getDescription().c_str(), flag ? 1 : 0);
    return false;
}

Settings* gInstance = nullptr;
}  // namespace

Settings* Settings::getInstance() {
    if (gInstance == nullptr)
        gInstance = new Settings();
    return gInstance;
}

void Settings::resetInstance() {
    // Pointers handed out earlier dangle after this. No setting is dropped by it, since each
    // setter has already called saveJson().
    delete gInstance;
    gInstance = nullptr;
}

void Settings::setFacebookIdentity(FacebookIdentity identity) {
    // Best installed before the first getInstance(): the constructor's load already consults the
    // hook, and an identity installed later hears nothing until the next load or logout.
    facebookIdentity().install(std::move(identity));
}

Settings::Settings() {
    loadJson();
}

bool Settings::isStarterPicked() const {
    // The override affects this getter alone; saveJson() and getValueVector() use the real field,
    // so a forced value never reaches the file or the cloud.
    return starterPickedForced() || starterPicked_;
}

void Settings::loadJson() {
    const rapidjson::Document doc = GFFileUtils::getInstance()->loadSaveFile(kSettingsFile);
    const rapidjson::Value* record = GFFileUtils::firstRecord(doc);
    if (record == nullptr) {
        engine::log("Settings::loadJson() WARN: %s holds no record; every flag reads false", kSettingsFile);
        // Reading from an empty record sets every flag to false, so the initial true values of the
        // fields do not survive a load without a record.
        record = &GFFileUtils::emptyRecord();
    }
    music_ = readFileFlag(*record, "Music");
    sound_ = readFileFlag(*record, "Sound");
    fbConnected_ = readFileFlag(*record, "FBConnect");
    notifications_ = readFileFlag(*record, "Notifications");
    starterPicked_ = readFileFlag(*record, "StarterPicked");
    firstTimeTutorial_ = readFileFlag(*record, "FirstTimeTutorial");
    duskfangFree_ = readFileFlag(*record, "DuskfangFree");

    if (fbConnected_) {
        // This is the one place that runs the hook's load(); connectFB() and a cloud restore only
        // set the flag.
        if (const FacebookIdentity* fb = facebookIdentity().get())
            fb->load();
    } else {
        clearFacebookIdentity();
    }
}

void Settings::clearFacebookIdentity() {
    if (const FacebookIdentity* fb = facebookIdentity().get())
        fb->disconnect();
}

void Settings::saveJson() {
    rapidjson::Document doc(rapidjson::kObjectType);
    auto& a = doc.GetAllocator();
    rapidjson::Value record(rapidjson::kObjectType);
    record.AddMember("Music", music_ ? 1 : 0, a);
    record.AddMember("Sound", sound_ ? 1 : 0, a);
    record.AddMember("FBConnect", fbConnected_ ? 1 : 0, a);
    record.AddMember("Notifications", notifications_ ? 1 : 0, a);
    record.AddMember("StarterPicked", starterPicked_ ? 1 : 0, a);
    record.AddMember("FirstTimeTutorial", firstTimeTutorial_ ? 1 : 0, a);
    record.AddMember("DuskfangFree", duskfangFree_ ? 1 : 0, a);
    GFFileUtils::setSingleRecord(doc, record);
    // A failed write is only logged: the fields keep their new values in memory and the caller is
    // not told.
    if (!GFFileUtils::getInstance()->writeJsonToFile(kSettingsFile, doc, true))
        engine::log("Settings::saveJson() Error: %s not written", kSettingsFile);
}

void Settings::setMusicEnabled(bool on) {
    music_ = on;
    saveJson();
}

void Settings::setSoundEnabled(bool on) {
    sound_ = on;
    saveJson();
}

void Settings::disableFirstTimeTutorial() {
    firstTimeTutorial_ = false;
    saveJson();
}

void Settings::setDuskfangFree(bool on) {
    duskfangFree_ = on;
    saveJson();
}

void Settings::setStarterPickerd() {
    starterPicked_ = true;
    saveJson();
}

void Settings::connectFB() {
    fbConnected_ = true;
    saveJson();
}

void Settings::cancelConnectFB() {
    fbConnected_ = false;
    // The login flag is already off when the identity is disconnected, so a callback that asks
    // isFBConnected() gets false.
    clearFacebookIdentity();
    saveJson();
}

void Settings::disconnectFB() {
    fbConnected_ = false;
    clearFacebookIdentity();
    starterPicked_ = false;
    firstTimeTutorial_ = false;
    duskfangFree_ = false;
    // One save after all the changes, so the file gets the logged-out state and the cleared flags
    // together.
    saveJson();
}

engine::ValueVector Settings::getValueVector() const {
    // Flags travel as the integers 1 and 0, a form that readCloudFlag() accepts on the way back.
    auto flag = [](bool on) { return engine::Value(on ? 1 : 0); };
    engine::ValueMap map{
        {"Music", flag(music_)},
        {"Sound", flag(sound_)},
        {"FBConnect", flag(fbConnected_)},
        {"Notifications", flag(notifications_)},
        {"StarterPicked", flag(starterPicked_)},
        {"FirstTimeTutorial", flag(firstTimeTutorial_)},
        {"DuskfangFree", flag(duskfangFree_)},
    };
    return engine::ValueVector{engine::Value(std::move(map))};
}

bool Settings::restoreFromValueVector(const engine::ValueVector& vector) {
    if (vector.empty() || vector[0].getType() != engine::Value::Type::MAP) {
        engine::log(
            "Settings::restoreFromValueVector() Error: no record to restore (%zu elements); nothing changed",
            vector.size());
        return false;
    }
    const engine::ValueMap& map = vector[0].asValueMap();
    // The results are ignored on purpose, since a refused key has left its flag as it was. A map
    // holding just "Music" = 0 turns the music off, keeps the other five flags read here, and the
    // restore still returns true.
    readCloudFlag(map, "Music", music_);
    readCloudFlag(map, "Sound", sound_);
    readCloudFlag(map, "Notifications", notifications_);
    readCloudFlag(map, "StarterPicked", starterPicked_);
    readCloudFlag(map, "FirstTimeTutorial", firstTimeTutorial_);
    readCloudFlag(map, "DuskfangFree", duskfangFree_);
    fbConnected_ = true;
    saveJson();
    return true;
}
