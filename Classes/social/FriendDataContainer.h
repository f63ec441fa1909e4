#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Value.h"
#include "social/FriendData.h"

// The player's friends (Facebook friends who also play), as the cloud last sent them to the world map:
// the answer is kept in "parsefriends.json" (the snapshots) and "friendsdict.json" (the first names),
// and read back into one record per user id, in ascending order of the ids.
class FriendDataContainer {
public:
    using Container = std::map<std::string, std::shared_ptr<FriendData>>;

    static constexpr const char* kStatusFile = "parsefriends.json";
    static constexpr const char* kNamesFile = "friendsdict.json";
    static constexpr const char* kLoadedEvent = "FRIEND_DATA_CONTAINER_IS_LOADED";
    // The game's own sender ids: never in the map, but counted as friends.
    static constexpr const char* kGameSenderId = "Glimmerfin";
    static constexpr const char* kGamePersonaId = "Dev Fennimore";

    // Created on first use, which loads the files; lives for the whole run.
    static FriendDataContainer* Instance();
    // Tests: the next Instance() starts again from the files, not loaded.
    static void resetInstance();
    static bool IsLoaded() { return _IsLoaded; }

    // The world map's friends answer: "PlayerStatusArray" (a vector) and "PlayerFriendsDict" (a map)
    // are each written to their file when present and of that kind, then the friends are reloaded.
    void restoreFromValueMap(const engine::ValueMap& answer);
    // Only with both files present: fills the map (the first snapshot of an id wins; a snapshot
    // without a user id is skipped), sets the loaded flag and posts kLoadedEvent with the container as
    // user data. Otherwise the map is emptied.
    void loadJson();

    // Loads first when the map is empty.
    std::shared_ptr<Container> getContainer();
    std::shared_ptr<FriendData> getFriendDataById(const std::string& id) const;
    // A friend's id, or one of the game's two sender ids.
    bool isHaveUserID(const std::string& id) const;
    // A friend's id only.
    bool isFriend(const std::string& id) const;
    std::shared_ptr<std::vector<std::string>> getFriendIdList() const;

private:
    FriendDataContainer();

    std::shared_ptr<Container> container_ = std::make_shared<Container>();
    static inline bool _IsLoaded = false;
};
