#pragma once
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/base/Value.h"
#include "engine/events/EventListener.h"
#include "social/ArenaSeasonData.h"
#include "utils/SemaphoreST.h"

namespace engine {
class Node;
}

// The arena downloads over the Java bridge: the latest season, the all-players rankings of the current
// and the previous season, the friends' ranking and the player's previous final rank, each ranking kept
// in its own file for the arena screens. Up to four replies may be in flight, in any order; they are
// routed by handler name and by "callerName".
class ArenaManager {
public:
    static constexpr const char* kSelectors = "ArenaManagerSelector";
    static constexpr const char* kSeasonStep = "downloadLastestArenaSeasonLevelsFinish";
    static constexpr const char* kCurrentGlobalStep = "downloadCurrentGlobalPlayerArenaFinish";
    static constexpr const char* kCurrentLocalStep = "downloadCurrentLocalPlayerArenaFinish";
    static constexpr const char* kBestRankStep = "downloadPreviousBestSeasonRankFinish";
    static constexpr const char* kPreviousGlobalStep = "downloadPreviousGlobalPlayerArenaFinish";
    static constexpr const char* kCurrentGlobalCaller = "downloadCurrentGlobalPlayerArena";
    static constexpr const char* kPreviousGlobalCaller = "downloadPreviousGlobalPlayerArena";
    static constexpr const char* kCurrentLocalCaller = "downloadCurrentLocalPlayerArena";
    static constexpr const char* kCurrentAllFile = "arenarankingdict.json";
    static constexpr const char* kCurrentFriendsFile = "localarenarankingdict.json";
    static constexpr const char* kPreviousAllFile = "previousarenarankingdict.json";

    // Created on first use, which registers the four replies; lives for the whole run.
    static ArenaManager* Instance();
    // The next Instance() starts without downloads; the old one's registrations go with it.
    static void resetInstance();
    ~ArenaManager();

    // The world map's start of a download cycle.
    void initByWorldMap() { downloadAndUpdate(); }
    std::shared_ptr<ArenaSeasonData> getCurrentSeason() const { return current_; }
    std::shared_ptr<ArenaSeasonData> getPreviousSeason() const { return previous_; }

    // Now is at or after the season's end (always before a season was downloaded in this run).
    bool needToDownloadCurrentArenaSeason() const;
    bool needToDownloadPreviousGlobalPlayerArena() const;
    static bool isArenaProgressKeyValid(const std::string& key);

    void downloadAndUpdate();
    void downloadLastestArenaSeasonLevels();
    void downloadAllPlayerArena();
    void downloadCurrentGlobalPlayerArena();
    void downloadCurrentLocalPlayerArena();
    void downloadPreviousGlobalPlayerArena();
    void downloadPreviousBestSeasonRank();

    void fetchLatestArenaLevelProcessed(engine::Node* target, const engine::Value& value);
    void getGlobalPlayerArenaWithSeasonProcessed(engine::Node* target, const engine::Value& value);
    void getPlayerArenaFriendOnlyWithSeasonProcessed(engine::Node* target, const engine::Value& value);
    void getPreviousBestSeasonRankProcessed(engine::Node* target, const engine::Value& value);

    // Rows without a status are dropped, the rest ranked from 1 with their status; written to the
    // target's all-players file and read back into its list.
    void saveAndRestoreGobalRanking(const engine::ValueVector& rows, const engine::ValueVector& statuses,
                                    std::shared_ptr<ArenaSeasonData>& target);

    // The running cycle: every awaited step arrived, and every step succeeded.
    bool isDownloadDone() const { return downloadDone_; }
    bool isDownloadAllSucceeded() const { return downloadAllSucceeded_; }
    bool isStepFinished(const std::string& step) const;

private:
    ArenaManager();
    void signal(const char* step);
    void waitFor(const char* step);
    void markFinished(const char* step) { finishedSteps_[step] = true; }
    void sendFriendsRequestWhenLoaded();

    std::shared_ptr<ArenaSeasonData> current_;
    std::shared_ptr<ArenaSeasonData> previous_;
    std::shared_ptr<SemaphoreST> barrier_;
    std::map<std::string, bool> finishedSteps_;
    bool downloadDone_ = false;
    bool downloadAllSucceeded_ = false;
    bool friendDownloadsWanted_ = false;
    // Season requests without an answer yet: a duplicate answer asks for nothing twice.
    int seasonRequestsOut_ = 0;
    engine::RefPtr<engine::CustomListener> friendsListener_;
    std::mutex previousRequestMutex_;
    std::mutex globalReplyMutex_;
    std::mutex friendsReplyMutex_;
    std::mutex bestRankReplyMutex_;
    std::mutex rankingSaveMutex_;
};
