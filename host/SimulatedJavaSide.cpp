/*
 * Plays the Java half of the app for a desktop run: it takes the JSON messages the game sends over
 * the bridge and answers them from small state files. onMessage parses a message and hands it to
 * answer, which does the work at once and returns the answers; enqueue puts them in a queue, and
 * pump, run by the director, delivers them in a later frame. When a chaos object is set, enqueue
 * lets it drop, delay, repeat, reorder or alter an answer on the way. Messages that do not depend
 * on the mode are handled first, the others by answerOffline or answerOnline, and the online side
 * falls back on the offline answers for much of what needs a login. Account, cloud, mail, seasons
 * and store are shared by all of these, so what one message changes the next one sees.
 */
#include "SimulatedJavaSide.h"

#include <algorithm>
#include <utility>

#include "data/JsonRead.h"
#include "engine/base/Clock.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/bridge/JavaBridge.h"
#include "engine/director/Director.h"
#include "engine/platform/FileUtils.h"
#include "javaside/Account.h"
#include "javaside/ActivityLog.h"
#include "javaside/Chaos.h"
#include "javaside/Cloud.h"
#include "javaside/Mail.h"
#include "javaside/MonthTables.h"
#include "javaside/SampleFriends.h"
#include "javaside/Seasons.h"
#include "javaside/StateFile.h"
#include "javaside/Store.h"
#include "social/FriendDataContainer.h"
#include "social/ParseHelper.h"

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;
using javaside::listOf;
using javaside::mapOf;

namespace {

// The bean amounts that go into the "amount" member of mails: the gift for connecting, the welcome
// gift, the beans for the player's lent pet, and the thanks sent to a friend who lent one.
constexpr int kConnectGiftBeans = 200;
constexpr int kWelcomeGiftBeans = 100;
constexpr int kLentPetBeans = 50;
constexpr int kThanksBeans = 10;
// The area named in the key request that seedMail puts in the player's inbox.
constexpr const char* kStuckZone = "red4.json";

using Answer = SimulatedJavaSide::Answer;

// An answer without a prepare step: pump delivers it without doing anything first.
Answer reply(std::string name, ValueMap value) {
    return Answer{std::move(name), Value(std::move(value)), nullptr};
}

// An answer named by a parameter (and a suffix); none, logged, when the game passed no name.
std::vector<Answer> namedBy(const ValueMap& params, const char* key, const std::string& suffix,
                            ValueMap value) {
    // The game chooses the name of the answer itself. With "CallbackName" set to "shared" and the
    // suffix "DidCancel", the answer is called "sharedDidCancel"; with an empty suffix it is just
    // "shared".
    const std::string name = JsonRead::Reply::stringOr(params, key);
    if (name.empty()) {
        engine::log("SimulatedJavaSide: no \"%s\" to name the answer after; nothing is answered", key);
        return {};
    }
    return {reply(name + suffix, std::move(value))};
}

ValueMap failure() {
    return ValueMap{{"success", Value(false)}};
}

// The game may number its mail requests; the answer carries the number back.
ValueMap answering(const ValueMap& params, ValueMap value) {
    // Only a string is carried back. With a missing RequestId, or one of another type, the value
    // goes out without that member.
    const Value& id = engine::lookup(params, "RequestId");
    if (id.getType() == Value::Type::STRING)
        value["RequestId"] = id;
    return value;
}

// Keeps the order and any duplicates, and leaves out empty strings and entries of other types, so
// callers can use each id without checking it.
std::vector<std::string> stringsOf(const ValueVector& list) {
    std::vector<std::string> out;
    for (const Value& v : list) {
        if (v.getType() == Value::Type::STRING && !v.asString().empty())
            out.push_back(v.asString());
    }
    return out;
}

std::string fullName(const javaside::SampleFriend& f) {
    return f.firstName + " " + f.lastName;
}

}  // namespace

