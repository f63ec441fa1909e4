#pragma once
#include <functional>
#include <memory>
#include <string>

namespace engine {
class Node;
class Value;
}  // namespace engine

// The login from the title: "loginFacebook", then on success the identity stored and the settings'
// login flag set; an existing player's cloud data is asked for and restored; the connect gift goes
// once per player (its log record first). The caller is told when the game may start, or that the
// login failed. The replies are registered in the caller's group with the caller as target, so they
// are dropped once the caller leaves. An answer that does not come within kAnswerTimeout seconds
// (the caller's time) fails the login; it is ignored when it comes later. A login whose cloud answer
// never came is undone (flag, identity and the Java side's login), so a later start is not connected.
class FacebookLogin {
public:
    using Done = std::function<void(bool loggedIn)>;
    static constexpr float kAnswerTimeout = 15;

    static void start(engine::Node* target, const std::string& group, Done done);

private:
    struct Attempt;
    static void onLogin(engine::Node* target, const std::string& group,
                        const std::shared_ptr<Attempt>& attempt, const engine::Value& reply);
    static void onOnlineDataLoaded(const std::shared_ptr<Attempt>& attempt, const engine::Value& reply);
    static void armTimeout(engine::Node* target, const std::shared_ptr<Attempt>& attempt);
    static void sendConnectGiftOnce();
};
