/*
 * Keeps the current and previous season's rankings up to date through requests over the Java
 * bridge. downloadAndUpdate clears the step flags and sets up a barrier, then checks the season
 * first, because the ranking requests carry Arena's season number. Requests register a wait for
 * their step; a successful reply marks the step finished, and the signal that follows lets the
 * barrier move on even after a failure. Ranking replies are joined with player statuses, numbered
 * again, written to a file and loaded into the lists in memory.
 */
#include "social/ArenaManager.h"

#include <new>
#include <unordered_map>

#include "Cheat.h"
#include "PlayerInfo.h"
#include "data/JsonRead.h"
#include "data/PetBox.h"
#include "data/PetLeader.h"
#include "engine/base/Log.h"
#include "engine/bridge/JavaBridge.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "social/FBInfo.h"
#include "social/FriendDataContainer.h"
#include "utils/GFFileUtils.h"
#include "utils/GFJson.h"
#include "utils/QMtm.h"

namespace {

engine::JavaBridge* bridge() {
    return engine::JavaBridge::getInstance();
}

// {"entry": rows}, encrypted.
void writeRows(const char* file, const engine::ValueVector& rows) {
    // The rows are built with the document's own allocator, since the document takes them over and
    // frees them with itself. A failed write is only logged; callers still load the same rows into
    // memory.
    rapidjson::Document doc(rapidjson::kObjectType);
    auto& a = doc.GetAllocator();
    doc.AddMember("entry", GFJson::value2jsonValue(engine::Value(rows), a), a);
    if (!GFFileUtils::getInstance()->writeJsonToFile(file, doc, true))
        engine::log("ArenaManager: %s not written", file);
}

// Copies just the three keys listed and leaves out any that are missing, so other status fields
// from the server never reach the ranking file.
engine::ValueMap rankingStatus(const engine::ValueMap& status) {
    engine::ValueMap copy;
    for (const char* key : {"TeamLeader", "Team", "Player"}) {
        const engine::Value& v = engine::lookup(status, key);
        if (!v.isNull())
            copy[key] = v;
    }
    return copy;
}

// Null until the first Instance call and again after resetInstance, which deletes the object; a
// pointer obtained earlier must not be used after that.
ArenaManager* gInstance = nullptr;
}  // namespace

ArenaManager* ArenaManager::Instance() {
    if (gInstance == nullptr)
        gInstance = new (std::nothrow) ArenaManager();
    return gInstance;
}

void ArenaManager::resetInstance() {
    delete gInstance;
    gInstance = nullptr;
}

ArenaManager::ArenaManager() {
    // The current season's data shares the Arena and ArenaSeason singletons rather than copying
    // them.
    current_ = std::make_shared<ArenaSeasonData>();
    current_->allPlayers = ArenaRankingList::Create(kCurrentAllFile);
    current_->friends = ArenaRankingList::Create(kCurrentFriendsFile);
    current_->arena = Arena::Instance();
    current_->season = ArenaSeason::Instance();
    // Only the list of all players is set for the previous season; this constructor gives it no
    // friends list, arena or season.
    previous_ = std::make_shared<ArenaSeasonData>();
    previous_->allPlayers = ArenaRankingList::Create(kPreviousAllFile);

    engine::JavaBridge* b = bridge();
    // Each reply name is the request's name with "Processed" added, so the two strings have to
    // change together. The handlers capture this and are registered under one group, which the
    // destructor removes in a single call.
    b->addReplyHandler(
        kSelectors, "fetchLatestArenaLevelProcessed",
        [this](engine::Node* t, const engine::Value& v) { fetchLatestArenaLevelProcessed(t, v); });
    b->addReplyHandler(
        kSelectors, "getGlobalPlayerArenaWithSeasonProcessed",
        [this](engine::Node* t, const engine::Value& v) { getGlobalPlayerArenaWithSeasonProcessed(t, v); });
    b->addReplyHandler(kSelectors, "getPlayerArenaFriendOnlyWithSeasonProcessed",
                       [this](engine::Node* t, const engine::Value& v) {
                           getPlayerArenaFriendOnlyWithSeasonProcessed(t, v);
                       });
    b->addReplyHandler(
        kSelectors, "getPreviousBestSeasonRankProcessed",
        [this](engine::Node* t, const engine::Value& v) { getPreviousBestSeasonRankProcessed(t, v); });
}

