/*
 * Keeps the players' saves in one table file plus a separate aggregate file per player. Nothing is
 * cached: a read loads the whole table afresh, and savePlayer and takeOnce load it, change one
 * player's entry and write the whole table back. An entry holds two independent parts, "save" and
 * "once", so neither writer disturbs the other's part. loadPlayer builds on lastUpload, while
 * restoreGameState hands back the file that savePlayer copied.
 */
#include "javaside/Cloud.h"

#include <cctype>
#include <filesystem>
#include <utility>

#include "data/JsonRead.h"
#include "engine/base/Log.h"
#include "javaside/StateFile.h"

namespace javaside {

namespace {

constexpr const char* kPlayersFile = "players.json";
const char* const kRestoredMembers[] = {"Player", "Team", "Settings", "TeamLeader", "Arena"};

}  // namespace

// The id becomes part of a file name in gameStatePath; as '/' and '.' are refused, it cannot point
// to another folder.
bool isPlainId(const std::string& id) {
    if (id.empty() || id.size() > 64)
        return false;
    for (char c : id) {
        // isalnum is undefined for negative values, which a plain char above 127 can be, hence the
        // cast.
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_')
            return false;
    }
    return true;
}

Cloud::Cloud(std::string folder) : folder_(std::move(folder)) {
    // An empty folder stays empty, so paths remain relative; a lone "/" would move them to the
    // root.
    if (!folder_.empty() && folder_.back() != '/')
        folder_ += '/';
}

engine::Value Cloud::players() const {
    engine::Value all = readStateFile(folder_ + kPlayersFile);
    if (all.getType() != engine::Value::Type::MAP)
        all = engine::Value(engine::ValueMap{});
    return all;
}

std::string Cloud::gameStatePath(const std::string& userId) const {
    return folder_ + "gamestate-" + userId + ".json";
}

bool Cloud::hasPlayer(const std::string& userId) const {
    // takeOnce can create an entry with flags only, so the "save" member, not the entry, tells a
    // player with a save.
    return mapOf(players().asValueMap(), userId).count("save") != 0;
}

std::vector<std::string> Cloud::playerIds() const {
    std::vector<std::string> ids;
    const engine::Value all = players();
    for (const auto& entry : all.asValueMap()) {
        if (entry.second.asValueMap().count("save") != 0)
            ids.push_back(entry.first);
    }
    return ids;
}

void Cloud::savePlayer(const std::string& userId, const engine::ValueMap& upload,
                       const std::string& gameStateFile) {
    if (!isPlainId(userId)) {
        engine::logLine("javaside: a save without a usable account is refused");
        return;
    }
    engine::Value all = players();
    engine::ValueMap& player = all.asValueMap()[userId].asValueMap();
    player["save"] = engine::Value(upload);
    std::error_code ec;
    // Without an aggregate file the earlier copy stays beside the new save; with the error code, a
    // failed check counts as no file instead of throwing.
    if (std::filesystem::exists(gameStateFile, ec))
        copyStateFile(gameStateFile, gameStatePath(userId));
    writeStateFile(folder_ + kPlayersFile, all);
}

engine::Value Cloud::lastUpload(const std::string& userId) const {
    const engine::Value all = players();
    const engine::ValueMap& player = mapOf(all.asValueMap(), userId);
    const auto save = player.find("save");
    return save != player.end() ? save->second : engine::Value();
}

engine::Value Cloud::loadPlayer(const std::string& userId) const {
    const engine::Value save = lastUpload(userId);
    if (save.getType() != engine::Value::Type::MAP)
        return engine::Value();
    engine::ValueMap restored;
    for (const char* member : kRestoredMembers) {
        const engine::Value& value = engine::lookup(save.asValueMap(), member);
        if (!value.isNull())
            restored[member] = value;
    }
    return engine::Value(std::move(restored));
}

bool Cloud::restoreGameState(const std::string& userId, const std::string& target) const {
    std::error_code ec;
    if (!isPlainId(userId) || !std::filesystem::exists(gameStatePath(userId), ec))
        return false;
    return copyStateFile(gameStatePath(userId), target);
}

bool Cloud::takeOnce(const std::string& userId, const std::string& flag) {
    if (!isPlainId(userId))
        return false;
    engine::Value all = players();
    // `flags` refers into `all`, so setting the flag below changes the table that is written.
    engine::ValueMap& flags = all.asValueMap()[userId].asValueMap()["once"].asValueMap();
    if (JsonRead::Reply::isTrue(flags, flag))
        return false;
    flags[flag] = engine::Value(true);
    writeStateFile(folder_ + kPlayersFile, all);
    return true;
}

}  // namespace javaside
