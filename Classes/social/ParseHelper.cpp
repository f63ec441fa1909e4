/*
 * Moves the player's progress between the game's singletons, their JSON files, one aggregate file
 * and the cloud behind the Java bridge. A save collects the singletons' values into a map for the
 * cloud and rebuilds the aggregate from the separate files. A restore hands the lists of the
 * cloud's answer to the singletons, then splits the aggregate into files again and reloads the
 * owners that hold the data in memory. Locks nest in a fixed order, arena before parse and parse
 * before JSON, and new code must keep to it.
 */
#include "social/ParseHelper.h"

#include <rapidjson/document.h>

#include "PlayerInfo.h"
#include "Settings.h"
#include "data/ItemOrPetDropInfo.h"
#include "data/JsonRead.h"
#include "data/LevelZoneContainer.h"
#include "data/PetBox.h"
#include "data/PetDex.h"
#include "data/PetLeader.h"
#include "data/ScoreOnlyProgress.h"
#include "data/ZoneLockContainer.h"
#include "engine/base/Log.h"
#include "engine/bridge/JavaBridge.h"
#include "engine/platform/FileUtils.h"
#include "shop/MonthlyStamp.h"
#include "social/Arena.h"
#include "social/FBInfo.h"
#include "utils/GFFileUtils.h"
#include "utils/TrackingManager.h"

// These mutexes are not recursive, so a method that locks one must not be called with it held.
// generateGameStateJson therefore takes none: it runs under the parse lock during a save and under
// the JSON lock during a restore.
std::mutex ParseHelper::_mutexSaveLoadParse;
std::mutex ParseHelper::_mutexSaveLoadArena;
std::mutex ParseHelper::_mutexSaveLoadJson;

namespace {

// The members of "gamestate.json" that come from a file, in the order they are written.
struct GameStateFile {
    // Must be a string that lives as long as the program, because addGathered stores the pointer
    // without copying the text.
    const char* key;
    const char* file;
    bool wholeDocument;  // the document itself instead of its "entry"
};

// Player, Settings, Arena and Team are gathered but not written back from the aggregate; those
// come from the cloud's answer in restoreProgress. PetDex and MonthlyStamp are written back
// separately, after the list table.
constexpr GameStateFile kGathered[] = {{"Flurry", "flurry.json", false},
                                       {"Player", "player.json", false},
                                       {"Settings", "settings.json", false},
                                       {"TeamLeader", "petleader.json", false},
                                       {"ZoneProgress", "Levels/zoneProgress.json", false},
                                       {"ZoneLock", "Levels/zoneLock.json", false},
                                       {"Arena", "arena.json", false},
                                       {"PetBox", "petbox.json", false},
                                       {"Team", "team.json", false},
                                       {"PetDex", "petdex.json", true},
                                       {"MonthlyStamp", "monthlystamp.json", false},
                                       {"RequestSent", "requestsent.json", false}};

// Written back in this order, then the pet box is reloaded.
constexpr GameStateFile kRestoredLists[] = {{"Flurry", "flurry.json", false},
                                            {"ZoneProgress", "Levels/zoneProgress.json", false},
                                            {"ZoneLock", "Levels/zoneLock.json", false},
                                            {"TeamLeader", "petleader.json", false},
                                            {"PetBox", "petbox.json", false},
                                            {"RequestSent", "requestsent.json", false}};

engine::JavaBridge* bridge() {
    return engine::JavaBridge::getInstance();
}

bool writableFileExists(const std::string& name) {
    return engine::FileUtils::getInstance()->isFileExist(GFFileUtils::getInstance()->getFSPath() + name);
}

// The singletons whose files the aggregate gathers exist (and have written their files) first.
void makeOwners() {
    PlayerInfo::getInstance();
    Settings::getInstance();
    PetLeader::Instance();
    LevelZoneContainer::Instance();
    Arena::Instance();
    PetBox::getInstance();
    PetDex::Instance();
    MonthlyStamp::Instance();
}

void addGathered(rapidjson::Document& state, const GameStateFile& row) {
    auto& a = state.GetAllocator();
    // Stays null when the file is missing or lacks the expected part. The member is added all the
    // same, so the aggregate has every key of the table, and restoreList turns such a null into an
    // empty list.
    rapidjson::Value value;
    if (writableFileExists(row.file)) {
        rapidjson::Document doc = GFFileUtils::getInstance()->loadSaveFile(row.file);
        if (row.wholeDocument) {
            if (doc.IsObject())
                value.CopyFrom(doc, a);
        } else if (const rapidjson::Value* entry = GFFileUtils::findEntry(doc)) {
            // A deep copy into the aggregate's allocator, since the loaded document is destroyed
            // at the end of this block.
            value.CopyFrom(*entry, a);
        }
    }
    state.AddMember(rapidjson::StringRef(row.key), value, a);
}

void logMissing(const char* key) {
    engine::log(
        "PH_RESTORE_JSON, Warning: %s can not be found in doc . If game state is old version, this is "
        "ordinary process",
        key);
}

// {"entry": [copies of the member's elements]}; a null member gives an empty list. True when the
// file was written.
bool restoreList(const rapidjson::Value& state, const GameStateFile& row) {
    // Missing and null differ. An aggregate without the key leaves the file as it is, while a null
    // empties it: if "requestsent.json" did not exist at the save, "RequestSent" is null and the
    // restore writes {"entry": []}.
    const auto it = state.FindMember(row.key);
    if (it == state.MemberEnd()) {
        logMissing(row.key);
        return false;
    }
    // A value of another type is refused before anything is written, so the local file keeps its
    // contents.
    if (!it->value.IsNull() && !it->value.IsArray()) {
        engine::log("ParseHelper::restoreJsonFromGameStateJson() WARN: %s is no list; %s is left alone",
                    row.key, row.file);
        return false;
    }
    rapidjson::Document doc(rapidjson::kObjectType);
    auto& a = doc.GetAllocator();
    rapidjson::Value entry(rapidjson::kArrayType);
    if (it->value.IsArray()) {
        for (const rapidjson::Value& element : it->value.GetArray())
            entry.PushBack(rapidjson::Value(element, a), a);
    }
    doc.AddMember("entry", entry, a);
    if (!GFFileUtils::getInstance()->writeJsonToFile(row.file, doc, true)) {
        engine::log("ParseHelper::restoreJsonFromGameStateJson() Error: %s not written", row.file);
        return false;
    }
    return true;
}

// A non-empty list whose elements are all maps.
const engine::ValueVector* listOfMaps(const engine::ValueMap& answer, const char* key) {
    const engine::Value& value = engine::lookup(answer, key);
    // A part that the answer does not hold is ordinary and passes without a warning; the warning
    // below is for one that is present but unusable.
    if (value.isNull())
        return nullptr;
    const engine::ValueVector* list = JsonRead::Reply::vectorAt(answer, key);
    bool usable = list != nullptr && !list->empty();
    // All or nothing: a single element that is no map rejects the list, and so does an empty one.
    // Callers may therefore take front() and read maps, and an empty answer does not reach the
    // singletons.
    if (usable) {
        for (const engine::Value& element : *list)
            usable = usable && element.getType() == engine::Value::Type::MAP;
    }
    if (!usable) {
        engine::log("ParseHelper::restoreProgress() WARN: %s is no list of records; it is skipped", key);
        return nullptr;
    }
    return list;
}

}  // namespace