ArenaManager::~ArenaManager() {
    // A request may still be waiting for the friends to load; its listener captures this and has
    // to go as well.
    if (friendsListener_)
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(friendsListener_.get());
    bridge()->removeGroup(kSelectors);
}

// ---------------------------------------------------------------- queries

bool ArenaManager::needToDownloadCurrentArenaSeason() const {
    // The end time itself already counts as over: with timeTo 1000, a clock at 1000 asks for a new
    // season and one at 999 does not.
    return getNowTimeStampDouble() >= ArenaSeason::Instance()->timeTo;
}

bool ArenaManager::needToDownloadPreviousGlobalPlayerArena() const {
    // Below season 1 there is no earlier season to ask for. Otherwise the first row speaks for the
    // whole list, which is saved and replaced as a unit: in season 5 a first row from season 4 is
    // current, while one from season 3 or an empty list calls for a download.
    const int season = Arena::Instance()->season;
    if (season < 1)
        return false;
    const auto& rows = *previous_->allPlayers->getRows();
    return rows.empty() || rows.front()->Season != season - 1;
}

bool ArenaManager::isArenaProgressKeyValid(const std::string& key) {
    // The comparison is exact, capitals included; note that two of the keys spell "FBID" and
    // "FBId" differently.
    static const char* const kKeys[] = {"FBIDFromJson", "FBIdFromParse",  "FBName",   "Flurry", "Season",
                                        "Floor",        "Score",          "TimeFrom", "TimeTo", "Conquered",
                                        "BestSeason",   "BestSeasonRank", "Rank"};
    for (const char* k : kKeys) {
        if (key == k)
            return true;
    }
    return false;
}

// Uses find rather than the index operator, which would insert unknown steps. A step that was
// never recorded counts as unfinished.
bool ArenaManager::isStepFinished(const std::string& step) const {
    const auto it = finishedSteps_.find(step);
    return it != finishedSteps_.end() && it->second;
}

void ArenaManager::signal(const char* step) {
    // There is no barrier before the first cycle or when creating one failed; replies are then
    // still processed, just without a signal.
    if (barrier_)
        barrier_->Signal(step);
}

void ArenaManager::waitFor(const char* step) {
    // Counterpart of signal: a request registers its step here before it is sent, so even an
    // immediate reply finds the wait in place.
    if (barrier_)
        barrier_->Wait(step, 1);
}

// ---------------------------------------------------------------- the cycle

void ArenaManager::downloadAndUpdate() {
    downloadDone_ = false;
    downloadAllSucceeded_ = false;
    barrier_ = SemaphoreST::Create(false);
    if (barrier_) {
        // Being done and having succeeded are separate results. A failed reply signals its step
        // without marking it, so the cycle can end with downloadDone_ true and
        // downloadAllSucceeded_ false.
        barrier_->callback = [this] {
            downloadDone_ = true;
            bool all = true;
            for (const auto& step : finishedSteps_)
                all = all && step.second;
            downloadAllSucceeded_ = all;
        };
    }
    // The flags are reset before any work starts, because the call at the end can mark the season
    // step finished straight away.
    finishedSteps_[kSeasonStep] = false;
    finishedSteps_[kCurrentGlobalStep] = false;
    finishedSteps_[kPreviousGlobalStep] = false;
    // The connection state is read once and kept, since the rankings may be requested only later,
    // from the season reply. Without a connection both friend steps count as finished from the
    // start.
    friendDownloadsWanted_ = FBInfo::getIsFBConnect();
    finishedSteps_[kCurrentLocalStep] = !friendDownloadsWanted_;
    finishedSteps_[kBestRankStep] = !friendDownloadsWanted_;
    downloadLastestArenaSeasonLevels();
}

void ArenaManager::downloadLastestArenaSeasonLevels() {
    // The cheat switch forces a request even while the stored season is still running.
    if (needToDownloadCurrentArenaSeason() || Cheat::Instance()->switches().arenaSeasonDownload) {
        waitFor(kSeasonStep);
        // Counted before sending, so that a reply can be matched to an open request and an unasked
        // one turned away.
        ++seasonRequestsOut_;
        bridge()->send("fetchLatestArenaLevel", engine::Value::Null);
        return;
    }
    // A running season needs no request and no wait, so the rankings follow at once.
    markFinished(kSeasonStep);
    downloadAllPlayerArena();
}

