/*
 * Acts as the far end of the bridge: each message from the game is recorded, matched to a scripted
 * rule or else to the profile, and its replies are queued with a due frame and perhaps a due time.
 * The director calls pump, which delivers the replies that have come due, so none arrives inside
 * the call that asked for it. Rules are built by chained calls whose order matters, since a delay
 * applies to what was added before it. Messages and replies share one journal, which shows how
 * they interleave.
 */
#include "testing/ScriptedJavaSide.h"

#include <rapidjson/document.h>

#include <algorithm>
#include <cstdio>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/bridge/JavaBridge.h"
#include "engine/director/Director.h"

namespace engine::testing {

namespace {

constexpr double kTimeEpsilon = 1e-6;

// One profile shared by all instances. Being a function-local static, it is created on first use
// and lasts beyond any single test.
ScriptedJavaSide::Profile& registeredOnlineProfile() {
    static ScriptedJavaSide::Profile profile;
    return profile;
}

// Exactly {"calling_method_name": string, "calling_method_params": object or null}; the params
// member may be missing.
bool isWellFormed(const std::string& text) {
    rapidjson::Document doc;
    doc.Parse(text.c_str(), text.size());
    if (doc.HasParseError() || !doc.IsObject())
        return false;
    // Counting the members exposes repeats that a map would merge: two "calling_method_name"
    // entries give names == 2, and the text is refused.
    int names = 0;
    int params = 0;
    for (const auto& m : doc.GetObject()) {
        const std::string key(m.name.GetString(), m.name.GetStringLength());
        if (key == "calling_method_name" && m.value.IsString()) {
            ++names;
        } else if (key == "calling_method_params" && (m.value.IsObject() || m.value.IsNull())) {
            ++params;
        } else {
            return false;
        }
    }
    return names == 1 && params <= 1;
}

// Looks up the part after the last dot, so "shop.gem6" and plain "gem6" both cost "$4.99"; an
// unknown product gets "$0.99".
std::string priceText(const std::string& productId) {
    static const std::map<std::string, std::string> prices = {
        {"gem1", "$0.99"},    {"gem6", "$4.99"},    {"gem15", "$9.99"},         {"gem32", "$19.99"},
        {"gem85b", "$49.99"}, {"gem175", "$99.99"}, {"welcomebundle", "$2.99"},
    };
    const size_t dot = productId.rfind('.');
    const auto it = prices.find(dot == std::string::npos ? productId : productId.substr(dot + 1));
    return it == prices.end() ? "$0.99" : it->second;
}

Value emptyList() {
    return Value(ValueVector{});
}
Value emptyMap() {
    return Value(ValueMap{});
}

// A reply named by a parameter (plus a suffix); none when the game did not pass the name.
std::vector<Reply> namedBy(const ValueMap& p, const std::string& key, const std::string& suffix,
                           ValueMap value) {
    const Value& name = lookup(p, key);
    if (name.getType() != Value::Type::STRING || name.asString().empty()) {
        log("ScriptedJavaSide: no \"%s\" to name the reply after; nothing is answered", key.c_str());
        return {};
    }
    // For example, the name "onInvite" with the suffix "DidCancel" answers as "onInviteDidCancel".
    return {Reply(name.asString() + suffix, std::move(value))};
}

// Maps a message name to its replies for a player without a connection. An empty result means that
// the game hears nothing back, which differs from a reply carrying a failure.
std::vector<Reply> offlineAnswers(const std::string& m, const ValueMap& p) {
    const Value yes(true);
    const Value no(false);
    // Analytics and the store.
    if (m == "initFlurry") {
        if (!lookup(p, "generateId").asBool())
            return {};
        return {Reply("setAndSaveFlurryId", ValueMap{{"flurryId", Value("test-flurry-id")}})};
    }
    if (m == "queryForProducts") {
        // Prices share the map with "success" and are keyed by the full product id, not by the
        // shortened form used to find the price.
        ValueMap prices{{"success", yes}};
        for (const Value& id : lookup(p, "productIds").asValueVector()) {
            prices[id.asString()] = Value(priceText(id.asString()));
        }
        return {Reply("afterProductsLoaded", std::move(prices))};
    }
    if (m == "purchaseProduct") {
        return {Reply("afterProductPurchased",
                      ValueMap{{"success", yes}, {"productId", lookup(p, "productId")}})};
    }
    // Login, friends and the calendar: not connected.
    if (m == "isFacebookConnected") {
        // The connection state is the text "NO", while "success" is a boolean: the query worked,
        // and its answer is no.
        return namedBy(p, "CallbackName", "", ValueMap{{"Connected", Value("NO")}, {"success", yes}});
    }
    if (m == "isNetworkAvailable") {
        return namedBy(p, "CallbackName", "", ValueMap{{"REACHABLE", Value("NO")}, {"success", yes}});
    }
    if (m == "loginFacebook") {
        return {Reply("fbLoginCallback", ValueMap{{"success", no},
                                                  {"isNew", no},
                                                  {"fbId", Value("")},
                                                  {"fbName", Value("")},
                                                  {"fbFirstName", Value("")},
                                                  {"fbEmail", Value("")},
                                                  {"fbGender", Value("")},
                                                  {"errCode", Value(1)}})};
    }
    if (m == "loadPlayerData")
        return {Reply("afterOnlineDataLoaded", Value())};
    if (m == "getAppFriendsPlayerStatusForFriendPetLeader") {
        return {Reply(
            "fbGetAppFriendsPlayerStatusForFriendPetLeaderSucceed",
            ValueMap{
                {"PlayerStatusArray", emptyList()}, {"PlayerFriendsDict", emptyMap()}, {"success", yes}})};
    }
    if (m == "getMonthlyStampEntryParseInYearMonth") {
        return {Reply("fetchedMonthlyStampEntryParseInYearMonth",
                      ValueMap{{"StampsDesc",
                                ScriptedJavaSide::fixtureMonthTable(lookup(p, "yearMonth").asString())}})};
    }
    // Pickers and the share: the player cancels.
    if (m == "inviteFriend")
        return namedBy(p, "Callback", "DidCancel", ValueMap{{"success", no}});
    if (m == "fbShareNewPet")
        return namedBy(p, "CallbackName", "DidCancel", ValueMap{{"success", no}});
    if (m == "askFriendForKey" || m == "askFriendForLife")
        return {Reply(m + "DidCancel", ValueMap{{"success", no}})};
    // Mail and arena: failures with empty lists.
    if (m == "messageTrashDeleteMsg")
        return {Reply("afterMessageTrashDumped", ValueMap{{"success", no}})};
    if (m == "fetchMessageEntryParse") {
        return {Reply("fetchedMessageFromParse", ValueMap{{"success", no}, {"MessageList", emptyList()}})};
    }
    if (m == "sendMessages")
        return {Reply("afterMessageSent", ValueMap{{"success", no}})};
    if (m == "fetchLatestArenaLevel") {
        return {
            Reply("fetchLatestArenaLevelProcessed", ValueMap{{"success", no}, {"ArenaLevel", emptyMap()}})};
    }
    if (m == "getGlobalPlayerArenaWithSeason") {
        return {Reply("getGlobalPlayerArenaWithSeasonProcessed",
                      ValueMap{{"success", no},
                               {"PlayerArenaList", emptyList()},
                               {"PlayerStatusList", emptyList()},
                               {"callerName", lookup(p, "callerName")}})};
    }
    if (m == "getPlayerArenaFriendOnlyWithSeason") {
        return {Reply(
            "getPlayerArenaFriendOnlyWithSeasonProcessed",
            ValueMap{
                {"success", no}, {"PlayerArenaList", emptyList()}, {"callerName", lookup(p, "callerName")}})};
    }
    if (m == "getPreviousBestSeasonRank") {
        return {Reply("getPreviousBestSeasonRankProcessed",
                      ValueMap{{"success", no}, {"BestSeason", emptyMap()}})};
    }
    // Everything else is fire-and-forget.
    return {};
}

}  // namespace

// ------------------------------------------------------------------ rules

ScriptedJavaSide::Rule& ScriptedJavaSide::Rule::reply(ReplyFn fn) {
    // Each call adds one more answer with its own delay. Once a rule has an answer of its own, the
    // profile is no longer asked for that message.
    answers_.push_back({std::move(fn), Delay{}});
    return *this;
}

ScriptedJavaSide::Rule& ScriptedJavaSide::Rule::after(int steps) {
    // Before the first reply() the delay applies to the profile's answers, afterwards to the
    // latest reply alone: in reply(a).after(3).reply(b), only a waits three steps.
    Delay& d = answers_.empty() ? profileDelay_ : answers_.back().delay;
    d.steps = std::max(1, steps);
    // Steps and seconds replace each other, so the last of after() and afterSeconds() wins.
    d.seconds = 0;
    return *this;
}

ScriptedJavaSide::Rule& ScriptedJavaSide::Rule::afterSeconds(double seconds) {
    Delay& d = answers_.empty() ? profileDelay_ : answers_.back().delay;
    d.steps = 1;
    // Zero or negative seconds leave no time condition, and the answer comes at the next step.
    d.seconds = std::max(0.0, seconds);
    return *this;
}

ScriptedJavaSide::Rule& ScriptedJavaSide::Rule::drop() {
    // A dropped message is still recorded and still uses up one of times(); neither the rule nor
    // the profile answers it.
    drop_ = true;
    return *this;
}

ScriptedJavaSide::Rule& ScriptedJavaSide::Rule::withSuccess(bool success) {
    return withKey("success", Value(success));
}

ScriptedJavaSide::Rule& ScriptedJavaSide::Rule::nullValue() {
    return edit([](Value& v) { v = Value(); });
}

ScriptedJavaSide::Rule& ScriptedJavaSide::Rule::withoutKey(const std::string& key) {
    return edit([key](Value& v) {
        if (v.getType() == Value::Type::MAP)
            v.asValueMap().erase(key);
    });
}

ScriptedJavaSide::Rule& ScriptedJavaSide::Rule::withKey(const std::string& key, const Value& value) {
    return edit([key, value](Value& v) {
        // Null is accepted as well as a map, so nullValue().withKey(...) yields a map with just
        // that key. Other types stay as they are.
        if (v.isNull() || v.getType() == Value::Type::MAP)
            v.asValueMap()[key] = value;
    });
}

ScriptedJavaSide::Rule& ScriptedJavaSide::Rule::edit(std::function<void(Value&)> fn) {
    // Edits run in the order they were added, on every answer under this rule, including those
    // that come from the profile.
    edits_.push_back(std::move(fn));
    return *this;
}

ScriptedJavaSide::Rule& ScriptedJavaSide::Rule::twice() {
    twice_ = true;
    return *this;
}

ScriptedJavaSide::Rule& ScriptedJavaSide::Rule::times(int n) {
    // At 0 the rule is switched off and the profile answers again, so times(0) disables it at
    // once.
    remaining_ = std::max(0, n);
    return *this;
}

// ------------------------------------------------------------------ the side

ScriptedJavaSide::ScriptedJavaSide(Profile profile) : profile_(std::move(profile)) {
    JavaBridge::getInstance()->setJavaSide(this);
    // Both the bridge and the pump hold this object's address, so it must stay in place until the
    // destructor unregisters it.
    pumpId_ = Director::getInstance()->addPump([this] { pump(); });
}

ScriptedJavaSide::~ScriptedJavaSide() {
    // Asks only for an existing director, so destruction does not create a new one.
    if (Director* d = Director::getInstanceIfExists())
        d->removePump(pumpId_);
    JavaBridge* bridge = JavaBridge::getInstance();
    // Another side may have been installed since; in that case it is left in place.
    if (bridge->getJavaSide() == this)
        bridge->setJavaSide(nullptr);
}

ScriptedJavaSide::Rule& ScriptedJavaSide::on(const std::string& message) {
    Rule& rule = rules_[message];
    // Starting from an empty rule means a second on() for the same message discards the earlier
    // script and does not add to it.
    rule = Rule();
    return rule;
}

void ScriptedJavaSide::useOnlineProfile() {
    if (registeredOnlineProfile()) {
        // Takes a copy, so registering a different online profile later does not change this
        // instance.
        profile_ = registeredOnlineProfile();
    } else {
        logLine("ScriptedJavaSide::useOnlineProfile() no online profile is registered; staying offline");
        profile_ = offlineProfile();
    }
}

ScriptedJavaSide::Profile ScriptedJavaSide::offlineProfile() {
    return &offlineAnswers;
}

void ScriptedJavaSide::setOnlineProfile(Profile profile) {
    registeredOnlineProfile() = std::move(profile);
}

// Builds a stamp table of 28 days whatever the month's real length. Days 7, 14 and 21 give 2 gems,
// day 28 gives the pet, and the others give 100 beans.
Value ScriptedJavaSide::fixtureMonthTable(const std::string& yearMonth, int petId) {
    int year = 0;
    int month = 0;
    // "2016-03" gives month 3; text that does not match the pattern gives 0. The year is parsed
    // only to reach the month.
    if (std::sscanf(yearMonth.c_str(), "%4d-%2d", &year, &month) != 2)
        month = 0;
    ValueVector bonus;
    for (int day = 1; day <= 28; ++day) {
        const bool pet = day == 28;
        const bool gem = day % 7 == 0 && !pet;
        bonus.push_back(Value(ValueMap{{"bonusvalue", Value(pet   ? petId
                                                            : gem ? 2
                                                                  : 100)},
                                       {"bonustype", Value(pet   ? "pet"
                                                           : gem ? "gem"
                                                                 : "bean")},
                                       {"day", Value(day)},
                                       {"got", Value("NO")},
                                       {"gotby", Value("")}}));
    }
    ValueMap entry{{"month", Value(month)},
                   {"yearMonth", Value(yearMonth)},
                   {"petID", Value(petId)},
                   {"bonus", Value(std::move(bonus))}};
    return Value(ValueMap{{"entry", Value(ValueVector{Value(std::move(entry))})}});
}

void ScriptedJavaSide::onMessage(const std::string& json) {
    const Director* director = Director::getInstance();
    const Value whole = json::toValue(json);
    const Value& nameValue = lookup(whole.asValueMap(), "calling_method_name");
    Message message;
    message.name = nameValue.asString();
    message.params = lookup(whole.asValueMap(), "calling_method_params");
    message.json = json;
    message.frame = director->getTotalFrames();
    message.time = director->getVirtualTime();
    // Recorded before any check, so malformed and dropped messages also show up in sent() and
    // count().
    sent_.push_back(message);
    journal_.push_back(std::to_string(message.frame) + ' ' + shortestText(message.time) + " send " + json);

    if (!isWellFormed(json)) {
        log("ScriptedJavaSide: malformed message text (%zu bytes)", json.size());
        // Being malformed does not stop the answer: a message with an extra member is noted here,
        // yet is still answered if its name is a string.
        malformed_.push_back(json);
    }
    if (nameValue.getType() != Value::Type::STRING)
        return;

    // Refers to the local message, not to the copy in sent_, whose storage may move as it grows.
    const Value& paramValue = message.params;
    const ValueMap& params = paramValue.asValueMap();
    auto it = rules_.find(message.name);
    // A used-up rule is treated as absent. With times(1), the first message follows the rule and
    // the second goes to the profile; a negative count never runs out.
    Rule* rule = it != rules_.end() && it->second.remaining_ != 0 ? &it->second : nullptr;
    if (rule && rule->remaining_ > 0)
        --rule->remaining_;
    if (rule && rule->drop_)
        return;

    std::vector<std::pair<Reply, Rule::Delay>> answers;
    if (rule && !rule->answers_.empty()) {
        for (const auto& a : rule->answers_)
            answers.emplace_back(a.fn(params), a.delay);
    } else if (profile_) {
        // A rule without answers of its own still shapes the profile's, through its delay, its
        // edits and twice().
        const Rule::Delay delay = rule ? rule->profileDelay_ : Rule::Delay{};
        for (Reply& r : profile_(message.name, params))
            answers.emplace_back(std::move(r), delay);
    }
    for (auto& [reply, delay] : answers) {
        if (rule) {
            for (const auto& edit : rule->edits_)
                edit(reply.value);
        }
        // Queued by copy after the edits, so the duplicate below carries the same edited value,
        // with one extra step in its due frame.
        queue(reply, delay, 0);
        if (rule && rule->twice_)
            queue(reply, delay, 1);
    }
}

// Queues a reply that no message asked for; rules and their edits do not touch it.
void ScriptedJavaSide::inject(const std::string& replyName, const Value& value, int afterSteps) {
    Rule::Delay delay;
    delay.steps = std::max(1, afterSteps);
    queue(Reply(replyName, value), delay, 0);
}

void ScriptedJavaSide::queue(Reply reply, const Rule::Delay& delay, int extraSteps) {
    const Director* director = Director::getInstance();
    // At frame 10 a delay of 3 steps is due at frame 13. The minimum of one step keeps a reply out
    // of the frame that queued it.
    const uint64_t due =
        director->getTotalFrames() + static_cast<uint64_t>(std::max(1, delay.steps) + extraSteps);
    // 0 stands for no time condition, and pump reads it that way. With seconds set, both the frame
    // and the time must be reached.
    const double dueTime = delay.seconds > 0 ? director->getVirtualTime() + delay.seconds : 0;
    queue_.push_back({std::move(reply), due, dueTime, nextOrder_++});
}

void ScriptedJavaSide::pump() {
    const Director* director = Director::getInstance();
    const uint64_t frame = director->getTotalFrames();
    const double time = director->getVirtualTime();
    std::vector<Queued> due;
    std::vector<Queued> waiting;
    for (Queued& q : queue_) {
        // A reply asked for at 1.0 s with a 0.5 s delay is ready at 1.5 s, less a small tolerance
        // for rounding.
        const bool ready = frame >= q.dueFrame && (q.dueTime <= 0 || time >= q.dueTime - kTimeEpsilon);
        (ready ? due : waiting).push_back(std::move(q));
    }
    // The queue is settled before anything is delivered, because a delivery can run game code that
    // sends messages and so adds to queue_. Those replies are due in a later frame at the
    // earliest.
    queue_ = std::move(waiting);
    for (const Queued& q : due) {
        delivered_.push_back({q.reply.name, q.reply.value, frame, time});
        // Written before the delivery, so the journal shows a reply ahead of the messages it
        // triggers.
        journal_.push_back(std::to_string(frame) + ' ' + shortestText(time) + " reply " + q.reply.name + ' ' +
                           q.reply.value.getDescription());
        JavaBridge::getInstance()->deliverReply(q.reply.name, q.reply.value);
    }
}

std::vector<ScriptedJavaSide::Message> ScriptedJavaSide::sent(const std::string& name) const {
    std::vector<Message> out;
    for (const auto& m : sent_) {
        if (m.name == name)
            out.push_back(m);
    }
    return out;
}

// Searches from the newest message back. Null also comes back when the message was never sent;
// count() tells the two cases apart.
Value ScriptedJavaSide::lastParams(const std::string& name) const {
    for (auto it = sent_.rbegin(); it != sent_.rend(); ++it) {
        if (it->name == name)
            return it->params;
    }
    return Value();
}

size_t ScriptedJavaSide::count(const std::string& name) const {
    return static_cast<size_t>(
        std::count_if(sent_.begin(), sent_.end(), [&](const Message& m) { return m.name == name; }));
}

std::string ScriptedJavaSide::dumpText() const {
    std::string out;
    for (const auto& line : journal_) {
        out += line;
        out += '\n';
    }
    return out;
}

// Forgets only the history: rules stay in force, and queued replies will still be delivered.
void ScriptedJavaSide::clearRecords() {
    sent_.clear();
    delivered_.clear();
    malformed_.clear();
    journal_.clear();
}

}  // namespace engine::testing