// ---------------------------------------------------------------- login and friends

void ParseHelper::isFacebookConnected(const std::string& callbackName) {
    bridge()->send("isFacebookConnected",
                   engine::Value(engine::ValueMap{{"CallbackName", engine::Value(callbackName)}}));
}

void ParseHelper::loginFacebook() {
    engine::logLine("ParseHelper::loginFacebook() in");
    const engine::ValueVector permissions{engine::Value("public_profile"), engine::Value("user_friends"),
                                          engine::Value("email")};
    bridge()->send("loginFacebook",
                   engine::Value(engine::ValueMap{{"permission", engine::Value(permissions)}}));
}

void ParseHelper::logoutFacebook() {
    bridge()->send("logoutFacebook", engine::Value::Null);
}

void ParseHelper::loadOnlineData() {
    bridge()->send("loadPlayerData", engine::Value::Null);
}

void ParseHelper::getAppFriendsPlayerStatusForFriendPetLeader() {
    bridge()->send("getAppFriendsPlayerStatusForFriendPetLeader", engine::Value(engine::ValueMap{}));
}

void ParseHelper::sendFacebookConnectGift() {
    bridge()->send("sendFacebookConnectGift",
                   engine::Value(engine::ValueMap{
                       {"FacebookConnectGiftBean", engine::Value(kFacebookConnectGiftBeans)}}));
}

void ParseHelper::sendGiftToFriend(const std::vector<ItemOrPetDropInfo>& drops) {
    engine::ValueVector list;
    for (const ItemOrPetDropInfo& drop : drops) {
        // One record for each drop, so a friend who gave two drops is listed twice.
        list.emplace_back(
            engine::ValueMap{{"FromFriendID", engine::Value(drop.friendUserId)},
                             {"FromFriendPetID", engine::Value(static_cast<int>(drop.friendLeaderPetId))}});
    }
    // Without drops no message is sent at all.
    if (list.empty())
        return;
    bridge()->send("sendFriendGift",
                   engine::Value(engine::ValueMap{{"List", engine::Value(std::move(list))}}));
}

// ---------------------------------------------------------------- cloud save