void ArenaManager::downloadAllPlayerArena() {
    downloadCurrentGlobalPlayerArena();
    if (friendDownloadsWanted_) {
        // The wait is registered here and not in downloadCurrentLocalPlayerArena, because that
        // call may be put off until the friends have loaded. Without it the barrier would not know
        // about the postponed request.
        waitFor(kCurrentLocalStep);
        if (FriendDataContainer::IsLoaded())
            downloadCurrentLocalPlayerArena();
        else
            sendFriendsRequestWhenLoaded();
        // When Arena needs no update the step is marked finished without a request or a wait.
        if (Arena::Instance()->isNeedUpdateBestSeason())
            downloadPreviousBestSeasonRank();
        else
            markFinished(kBestRankStep);
    }
    if (needToDownloadPreviousGlobalPlayerArena())
        downloadPreviousGlobalPlayerArena();
}

void ArenaManager::sendFriendsRequestWhenLoaded() {
    // One pending listener is enough: it builds the id list and reads the season only when it
    // fires.
    if (friendsListener_)
        return;
    friendsListener_ = engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        FriendDataContainer::kLoadedEvent,
        [this](engine::CustomEvent*) {
            // The local reference keeps the listener, and with it this running lambda and its
            // captured this, alive after the member is cleared and the listener removed. Clearing
            // the member first also lets a later cycle register a new one.
            const engine::RefPtr<engine::CustomListener> self = friendsListener_;
            friendsListener_ = nullptr;
            if (self)
                engine::Director::getInstance()->getEventDispatcher()->removeEventListener(self.get());
            downloadCurrentLocalPlayerArena();
        },
        1);
}

void ArenaManager::downloadCurrentGlobalPlayerArena() {
    waitFor(kCurrentGlobalStep);
    // callerName comes back in the reply. The current and the previous season use the same request
    // and handler, and this name is what tells them apart.
    bridge()->send("getGlobalPlayerArenaWithSeason",
                   engine::Value(engine::ValueMap{{"season", engine::Value(Arena::Instance()->season)},
                                                  {"callerName", engine::Value(kCurrentGlobalCaller)}}));
}

// Asks for the friends plus the player, whose own id goes last: friends a and b give a, b, own id.
// Without a friend container the list holds just the player's entry.
void ArenaManager::downloadCurrentLocalPlayerArena() {
    engine::ValueVector ids;
    if (FriendDataContainer* friends = FriendDataContainer::Instance()) {
        const std::shared_ptr<std::vector<std::string>> friendIds = friends->getFriendIdList();
        for (const std::string& id : *friendIds)
            ids.emplace_back(id);
    }
    ids.emplace_back(FBInfo::Instance() != nullptr ? FBInfo::Instance()->getId() : std::string());
    bridge()->send("getPlayerArenaFriendOnlyWithSeason",
                   engine::Value(engine::ValueMap{{"season", engine::Value(Arena::Instance()->season)},
                                                  {"FriendAndSelfIdList", engine::Value(std::move(ids))},
                                                  {"callerName", engine::Value(kCurrentLocalCaller)}}));
}

void ArenaManager::downloadPreviousGlobalPlayerArena() {
    // downloadAllPlayerArena gets here only with a season of at least 1, so the season requested
    // is never below 0.
    std::lock_guard<std::mutex> lock(previousRequestMutex_);
    waitFor(kPreviousGlobalStep);
    bridge()->send("getGlobalPlayerArenaWithSeason",
                   engine::Value(engine::ValueMap{{"season", engine::Value(Arena::Instance()->season - 1)},
                                                  {"callerName", engine::Value(kPreviousGlobalCaller)}}));
}

void ArenaManager::downloadPreviousBestSeasonRank() {
    waitFor(kBestRankStep);
    bridge()->send("getPreviousBestSeasonRank", engine::Value::Null);
}

// ---------------------------------------------------------------- replies

