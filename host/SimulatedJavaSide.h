#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Value.h"
#include "engine/bridge/JavaSide.h"

namespace javaside {
class Account;
class ActivityLog;
class Chaos;
class Cloud;
class Mail;
class Seasons;
class Store;
}  // namespace javaside

// The app's Java side on a desktop, as the game sees a phone's: it answers every bridge message as
// the real app would. Online (the default) the person logs in with a sample identity and has sample
// friends, mail, arena seasons and a store; offline they never log in. Its own state (the session,
// the store's orders, the analytics id, the activity log) lives in its folder inside the writable
// folder, the cloud's (saves, mail, arena results) in a cloud folder that other writable folders may
// share, so a second phone restores the player.
//
// Like the device's, it never answers inside send: answers are queued and delivered by a director
// pump in the task phase of a later step, in send order.
class SimulatedJavaSide : public engine::JavaSide {
public:
    struct Options {
        std::string folder;       // its own state; ends in "/"
        std::string cloudFolder;  // empty: "cloud/" inside `folder`
        bool offline = false;
        bool storeDeclines = false;
        // When set, a seeded share of the answers comes late, twice, out of order, never or hostile.
        std::shared_ptr<javaside::Chaos> chaos;
    };
    using Report = std::function<void(const std::string& line)>;

    // Installs itself as the bridge's transport; `report` gets "bridge> <json>" for each message and
    // "bridge< <name> <value>" for each delivered answer, `notice` a line for what the person would
    // see the phone do outside the game (a login, a cloud restore, a purchase).
    SimulatedJavaSide(Options options, Report report, Report notice = nullptr);
    ~SimulatedJavaSide() override;
    SimulatedJavaSide(const SimulatedJavaSide&) = delete;
    SimulatedJavaSide& operator=(const SimulatedJavaSide&) = delete;

    void onMessage(const std::string& json) override;

    // Answers not delivered yet.
    size_t pendingReplies() const { return queue_.size(); }
    const Options& options() const { return options_; }
    std::string cloudFolder() const;

    // The person is logged in on this phone (the midgame sample player starts so).
    void logIn();
    bool isLoggedIn() const;
    // What the phone shows outside the game: the host hands over opened links and notifications.
    void recordActivity(const std::string& kind, const std::string& text);

    // The cloud's messages addressed to a user (a sample friend's, for instance): what reached them.
    engine::ValueVector mailTo(const std::string& userId) const;
    // A message from a sample friend (or the game's sender) to the logged-in player, as the backend
    // would store it; false when logged out.
    bool postToPlayer(const std::string& from, const engine::ValueMap& object, const std::string& action);

    struct Answer {
        std::string name;
        engine::Value value;
        std::function<void()> prepare;  // runs just before the delivery
    };

private:
    struct Queued {
        Answer answer;
        uint64_t dueFrame;
        double dueTime = 0;  // virtual seconds
        bool held = false;   // waits for the next answer's delivery (or dueTime)
    };
    void enqueue(Answer answer, uint64_t dueFrame);
    std::vector<Answer> answer(const std::string& message, const engine::ValueMap& params);
    std::vector<Answer> answerOnline(const std::string& message, const engine::ValueMap& params);
    std::vector<Answer> answerOffline(const std::string& message, const engine::ValueMap& params);
    // Mail of the friends that a new account finds waiting, once per account.
    void seedMail(const std::string& userId);
    std::vector<Answer> askFriends(const std::string& message, const engine::ValueMap& params);
    engine::ValueMap friendsAnswer() const;
    void pump();
    double now() const;

    void notify(const std::string& line) const {
        if (notice_)
            notice_(line);
    }

    Options options_;
    Report report_;
    Report notice_;
    bool uploadNoticed_ = false;
    std::unique_ptr<javaside::Account> account_;
    std::unique_ptr<javaside::Cloud> cloud_;
    std::unique_ptr<javaside::Mail> mail_;
    std::unique_ptr<javaside::Seasons> seasons_;
    std::unique_ptr<javaside::Store> store_;
    std::unique_ptr<javaside::ActivityLog> activity_;
    std::vector<Queued> queue_;
    int pumpId_ = 0;
};