engine::ValueMap ParseHelper::cloudSaveMap() {
    // The values come from the live singletons and not from their files. Player, Settings, Team,
    // TeamLeader and Arena are also the keys that restoreProgress reads, so a renamed key has to
    // change in both places.
    engine::ValueMap map;
    const FBInfo* fb = FBInfo::Instance();
    map["UserID"] = fb != nullptr ? fb->getUserIDValue() : engine::Value("");
    map["Player"] = engine::Value(PlayerInfo::getInstance()->getValueVector());
    map["Settings"] = engine::Value(Settings::getInstance()->getValueVector());
    map["Team"] = engine::Value(PetBox::getInstance()->getTeamValueVector());
    map["TeamLeader"] = engine::Value(PetLeader::Instance()->getValueVector());
    map["ScoreOnlyProgress"] = engine::Value(ScoreOnlyProgress::getUserValueVector());
    map["Arena"] = engine::Value(Arena::Instance()->getValueVector());
    map["NumberOfLandMarks"] = engine::Value(kNumberOfLandMarks);
    return map;
}

// The caller must hold _mutexSaveLoadParse. The aggregate is not part of the map, but it has been
// rewritten by the time the message goes out.
void ParseHelper::saveProgressLocked() {
    const engine::ValueMap map = cloudSaveMap();
    generateGameStateJson();
    bridge()->send("savePlayerData", engine::Value(map));
}

void ParseHelper::saveProgress() {
    std::lock_guard<std::mutex> lock(_mutexSaveLoadParse);
    saveProgressLocked();
}

void ParseHelper::saveArenaProgress() {
    // Held for the whole method, while saveProgress takes and frees the parse lock inside it.
    // Calling this with the parse lock held would lock that mutex twice.
    std::lock_guard<std::mutex> arenaLock(_mutexSaveLoadArena);
    saveProgress();
    const FBInfo* fb = FBInfo::Instance();
    const std::shared_ptr<Arena> arena = Arena::Instance();
    const TrackingManager* tracking = TrackingManager::getInstance();
    // A second message after "savePlayerData", with the season's figures as separate members.
    // Without Facebook data or tracking the members are still there, as empty strings or an empty
    // list.
    engine::ValueMap map;
    map["FBIDFromJson"] = engine::Value(fb != nullptr ? fb->getId() : std::string());
    map["FBName"] = engine::Value(fb != nullptr ? fb->getFirstName() : std::string());
    map["Flurry"] = engine::Value(tracking != nullptr ? tracking->getValueVector() : engine::ValueVector());
    map["Season"] = engine::Value(arena->season);
    map["Floor"] = engine::Value(arena->getFloor());
    map["Score"] = engine::Value(arena->getScore());
    map["TimeFrom"] = engine::Value(arena->timeFrom);
    map["TimeTo"] = engine::Value(arena->timeTo);
    map["Conquered"] = engine::Value(arena->conquered);
    map["BestSeason"] = engine::Value(arena->bestseason);
    map["BestSeasonRank"] = engine::Value(arena->bestseasonrank);
    bridge()->send("saveArenaProgress", engine::Value(map));
}

// The parts are independent: a list that is missing or unusable skips its own singleton and the
// others are still restored.
void ParseHelper::restoreProgress(const engine::Value& answer) {
    std::lock_guard<std::mutex> lock(_mutexSaveLoadParse);
    const engine::ValueMap* map = JsonRead::Reply::asMap(answer);
    if (map == nullptr) {
        engine::logLine("ParseHelper::restoreProgress() the answer is no map; nothing is restored");
        return;
    }
    if (const engine::ValueVector* player = listOfMaps(*map, "Player"))
        PlayerInfo::getInstance()->restoreFromValueVector(*player);
    std::vector<PetMember> misplaced;
    if (const engine::ValueVector* team = listOfMaps(*map, "Team"))
        misplaced = PetBox::getInstance()->restoreTeamFromValueVector(*team);
    if (const engine::ValueVector* settings = listOfMaps(*map, "Settings"))
        Settings::getInstance()->restoreFromValueVector(*settings);
    if (const engine::ValueVector* leader = listOfMaps(*map, "TeamLeader")) {
        const engine::ValueMap& record = leader->front().asValueMap();
        // front() is valid because listOfMaps refuses empty lists. A record without a pet is
        // skipped, so the present leader stays.
        if (JsonRead::Reply::mapAt(record, "PetMember") != nullptr)
            PetLeader::Instance()->restoreFromValueVector(*leader);
        else
            engine::logLine("ParseHelper::restoreProgress() WARN: TeamLeader holds no pet; it is skipped");
    }
    if (const engine::ValueVector* arena = listOfMaps(*map, "Arena"))
        Arena::Instance()->restoreFromValueVector(*arena);
    // Runs after the answer's lists, taking the JSON lock inside the parse lock. If there is no
    // aggregate yet, it is built from the state just restored; if there is one, its TeamLeader
    // list replaces the leader set above.
    restoreJsonFromGameStateJson();
    // After the box is rebuilt from the aggregate, so that no pet is lost.
    if (!misplaced.empty()) {
        PetBox* box = PetBox::getInstance();
        // The pets are moved out, so the list is spent afterwards; one save after the loop covers
        // them all.
        for (PetMember& pet : misplaced)
            box->addToPetBox(std::move(pet));
        box->savePetBox();
    }
}