void ArenaManager::fetchLatestArenaLevelProcessed(engine::Node*, const engine::Value& value) {
    const engine::ValueMap* answer = JsonRead::Reply::asMap(value);
    if (answer == nullptr)
        return;
    // With no open request the reply is dropped before it can replace the season or signal a step.
    // Each accepted reply uses up one request.
    if (seasonRequestsOut_ == 0) {
        engine::logLine(
            "ArenaManager::fetchLatestArenaLevelProcessed() no season request is waiting; ignored");
        return;
    }
    --seasonRequestsOut_;
    const engine::ValueMap* level = JsonRead::Reply::mapAt(*answer, "ArenaLevel");
    if (JsonRead::Reply::isTrue(*answer, "success") && level != nullptr && !level->empty()) {
        const engine::ValueMap* desc = JsonRead::Reply::mapAt(*level, "levelDesc");
        // The numbers are checked before ArenaSeason or Arena takes anything over, so a refused
        // answer leaves both as they were.
        if (!ArenaSeason::numbersInRange(*level)) {
            engine::logLine(
                "ArenaManager::fetchLatestArenaLevelProcessed() season numbers out of range; refused");
        } else if (desc != nullptr && ArenaSeason::Instance()->restoreFromValueMap(*desc)) {
            // A player at season 0 (the shipped file) joins the season too.
            const std::shared_ptr<Arena> arena = Arena::Instance();
            // Must follow the restore above, since it compares against the new season number.
            // Progress is reset only when the number differs; a reply for the same season keeps
            // it.
            if (arena->season != ArenaSeason::Instance()->season)
                arena->resetByArenaSeason(*level);
            // The season received may itself be over already. Then the step stays unfinished and
            // no rankings are requested for it.
            if (!needToDownloadCurrentArenaSeason()) {
                markFinished(kSeasonStep);
                downloadAllPlayerArena();
            }
        }
    }
    // Signalled last on purpose: the ranking requests above have registered their waits by now, so
    // the barrier does not run out of open steps between the season and the rankings.
    signal(kSeasonStep);
}

void ArenaManager::getGlobalPlayerArenaWithSeasonProcessed(engine::Node*, const engine::Value& value) {
    std::lock_guard<std::mutex> lock(globalReplyMutex_);
    const engine::ValueMap* answer = JsonRead::Reply::asMap(value);
    if (answer == nullptr)
        return;
    const std::string caller = JsonRead::Reply::stringOr(*answer, "callerName");
    const bool previous = caller == kPreviousGlobalCaller;
    // An unknown name belongs to neither step, so nothing is stored and nothing is signalled.
    if (!previous && caller != kCurrentGlobalCaller) {
        engine::logLine("ArenaManager::getGlobalPlayerArenaWithSeasonProcessed() an unknown caller; ignored");
        return;
    }
    if (JsonRead::Reply::isTrue(*answer, "success")) {
        const engine::ValueVector* rows = JsonRead::Reply::vectorAt(*answer, "PlayerArenaList");
        const engine::ValueVector* statuses = JsonRead::Reply::vectorAt(*answer, "PlayerStatusList");
        std::shared_ptr<ArenaSeasonData>& target = previous ? previous_ : current_;
        // A successful answer without a player list is treated as an empty ranking and replaces
        // the stored rows.
        saveAndRestoreGobalRanking(rows ? *rows : engine::ValueVector(),
                                   statuses ? *statuses : engine::ValueVector(), target);
        // Marked before the signal, because the barrier's callback reads the flags to decide
        // whether the cycle succeeded.
        markFinished(previous ? kPreviousGlobalStep : kCurrentGlobalStep);
    }
    signal(previous ? kPreviousGlobalStep : kCurrentGlobalStep);
}

void ArenaManager::saveAndRestoreGobalRanking(const engine::ValueVector& rows,
                                              const engine::ValueVector& statuses,
                                              std::shared_ptr<ArenaSeasonData>& target) {
    // Taken while the reply handler already holds globalReplyMutex_. It has to be a different
    // mutex, since a std::mutex cannot be locked twice by the same thread.
    std::lock_guard<std::mutex> lock(rankingSaveMutex_);
    if (!target || !target->allPlayers)
        return;
    // Maps user ids to entries inside statuses, without copying, so statuses must outlive this
    // map. Empty ids are left out, and for a duplicate id emplace keeps the first status.
    std::unordered_map<std::string, const engine::ValueMap*> byId;
    for (const engine::Value& status : statuses) {
        const engine::ValueMap* map = JsonRead::Reply::asMap(status);
        const std::string id = map != nullptr ? JsonRead::Reply::stringOr(*map, "UserID") : std::string();
        if (!id.empty())
            byId.emplace(id, map);
    }
    engine::ValueVector ranked;
    // Ranks follow the order of the reply and are given only to rows that are kept. If A, B and C
    // arrive and B has no status, A gets 1 and C gets 2.
    int rank = 1;
    for (const engine::Value& row : rows) {
        const engine::ValueMap* map = JsonRead::Reply::asMap(row);
        if (map == nullptr)
            continue;
        const auto status = byId.find(JsonRead::Reply::stringOr(*map, "FBIdFromParse"));
        if (status == byId.end())
            continue;
        engine::ValueMap kept = *map;
        kept["PlayerStatus"] = engine::Value(rankingStatus(*status->second));
        kept["Rank"] = engine::Value(rank++);
        ranked.emplace_back(std::move(kept));
    }
    // The same filtered rows go to the file and to the list in memory, so both hold the same
    // ranks.
    writeRows(target->allPlayers->getFileName()->c_str(), ranked);
    target->allPlayers->restoreFromValueVector(ranked);
}

