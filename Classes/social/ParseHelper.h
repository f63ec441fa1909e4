#pragma once
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Value.h"

struct ItemOrPetDropInfo;

// The login and cloud calls over the Java bridge, and the cloud save and restore of the player's
// whole local state. The three locks are always taken in the order arena upload, cloud save, local
// JSON files; the Java side never answers inside a send, so none is held across a reply.
class ParseHelper {
public:
    static constexpr const char* kGameStateFile = "gamestate.json";
    static constexpr int kNumberOfLandMarks = 8;
    static constexpr int kFacebookConnectGiftBeans = 200;

    // "isFacebookConnected" with {"CallbackName": the reply name}.
    static void isFacebookConnected(const std::string& callbackName);
    // "loginFacebook" with the three permissions; the reply is "fbLoginCallback".
    static void loginFacebook();
    static void logoutFacebook();
    // "loadPlayerData"; the reply is "afterOnlineDataLoaded".
    static void loadOnlineData();
    static void getAppFriendsPlayerStatusForFriendPetLeader();
    static void sendFacebookConnectGift();
    // "sendFriendGift" with one entry per drop; nothing for an empty list.
    static void sendGiftToFriend(const std::vector<ItemOrPetDropInfo>& drops);

    // The cloud save: "gamestate.json" regenerated, then "savePlayerData".
    static void saveProgress();
    // The arena upload: the full cloud save first, then "saveArenaProgress".
    static void saveArenaProgress();
    // The cloud restore of "loadPlayerData"'s answer: each member ("Player", "Team", "Settings",
    // "TeamLeader", "Arena") only when it is a non-empty list of the right shape; then the local files
    // from "gamestate.json". An answer that is no map restores nothing.
    static void restoreProgress(const engine::Value& answer);

    // Gathers the local save files into "gamestate.json".
    static void generateGameStateJson();
    // Splits "gamestate.json" back into the local files (written fresh when it is missing). A member
    // of the wrong kind leaves its file alone; a null one becomes an empty list. The singletons that
    // keep a rewritten file in memory (pet box, leader, zones and their locks, collection, calendar)
    // read it again.
    static void restoreJsonFromGameStateJson();

    static std::mutex _mutexSaveLoadParse;
    static std::mutex _mutexSaveLoadArena;
    static std::mutex _mutexSaveLoadJson;

private:
    static engine::ValueMap cloudSaveMap();
    static void saveProgressLocked();
};