// The order of construction matters: cloudFolder() needs the closing slash on options_.folder, the
// mail and the seasons take their paths from cloud_, and the seasons also keep a reference to it.
SimulatedJavaSide::SimulatedJavaSide(Options options, Report report, Report notice)
    : options_(std::move(options)), report_(std::move(report)), notice_(std::move(notice)) {
    // The paths below are plain concatenations: "state" must become "state/" to give
    // "state/facebook.json" and not "statefacebook.json". An empty folder stays empty, which
    // leaves the paths relative to the working directory.
    if (!options_.folder.empty() && options_.folder.back() != '/')
        options_.folder += '/';
    account_ = std::make_unique<javaside::Account>(options_.folder + "facebook.json");
    cloud_ = std::make_unique<javaside::Cloud>(cloudFolder());
    mail_ = std::make_unique<javaside::Mail>(cloud_->folder() + "mail.json");
    seasons_ = std::make_unique<javaside::Seasons>(cloud_->folder() + "arena.json", *cloud_);
    store_ = std::make_unique<javaside::Store>(options_.folder + "store.json", options_.storeDeclines);
    activity_ = std::make_unique<javaside::ActivityLog>(options_.folder + "activity.log");
    // Registered last, when every part a message may need has been made.
    engine::JavaBridge::getInstance()->setJavaSide(this);
    pumpId_ = engine::Director::getInstance()->addPump([this] { pump(); });
}

// Both registrations point at this object and must go before it does. The director may already be
// gone, so it is asked for only if it exists. The bridge is cleared only while it still points
// here, so that a Java side installed later keeps its place.
SimulatedJavaSide::~SimulatedJavaSide() {
    if (engine::Director* d = engine::Director::getInstanceIfExists())
        d->removePump(pumpId_);
    engine::JavaBridge* bridge = engine::JavaBridge::getInstance();
    if (bridge->getJavaSide() == this)
        bridge->setJavaSide(nullptr);
}