void ArenaManager::getPlayerArenaFriendOnlyWithSeasonProcessed(engine::Node*, const engine::Value& value) {
    std::lock_guard<std::mutex> lock(friendsReplyMutex_);
    const engine::ValueMap* answer = JsonRead::Reply::asMap(value);
    if (answer == nullptr)
        return;
    if (JsonRead::Reply::isTrue(*answer, "success") &&
        JsonRead::Reply::stringOr(*answer, "callerName") == kCurrentLocalCaller) {
        // Empty without a login. The test for the player's own row below rejects an empty id, so a
        // row lacking an id is not mistaken for the player.
        const std::string me = FBInfo::Instance() != nullptr ? FBInfo::Instance()->getId() : std::string();
        FriendDataContainer* friends = FriendDataContainer::Instance();
        engine::ValueVector ranked;
        int rank = 1;
        if (const engine::ValueVector* rows = JsonRead::Reply::vectorAt(*answer, "PlayerArenaList")) {
            for (const engine::Value& row : *rows) {
                const engine::ValueMap* map = JsonRead::Reply::asMap(row);
                if (map == nullptr)
                    continue;
                const std::string id = JsonRead::Reply::stringOr(*map, "FBIdFromParse");
                engine::ValueMap status;
                if (!me.empty() && id == me) {
                    // The player's own status comes from the local game data and a friend's from
                    // the friend container, not from the reply. Rows that match neither are
                    // dropped, and the ranks close up behind them.
                    status["TeamLeader"] = engine::Value(PetLeader::Instance()->getValueVector());
                    status["Team"] = engine::Value(PetBox::getInstance()->getTeamValueVector());
                    status["Player"] = engine::Value(PlayerInfo::getInstance()->getValueVector());
                } else if (const std::shared_ptr<FriendData> friendData =
                               friends != nullptr && !id.empty() ? friends->getFriendDataById(id) : nullptr) {
                    status = friendData->getPlayerStatus()->getRankingValueMap();
                } else {
                    continue;
                }
                engine::ValueMap kept = *map;
                kept["Rank"] = engine::Value(rank++);
                kept["PlayerStatus"] = engine::Value(std::move(status));
                ranked.emplace_back(std::move(kept));
            }
        }
        writeRows(kCurrentFriendsFile, ranked);
        current_->friends->restoreFromValueVector(ranked);
        markFinished(kCurrentLocalStep);
    }
    // Reached after a failed answer too, so the barrier is not left waiting; only the finished
    // flag tells the two outcomes apart.
    signal(kCurrentLocalStep);
}

void ArenaManager::getPreviousBestSeasonRankProcessed(engine::Node*, const engine::Value& value) {
    std::lock_guard<std::mutex> lock(bestRankReplyMutex_);
    const engine::ValueMap* answer = JsonRead::Reply::asMap(value);
    if (answer == nullptr)
        return;
    if (JsonRead::Reply::isTrue(*answer, "success")) {
        const std::shared_ptr<Arena> arena = Arena::Instance();
        // Set before either branch below, so that the explicit save includes it. A successful
        // answer without a best season still records that this season has been asked about.
        arena->lastUpdatedSeason = arena->season;
        const engine::ValueMap* best = JsonRead::Reply::mapAt(*answer, "BestSeason");
        if (best != nullptr)
            arena->tryUpdateBestSeason(JsonRead::Reply::intOr(*best, "BestSeasonRank"),
                                       JsonRead::Reply::intOr(*best, "Season"));
        else
            arena->saveJson();
        markFinished(kBestRankStep);
    }
    signal(kBestRankStep);
}