// ---------------------------------------------------------------- aggregate

void ParseHelper::generateGameStateJson() {
    // The owners must come first: a file that does not exist yet would be gathered as null, and a
    // later restore would turn that into an empty list.
    makeOwners();
    rapidjson::Document state(rapidjson::kObjectType);
    auto& a = state.GetAllocator();
    const FBInfo* fb = FBInfo::Instance();
    state.AddMember("UserID", GFFileUtils::getJsonStringValue(fb != nullptr ? fb->getId() : std::string(), a),
                    a);
    for (const GameStateFile& row : kGathered) {
        addGathered(state, row);
        // Keeps this member directly behind TeamLeader in the file. It hangs on the key's text, so
        // renaming that row in the table would drop the member without an error.
        if (std::string(row.key) == "TeamLeader")
            state.AddMember("NumberOfLandMarks", kNumberOfLandMarks, a);
    }
    if (!GFFileUtils::getInstance()->writeJsonToFile(kGameStateFile, state, true))
        engine::log("ParseHelper::generateGameStateJson() Error: %s not written", kGameStateFile);
}

void ParseHelper::restoreJsonFromGameStateJson() {
    std::lock_guard<std::mutex> lock(_mutexSaveLoadJson);
    // With no aggregate there is nothing to split, so one is made from the present files and those
    // stay untouched.
    if (!writableFileExists(kGameStateFile)) {
        generateGameStateJson();
        return;
    }
    const rapidjson::Document state = GFFileUtils::getInstance()->loadJsonFromFile(kGameStateFile, true);
    // An aggregate that cannot be read as an object must not empty the local files, so the restore
    // stops before the first write.
    if (!state.IsObject()) {
        engine::log("ParseHelper::restoreJsonFromGameStateJson() WARN: %s is no object; nothing is restored",
                    kGameStateFile);
        return;
    }
    bool leaderWritten = false;
    bool zonesWritten = false;
    for (const GameStateFile& row : kRestoredLists) {
        // The write stands on its own line because inside the || expressions below it would be
        // skipped once a flag is true.
        const bool written = restoreList(state, row);
        const std::string key = row.key;
        leaderWritten = leaderWritten || (written && key == "TeamLeader");
        // Either zone file is enough to reload both, since the locks and the zones are refreshed
        // together below.
        zonesWritten = zonesWritten || (written && (key == "ZoneLock" || key == "ZoneProgress"));
    }
    PetBox::getInstance()->loadPetArr();
    // The leader and the zone locks live in memory too; a stale copy would be saved over the restored one.
    if (leaderWritten)
        PetLeader::Instance()->loadJson();
    if (zonesWritten) {
        // The locks in memory are dropped before the zones reload, so that the reload does not
        // work with the old ones.
        ZoneLockContainer::Instance()->resetFSZoneLocks();
        LevelZoneContainer::Instance()->reload();
    }

    // The dex is kept as a whole object, so restoreList cannot handle it. A null is treated
    // differently too: here it counts as no object and leaves the file alone, where a list would
    // be emptied.
    const auto dex = state.FindMember("PetDex");
    if (dex == state.MemberEnd()) {
        logMissing("PetDex");
    } else if (!dex->value.IsObject()) {
        engine::log("ParseHelper::restoreJsonFromGameStateJson() WARN: PetDex is no object; %s is left alone",
                    PetDex::kFile);
    } else {
        // The members are copied one by one into a new document with its own allocator, which
        // leaves the aggregate unchanged.
        rapidjson::Document doc(rapidjson::kObjectType);
        for (const auto& member : dex->value.GetObject())
            doc.AddMember(rapidjson::Value(member.name, doc.GetAllocator()),
                          rapidjson::Value(member.value, doc.GetAllocator()), doc.GetAllocator());
        if (!GFFileUtils::getInstance()->writeJsonToFile(PetDex::kFile, doc, true))
            engine::log("ParseHelper::restoreJsonFromGameStateJson() Error: %s not written", PetDex::kFile);
        PetDex::Instance()->loadJson();
    }
    // The result is not needed: the calendar is reloaded below whether or not the file was
    // written.
    restoreList(state, {"MonthlyStamp", "monthlystamp.json", false});
    // The calendar keeps its month in memory; without a reload the next stamp would write the old one back.
    MonthlyStamp::Instance()->loadJson();
}