// Without a folder of its own the cloud sits below the state folder: "state/" gives
// "state/cloud/". The constructor has to put the slash on options_.folder before this is called.
std::string SimulatedJavaSide::cloudFolder() const {
    std::string folder = options_.cloudFolder.empty() ? options_.folder + "cloud/" : options_.cloudFolder;
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

// Unix seconds, used for the times in mail, purchases, seasons and the activity log. The delays in
// the queue do not use this; they count in the director's virtual time.
double SimulatedJavaSide::now() const {
    return engine::Clock::get().nowUnixSeconds();
}

void SimulatedJavaSide::logIn() {
    account_->logIn();
}

// The offline option wins over a login kept by the account, so a player who logged in during an
// earlier run counts as logged out in an offline one.
bool SimulatedJavaSide::isLoggedIn() const {
    return !options_.offline && account_->isLoggedIn();
}

void SimulatedJavaSide::recordActivity(const std::string& kind, const std::string& text) {
    activity_->add(now(), kind, text);
}

engine::ValueVector SimulatedJavaSide::mailTo(const std::string& userId) const {
    return mail_->inbox(userId);
}

// Puts a mail in the inbox of whoever is logged in. Without a login nothing is posted and the
// result is false. A sender who is no sample friend appears under the bare id instead of a full
// name.
bool SimulatedJavaSide::postToPlayer(const std::string& from, const engine::ValueMap& object,
                                     const std::string& action) {
    const std::string me = isLoggedIn() ? account_->userId() : std::string();
    if (me.empty())
        return false;
    const javaside::SampleFriend* f = javaside::findSampleFriend(from);
    mail_->post(from, f != nullptr ? fullName(*f) : from, me, object, action, now());
    return true;
}

// The text is reported before it is parsed, so a message that is dropped further down still shows
// up in the report.
void SimulatedJavaSide::onMessage(const std::string& json) {
    if (report_)
        report_("bridge> " + json);
    const Value whole = engine::json::toValue(json);
    const Value& name = engine::lookup(whole.asValueMap(), "calling_method_name");
    if (name.getType() != Value::Type::STRING) {
        engine::log("SimulatedJavaSide: a message without a name (%zu bytes) is dropped", json.size());
        return;
    }
    // null, {} and a missing member all mean "no parameters".
    const ValueMap& params = engine::lookup(whole.asValueMap(), "calling_method_params").asValueMap();
    // An answer is due in the next frame at the earliest: a message sent in frame 100 is answered
    // from frame 101 on. The game therefore never gets a reply while it is still inside its own
    // call to the bridge.
    const uint64_t due = engine::Director::getInstance()->getTotalFrames() + 1;
    // answer() does its work now, such as logging in or posting mail; only the delivery waits for
    // the frame.
    for (Answer& a : answer(name.asString(), params))
        enqueue(std::move(a), due);
}

// Decides when, and whether, an answer goes out. Without chaos only the frame counts; with it the
// plan may add a time on the director's virtual clock.
void SimulatedJavaSide::enqueue(Answer answer, uint64_t dueFrame) {
    javaside::Chaos* chaos = options_.chaos.get();
    if (chaos == nullptr) {
        queue_.push_back({std::move(answer), dueFrame});
        return;
    }
    const double now = engine::Director::getInstance()->getVirtualTime();
    javaside::Chaos::Plan plan = chaos->decide(answer.name, answer.value);
    switch (plan.kind) {
        case javaside::Chaos::Kind::Drop:
            // The answer never enters the queue, so its prepare step does not run either. What
            // answer() has already done, a purchase for instance, stands.
            chaos->dropped(answer.name, answer.value);
            return;
        case javaside::Chaos::Kind::Delay:
            queue_.push_back({std::move(answer), dueFrame, now + plan.delaySeconds});
            return;
        case javaside::Chaos::Kind::Repeat: {
            // The copy has to be taken before the original is moved into the queue. The first goes
            // out at the usual frame, the second delaySeconds later, and a prepare step runs for
            // both.
            Answer again = answer;
            queue_.push_back({std::move(answer), dueFrame});
            queue_.push_back({std::move(again), dueFrame, now + plan.delaySeconds});
            return;
        }
        case javaside::Chaos::Kind::Reorder:
            // Held back until another answer has gone out; pump then frees it. The time is the way
            // out when nothing else comes along: with a delay of 2 seconds it is delivered after 2
            // * 2 + 1 = 5 seconds anyway.
            queue_.push_back({std::move(answer), dueFrame, now + 2 * plan.delaySeconds + 1, true});
            return;
        case javaside::Chaos::Kind::Hostile:
            // Only the value is replaced; the name, the prepare step and the usual frame stay as
            // they were.
            answer.value = std::move(plan.value);
            break;
        case javaside::Chaos::Kind::None:
            break;
    }
    queue_.push_back({std::move(answer), dueFrame});
}

// Splits the queue into what is due and what still waits, both in their old order, and then
// delivers the due ones.
void SimulatedJavaSide::pump() {
    engine::Director* director = engine::Director::getInstance();
    const uint64_t frame = director->getTotalFrames();
    const double now = director->getVirtualTime();
    std::vector<Queued> due;
    std::vector<Queued> waiting;
    for (Queued& q : queue_) {
        // Both the frame and the time must be reached. The small margin absorbs rounding in the
        // virtual time, so an answer due at 2.0 does not wait one more frame because the clock
        // reads 1.9999999999.
        const bool ready = frame >= q.dueFrame && now + 1e-9 >= q.dueTime;
        (ready ? due : waiting).push_back(std::move(q));
    }
    // An answer held back goes in the frame after another has overtaken it.
    if (std::any_of(due.begin(), due.end(), [](const Queued& q) { return !q.held; })) {
        // Only an ordinary answer frees the held ones; a held answer that goes out because its
        // time ran out does not free the others. All held answers still waiting are freed
        // together: overtaken in frame 50, they go out in frame 51.
        for (Queued& q : waiting) {
            if (q.held) {
                q.held = false;
                q.dueFrame = frame + 1;
                // Takes away the fallback time set in enqueue, so that from here on only the frame
                // counts.
                q.dueTime = 0;
            }
        }
    }
    // The queue is put in order before anything is delivered. The game may send a new message
    // while it handles a reply, and that appends to queue_; the loop below walks its own list and
    // is not disturbed.
    queue_ = std::move(waiting);
    for (Queued& q : due) {
        // Runs at delivery and not when the message came in, so files are written only for an
        // answer that really goes out, and right before the game reads about it.
        if (q.answer.prepare)
            q.answer.prepare();
        if (report_)
            report_("bridge< " + q.answer.name + " " + engine::json::toText(q.answer.value));
        if (options_.chaos)
            options_.chaos->delivered(q.answer.name, q.answer.value);
        engine::JavaBridge::getInstance()->deliverReply(q.answer.name, q.answer.value);
    }
}

// ---------------------------------------------------------------- answers of both modes

std::vector<Answer> SimulatedJavaSide::answer(const std::string& m, const ValueMap& p) {
    // The messages from here down to the last line of this method are answered the same way with
    // and without a network.
    if (m == "initFlurry") {
        if (!JsonRead::Reply::isTrue(p, "generateId"))
            return {};
        // The fraction of the second is cut off: at 1000.7 the id is "desktop-1000". It is written
        // to the state folder before the answer is queued.
        const std::string id = "desktop-" + std::to_string(static_cast<long long>(now()));
        javaside::writeStateFile(options_.folder + "flurry.json", Value(ValueMap{{"flurryId", Value(id)}}));
        return {reply("setAndSaveFlurryId", ValueMap{{"flurryId", Value(id)}})};
    }
    if (m == "logFlurryEvent" || m == "startTimedFlurryEvent" || m == "endTimedFlurryEvent") {
        // The start and the end of a timed event become two separate entries; no duration is
        // worked out here.
        const char* kind = m == "logFlurryEvent"          ? "analytics"
                           : m == "startTimedFlurryEvent" ? "analytics-start"
                                                          : "analytics-end";
        recordActivity(kind, javaside::ActivityLog::eventText(Value(p)));
        return {};
    }
    if (m == "queryForProducts")
        return {reply("afterProductsLoaded", store_->prices(listOf(p, "productIds")))};
    if (m == "purchaseProduct") {
        // The purchase is settled as soon as it is asked for, whatever happens to the answer
        // later. The notice reads the outcome, so it must come before the outcome is moved into
        // the reply.
        ValueMap outcome = store_->purchase(JsonRead::Reply::stringOr(p, "productId"), now());
        notify(JsonRead::Reply::isTrue(outcome, "success")
                   ? "the store sells " + JsonRead::Reply::stringOr(p, "productId") + " (order " +
                         JsonRead::Reply::stringOr(outcome, "orderId") + ")"
                   : "the store declines " + JsonRead::Reply::stringOr(p, "productId"));
        return {reply("afterProductPurchased", std::move(outcome))};
    }
    if (m == "getMonthlyStampEntryParseInYearMonth")
        return {
            reply("fetchedMonthlyStampEntryParseInYearMonth",
                  ValueMap{{"StampsDesc", javaside::monthTable(JsonRead::Reply::stringOr(p, "yearMonth"))}})};
    // Every purchase is consumed when it is reported; the busy indicator shows nothing here.
    if (m == "queryForOwnedProducts" || m == "showProgressingUI" || m == "removeProgressingUI")
        return {};
    // The option decides here, not the login. A logged-out player in online mode goes to
    // answerOnline, which passes on to answerOffline where a login is needed.
    return options_.offline ? answerOffline(m, p) : answerOnline(m, p);
}

// ---------------------------------------------------------------- offline: a person who never logs in

std::vector<Answer> SimulatedJavaSide::answerOffline(const std::string& m, const ValueMap& p) {
    // Also used by answerOnline for a player who is not logged in, so a change here shows in both
    // modes. The failing answers keep the lists and maps of the successful ones, but empty, so the
    // game finds the same members either way.
    const Value no(false);
    // "success" says that the question was answered; the answer itself is the text "NO" in
    // "Connected". The network question below works the same way.
    if (m == "isFacebookConnected")
        return namedBy(p, "CallbackName", "", ValueMap{{"Connected", Value("NO")}, {"success", Value(true)}});
    if (m == "isNetworkAvailable")
        return namedBy(p, "CallbackName", "", ValueMap{{"REACHABLE", Value("NO")}, {"success", Value(true)}});
    if (m == "loginFacebook")
        return {reply("fbLoginCallback", ValueMap{{"success", no},
                                                  {"isNew", no},
                                                  {"fbId", Value("")},
                                                  {"fbName", Value("")},
                                                  {"fbFirstName", Value("")},
                                                  {"fbEmail", Value("")},
                                                  {"fbGender", Value("")},
                                                  {"errCode", Value(1)}})};
    // A null value means there is no save to load. Online, a player without a save gets the same.
    if (m == "loadPlayerData")
        return {Answer{"afterOnlineDataLoaded", Value(), nullptr}};
    if (m == "getAppFriendsPlayerStatusForFriendPetLeader")
        return {reply("fbGetAppFriendsPlayerStatusForFriendPetLeaderSucceed",
                      ValueMap{{"PlayerStatusArray", Value(ValueVector{})},
                               {"PlayerFriendsDict", Value(ValueMap{})},
                               {"success", Value(true)}})};
    // This message names its answer under "Callback", while sharing a pet uses "CallbackName";
    // with the wrong key namedBy finds no name and nothing is answered.
    if (m == "inviteFriend")
        return namedBy(p, "Callback", "DidCancel", failure());
    if (m == "fbShareNewPet")
        return namedBy(p, "CallbackName", "DidCancel", failure());
    // The name is built from the message: "askFriendForLife" is answered by
    // "askFriendForLifeDidCancel".
    if (m == "askFriendForKey" || m == "askFriendForLife")
        return {reply(m + "DidCancel", failure())};
    if (m == "messageTrashDeleteMsg")
        return {reply("afterMessageTrashDumped", answering(p, failure()))};
    if (m == "fetchMessageEntryParse")
        return {reply("fetchedMessageFromParse",
                      ValueMap{{"success", no}, {"MessageList", Value(ValueVector{})}})};
    if (m == "sendMessages")
        return {reply("afterMessageSent", answering(p, failure()))};
    if (m == "fetchLatestArenaLevel")
        return {reply("fetchLatestArenaLevelProcessed",
                      ValueMap{{"success", no}, {"ArenaLevel", Value(ValueMap{})}})};
    // "callerName" is handed back unchanged in the ranking answers, in success and failure alike.
    if (m == "getGlobalPlayerArenaWithSeason")
        return {reply("getGlobalPlayerArenaWithSeasonProcessed",
                      ValueMap{{"success", no},
                               {"PlayerArenaList", Value(ValueVector{})},
                               {"PlayerStatusList", Value(ValueVector{})},
                               {"callerName", Value(JsonRead::Reply::stringOr(p, "callerName"))}})};
    if (m == "getPlayerArenaFriendOnlyWithSeason")
        return {reply("getPlayerArenaFriendOnlyWithSeasonProcessed",
                      ValueMap{{"success", no},
                               {"PlayerArenaList", Value(ValueVector{})},
                               {"callerName", Value(JsonRead::Reply::stringOr(p, "callerName"))}})};
    if (m == "getPreviousBestSeasonRank")
        return {reply("getPreviousBestSeasonRankProcessed",
                      ValueMap{{"success", no}, {"BestSeason", Value(ValueMap{})}})};
    // Uploads, gifts and the logout reach no backend.
    return {};
}

// ---------------------------------------------------------------- online

ValueMap SimulatedJavaSide::friendsAnswer() const {
    // The time is read once, so that the season and all the snapshots belong to the same moment.
    // The statuses form a list, while the names are a map keyed by friend id.
    const double at = now();
    const int season = javaside::Seasons::seasonAt(at);
    ValueVector statuses;
    ValueMap names;
    for (const javaside::SampleFriend& f : javaside::sampleFriends()) {
        statuses.emplace_back(javaside::sampleSnapshot(f, season, javaside::Seasons::seasonStart(season),
                                                       javaside::Seasons::seasonEnd(season), at));
        names[f.id] = Value(ValueMap{{"first_name", Value(f.firstName)}});
    }
    return ValueMap{{"PlayerStatusArray", Value(std::move(statuses))},
                    {"PlayerFriendsDict", Value(std::move(names))},
                    {"success", Value(true)}};
}

// Fills the inbox with a first set of mails, once per player. The mark is taken before anything is
// posted, and postToPlayer posts nothing without a login, so this may be called only for a
// logged-in player; otherwise the one chance is used up.
void SimulatedJavaSide::seedMail(const std::string& me) {
    if (!cloud_->takeOnce(me, "friendsMail"))
        return;
    // The first four sample friends are addressed by index below, so the list must hold at least
    // four.
    const auto& friends = javaside::sampleFriends();
    // The player's leader, as the friend who borrowed it saw it.
    const Value upload = cloud_->lastUpload(me);
    const ValueVector& leader = listOf(upload.asValueMap(), "TeamLeader");
    // The pet's ID comes from the first leader in the last upload. 900 stands in both when there
    // is no leader and when the leader's entry has no ID.
    const int leaderPet =
        leader.empty() ? 900
                       : JsonRead::Reply::intOr(mapOf(leader.front().asValueMap(), "PetMember"), "ID", 900);
    postToPlayer(friends[0].id, ValueMap{{"type", Value("life")}}, "request");
    postToPlayer(friends[1].id, ValueMap{{"type", Value("life")}}, "response");
    postToPlayer(friends[2].id, ValueMap{{"type", Value("key")}, {"area", Value(kStuckZone)}}, "request");
    postToPlayer(friends[3].id,
                 ValueMap{{"type", Value("friend_pet_bean")},
                          {"amount", Value(kLentPetBeans)},
                          {"friendPetLeaderID", Value(leaderPet)}},
                 "response");
    // The game itself is the sender here, with its id used as the name too.
    mail_->post(FriendDataContainer::kGameSenderId, FriendDataContainer::kGameSenderId, me,
                ValueMap{{"type", Value("glimmerfin_gift")}, {"amount", Value(kWelcomeGiftBeans)}},
                "response", now());
}

std::vector<Answer> SimulatedJavaSide::askFriends(const std::string& m, const ValueMap& p) {
    // Serves both messages; they differ in the type of the mail, the area and the name of the
    // answer. Asking two sample friends and one unknown id for a key gives
    // "askFriendForKeyDidComplete" with two entries.
    const bool key = m == "askFriendForKey";
    const std::string me = account_->userId();
    const std::string area = JsonRead::Reply::stringOr(p, "Area");
    ValueVector requests;
    for (const std::string& id : stringsOf(listOf(p, "FriendIds"))) {
        const javaside::SampleFriend* f = javaside::findSampleFriend(id);
        // Unknown friends are passed over without an error. They are missing from the RequestList,
        // and if nobody is left the answer is the same as a cancelled dialog.
        if (f == nullptr || me.empty())
            continue;
        ValueMap object{{"type", Value(key ? "key" : "life")}};
        // Only a key belongs to an area. The friend's response reuses this object, so the player
        // gets the key for the area that was asked for; the RequestList carries just the type.
        if (key)
            object["area"] = Value(area);
        mail_->post(me, javaside::Account::sampleIdentity().name, id, object, "request", now());
        // Every sample friend answers at once.
        postToPlayer(id, object, "response");
        requests.emplace_back(
            ValueMap{{"toUserID", Value(id)},
                     {"messageObject", Value(ValueMap{{"type", Value(key ? "key" : "life")}})}});
    }
    if (requests.empty())
        return {reply(m + "DidCancel", failure())};
    recordActivity("request", m + " to " + std::to_string(requests.size()) + " friends");
    return {reply(m + "DidComplete",
                  ValueMap{{"RequestList", Value(std::move(requests))}, {"success", Value(true)}})};
}

std::vector<Answer> SimulatedJavaSide::answerOnline(const std::string& m, const ValueMap& p) {
    // Empty when nobody is logged in. It is read before the message is handled, so in the login
    // branch it still holds the state before the login.
    const std::string me = isLoggedIn() ? account_->userId() : std::string();
    const double at = now();
    if (m == "isFacebookConnected")
        return namedBy(p, "CallbackName", "",
                       ValueMap{{"Connected", Value(me.empty() ? "NO" : "YES")}, {"success", Value(true)}});
    if (m == "isNetworkAvailable")
        return namedBy(p, "CallbackName", "",
                       ValueMap{{"REACHABLE", Value("YES")}, {"success", Value(true)}});
    if (m == "loginFacebook") {
        // The login always succeeds, as the one sample identity. "isNew" depends on the cloud: it
        // is true as long as the cloud knows no player with this id.
        account_->logIn();
        const javaside::Identity& who = javaside::Account::sampleIdentity();
        notify("logged in to Facebook as " + who.name + " (the sample person)");
        return {reply("fbLoginCallback", ValueMap{{"success", Value(true)},
                                                  {"isNew", Value(!cloud_->hasPlayer(who.id))},
                                                  {"fbId", Value(who.id)},
                                                  {"fbName", Value(who.name)},
                                                  {"fbFirstName", Value(who.firstName)},
                                                  {"fbEmail", Value(who.email)},
                                                  {"fbGender", Value(who.gender)},
                                                  {"errCode", Value(0)}})};
    }
    if (m == "logoutFacebook") {
        account_->logOut();
        notify("logged out of Facebook");
        return {};
    }
    if (m == "loadPlayerData") {
        if (me.empty())
            return {Answer{"afterOnlineDataLoaded", Value(), nullptr}};
        // The aggregate goes where the game looks for it, just before the answer.
        auto prepare = [this, me] {
            // This runs in a later frame, so the id is captured by value. The save itself is
            // loaded now, when the message arrives; only the state file waits for the delivery.
            cloud_->restoreGameState(
                me, engine::FileUtils::getInstance()->getWritablePath() + ParseHelper::kGameStateFile);
        };
        Value saved = cloud_->loadPlayer(me);
        notify(saved.isNull() ? "the cloud holds no save of this player"
                              : "the cloud restores the player's save");
        return {Answer{"afterOnlineDataLoaded", std::move(saved), prepare}};
    }
    if (m == "savePlayerData") {
        // Without a login the save goes nowhere, and no answer is sent in either case. The notice
        // appears for the first upload of this object only.
        if (!me.empty()) {
            cloud_->savePlayer(
                me, p, engine::FileUtils::getInstance()->getWritablePath() + ParseHelper::kGameStateFile);
            if (!uploadNoticed_)
                notify("the player's save is in the cloud (again after every visit of the world map)");
            uploadNoticed_ = true;
        }
        return {};
    }
    if (m == "saveArenaProgress") {
        if (!me.empty())
            seasons_->saveProgress(me, p, at);
        return {};
    }
    if (m == "getAppFriendsPlayerStatusForFriendPetLeader") {
        if (me.empty())
            return answerOffline(m, p);
        return {reply("fbGetAppFriendsPlayerStatusForFriendPetLeaderSucceed", friendsAnswer())};
    }
    // The login is tested before takeOnce, so a request without a login does not use up the
    // account's one gift.
    if (m == "sendFacebookConnectGift") {
        // The backend decides the amount, once per account.
        if (!me.empty() && cloud_->takeOnce(me, "facebook_connect"))
            mail_->post(FriendDataContainer::kGameSenderId, FriendDataContainer::kGameSenderId, me,
                        ValueMap{{"type", Value("facebook_connect")}, {"amount", Value(kConnectGiftBeans)}},
                        "response", at);
        return {};
    }
    if (m == "sendFriendGift") {
        // Each entry is one borrowed pet: its lender gets a mail with the thank-you beans, and a
        // lender listed twice gets two. Entries with an unknown lender are passed over.
        for (const Value& entry : listOf(p, "List")) {
            const std::string lender = JsonRead::Reply::stringOr(entry.asValueMap(), "FromFriendID");
            if (me.empty() || javaside::findSampleFriend(lender) == nullptr)
                continue;
            mail_->post(me, javaside::Account::sampleIdentity().name, lender,
                        ValueMap{{"type", Value("friend_pet_bean")},
                                 {"amount", Value(kThanksBeans)},
                                 {"friendPetLeaderID",
                                  Value(JsonRead::Reply::intOr(entry.asValueMap(), "FromFriendPetID"))}},
                        "response", at);
        }
        return {};
    }
    if (m == "inviteFriend") {
        if (me.empty())
            return answerOffline(m, p);
        // No choice of friends is read from the message: all sample invitees count as invited.
        ValueVector invited;
        for (const std::string& id : javaside::sampleInvitees())
            invited.emplace_back(id);
        recordActivity("invite", std::to_string(invited.size()) + " friends");
        return namedBy(p, "Callback", "DidComplete",
                       ValueMap{{"RequestList", Value(std::move(invited))}, {"success", Value(true)}});
    }
    if (m == "fbShareNewPet") {
        if (me.empty())
            return answerOffline(m, p);
        recordActivity("share", JsonRead::Reply::stringOr(p, "URL"));
        return namedBy(p, "CallbackName", "DidComplete", ValueMap{{"success", Value(true)}});
    }
    if (m == "askFriendForKey" || m == "askFriendForLife")
        return me.empty() ? answerOffline(m, p) : askFriends(m, p);
    // The seasons and the all-players ranking are public.
    if (m == "fetchLatestArenaLevel")
        return {reply("fetchLatestArenaLevelProcessed",
                      ValueMap{{"success", Value(true)}, {"ArenaLevel", Value(seasons_->latestLevel(at))}})};
    if (m == "getGlobalPlayerArenaWithSeason") {
        // The empty id list asks for all players instead of a circle of friends. The statuses are
        // made from these same rows, so both lists speak of the same players. The id may be empty
        // here, since no login is needed.
        const ValueVector rows = seasons_->rows(JsonRead::Reply::intOr(p, "season"), {}, me, at);
        return {reply("getGlobalPlayerArenaWithSeasonProcessed",
                      ValueMap{{"success", Value(true)},
                               {"PlayerArenaList", Value(rows)},
                               {"PlayerStatusList", Value(seasons_->statuses(rows, at))},
                               {"callerName", Value(JsonRead::Reply::stringOr(p, "callerName"))}})};
    }
    // Everything below may use the player's id without testing it, so a message that must work
    // without a login belongs above this line. Unknown messages of a logged-out player end here as
    // well and never reach the log line at the end.
    if (me.empty())
        return answerOffline(m, p);
    // Mail, the friends' ranking and the best season: logged in only.
    if (m == "messageTrashDeleteMsg") {
        // Only the player's own inbox is touched. The answer reports success whether or not the
        // ids were found there.
        mail_->remove(me, stringsOf(listOf(p, "ObjectIdList")));
        return {reply("afterMessageTrashDumped", answering(p, ValueMap{{"success", Value(true)}}))};
    }
    if (m == "fetchMessageEntryParse") {
        // Must come before the inbox is read, so that the very first fetch already contains these
        // mails.
        seedMail(me);
        return {reply("fetchedMessageFromParse",
                      ValueMap{{"success", Value(true)}, {"MessageList", Value(mail_->inbox(me))}})};
    }
    if (m == "sendMessages") {
        // Each message is judged on its own: of three with one refused, the other two are still
        // posted, and one answer covers the whole batch.
        for (const Value& v : listOf(p, "Data")) {
            const ValueMap& message = v.asValueMap();
            const std::string to = JsonRead::Reply::stringOr(message, "toUserID");
            if (JsonRead::Reply::stringOr(message, "fromUserID") != me || to.empty()) {
                engine::logLine("SimulatedJavaSide: a message not from the player, or to nobody, is refused");
                continue;
            }
            mail_->post(me, javaside::Account::sampleIdentity().name, to, mapOf(message, "messageObject"),
                        JsonRead::Reply::stringOr(message, "messageType"), at);
        }
        return {reply("afterMessageSent", answering(p, ValueMap{{"success", Value(true)}}))};
    }
    if (m == "getPlayerArenaFriendOnlyWithSeason") {
        // Limits the ranking to the ids the game lists, its own player among them if it sends that
        // id.
        std::vector<std::string> ids = stringsOf(listOf(p, "FriendAndSelfIdList"));
        return {reply("getPlayerArenaFriendOnlyWithSeasonProcessed",
                      ValueMap{{"success", Value(true)},
                               {"PlayerArenaList",
                                Value(seasons_->rows(JsonRead::Reply::intOr(p, "season"), ids, me, at))},
                               {"callerName", Value(JsonRead::Reply::stringOr(p, "callerName"))}})};
    }
    if (m == "getPreviousBestSeasonRank")
        return {
            reply("getPreviousBestSeasonRankProcessed",
                  ValueMap{{"success", Value(true)}, {"BestSeason", Value(seasons_->bestSeason(me, at))}})};
    // No reply is made up for an unknown name, so the log line is the only trace of it.
    engine::log("SimulatedJavaSide: \"%s\" is no message of the app; nothing is answered", m.c_str());
    return {};
}
