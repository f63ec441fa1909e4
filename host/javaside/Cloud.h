#pragma once
#include <string>
#include <vector>

#include "engine/base/Value.h"

// The cloud backend's player table, in a folder of its own that several phones (writable folders)
// may share: per player the last uploaded save, the aggregate file the game left beside it, and the
// once-per-account flags.
namespace javaside {

class Cloud {
public:
    explicit Cloud(std::string folder);
    // Ends in "/".
    const std::string& folder() const { return folder_; }

    bool hasPlayer(const std::string& userId) const;
    // Every player with a save, in id order.
    std::vector<std::string> playerIds() const;
    // The "savePlayerData" members, and a copy of the aggregate file when it exists.
    void savePlayer(const std::string& userId, const engine::ValueMap& upload,
                    const std::string& gameStateFile);
    // The "afterOnlineDataLoaded" value: the members "Player", "Team", "Settings", "TeamLeader" and
    // "Arena" of the last save; NONE when the player has none.
    engine::Value loadPlayer(const std::string& userId) const;
    // The player's last upload as stored (NONE when none): the sample friends read it.
    engine::Value lastUpload(const std::string& userId) const;
    // Copies the player's aggregate file to `target`; false when the cloud holds none.
    bool restoreGameState(const std::string& userId, const std::string& target) const;
    // True the first time for the player and flag, false ever after.
    bool takeOnce(const std::string& userId, const std::string& flag);

private:
    engine::Value players() const;
    std::string gameStatePath(const std::string& userId) const;

    std::string folder_;
};

// A user id as a file name may carry it: letters, digits, "-" and "_", 1 to 64 of them.
bool isPlainId(const std::string& id);

}  // namespace javaside
