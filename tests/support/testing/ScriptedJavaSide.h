#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/base/Value.h"
#include "engine/bridge/JavaSide.h"

namespace engine::testing {

// One answer of the Java side: the reply name the game registered, and its value (NONE for null).
struct Reply {
    Reply(std::string replyName, Value replyValue)
        : name(std::move(replyName)), value(std::move(replyValue)) {}
    Reply(std::string replyName, ValueMap replyValue)
        : name(std::move(replyName)), value(std::move(replyValue)) {}
    std::string name;
    Value value;
};

// The Java side of headless tests and bot runs. It installs itself as the bridge's transport,
// records every message, and answers from per-message rules on top of a default profile (offline
// unless told otherwise). Answers are queued, never given inside send: a director pump delivers them
// through JavaBridge::deliverReply in the task phase of a later step (one step later by default),
// in send order when several are due in the same step.
//
// Create it after resetEngine(): resetting the director drops its pump.
class ScriptedJavaSide : public JavaSide {
public:
    using ReplyFn = std::function<Reply(const ValueMap& params)>;
    // The default answers to a message: none, one or several.
    using Profile = std::function<std::vector<Reply>(const std::string& message, const ValueMap& params)>;

    struct Message {
        std::string name;
        Value params;      // MAP, or NONE when sent without parameters
        std::string json;  // the exact text received
        uint64_t frame = 0;
        double time = 0;
    };
    struct Delivery {
        std::string name;
        Value value;
        uint64_t frame = 0;
        double time = 0;
    };

    // How one message is answered. Every call returns the rule, so calls chain.
    class Rule {
    public:
        // Adds an answer built from the message's parameters.
        Rule& reply(ReplyFn fn);
        // Adds an answer named replyName. The second argument is a function of the parameters that
        // returns the value (a ValueMap or a Value), or the value itself.
        template <class F>
        Rule& replyNamed(const std::string& replyName, F valueOrFn) {
            if constexpr (std::is_invocable_v<F, const ValueMap&>) {
                return reply([replyName, valueOrFn](const ValueMap& p) {
                    return Reply(replyName, Value(valueOrFn(p)));
                });
            } else {
                const Value value(valueOrFn);
                return reply([replyName, value](const ValueMap&) { return Reply(replyName, value); });
            }
        }
        // The delay of the answer added last, or of the profile's answers when the rule adds none.
        // At least one step; seconds are virtual time, and still at least one step.
        Rule& after(int steps);
        Rule& afterSeconds(double seconds);
        // The earliest delivery: the task phase of the next step.
        Rule& immediately() { return after(1); }
        // The message is lost.
        Rule& drop();

        // Faults, applied in order to the value of every answer:
        Rule& withSuccess(bool success);                        // sets "success"
        Rule& nullValue();                                      // the value becomes null
        Rule& withoutKey(const std::string& key);               // a missing key
        Rule& withKey(const std::string& key, const Value& v);  // e.g. a key of the wrong type
        Rule& edit(std::function<void(Value&)> fn);
        // Every answer goes out twice, the copy one step after the original.
        Rule& twice();
        // The rule answers the next n messages only; the profile answers after that.
        Rule& times(int n);

    private:
        friend class ScriptedJavaSide;
        struct Delay {
            int steps = 1;
            double seconds = 0;
        };
        struct Answer {
            ReplyFn fn;
            Delay delay;
        };
        std::vector<Answer> answers_;  // empty: the profile's answers
        Delay profileDelay_;
        std::vector<std::function<void(Value&)>> edits_;
        bool drop_ = false;
        bool twice_ = false;
        int remaining_ = -1;  // -1: for ever
    };

    explicit ScriptedJavaSide(Profile profile = offlineProfile());
    ~ScriptedJavaSide() override;
    ScriptedJavaSide(const ScriptedJavaSide&) = delete;
    ScriptedJavaSide& operator=(const ScriptedJavaSide&) = delete;

    void onMessage(const std::string& json) override;

    // The rule for a message name; a second on() for the same name starts a fresh rule.
    Rule& on(const std::string& message);
    void clearRules() { rules_.clear(); }

    // A reply nobody asked for, delivered after that many steps (at least one).
    void inject(const std::string& replyName, const Value& value, int afterSteps = 1);
    void inject(const std::string& replyName, const ValueMap& value, int afterSteps = 1) {
        inject(replyName, Value(value), afterSteps);
    }

    void setProfile(Profile profile) { profile_ = std::move(profile); }
    void useOfflineProfile() { profile_ = offlineProfile(); }
    // The profile registered with setOnlineProfile(); the offline one, with a log line, when none is.
    void useOnlineProfile();
    // The offline default: a player without network or login (see the .cpp for each answer).
    static Profile offlineProfile();
    // Hook for the game's fixtures: a connected player with fixture friends, mail and rankings.
    static void setOnlineProfile(Profile profile);
    // The month table the offline profile returns under "StampsDesc": beans on most days, gems on
    // days 7, 14 and 21, the month's pet on day 28.
    static Value fixtureMonthTable(const std::string& yearMonth, int petId = 900);

    // ---- records
    const std::vector<Message>& sent() const { return sent_; }
    std::vector<Message> sent(const std::string& name) const;
    // The parameters of the last message of that name; NONE when it has none or was never sent.
    Value lastParams(const std::string& name) const;
    size_t count(const std::string& name) const;
    // Texts that were not exactly {"calling_method_name": string, "calling_method_params": object
    // or null} (a missing params member is accepted). Each is also logged.
    const std::vector<std::string>& malformed() const { return malformed_; }
    const std::vector<Delivery>& delivered() const { return delivered_; }
    size_t pendingReplies() const { return queue_.size(); }
    // One line per message and per delivered reply, in order: "<frame> <time> send <json>" and
    // "<frame> <time> reply <name> <value>".
    std::string dumpText() const;
    void clearRecords();

private:
    struct Queued {
        Reply reply;
        uint64_t dueFrame;
        double dueTime;
        uint64_t order;
    };
    void queue(Reply reply, const Rule::Delay& delay, int extraSteps);
    void pump();

    Profile profile_;
    std::map<std::string, Rule> rules_;
    std::vector<Queued> queue_;
    uint64_t nextOrder_ = 0;
    std::vector<Message> sent_;
    std::vector<Delivery> delivered_;
    std::vector<std::string> malformed_;
    std::vector<std::string> journal_;
    int pumpId_ = 0;
};

}  // namespace engine::testing
