#pragma once
#include <functional>
#include <string>

namespace engine {
class Node;
class Value;
}  // namespace engine

// The login from the title: "loginFacebook", then on success the identity stored and the settings'
// login flag set; an existing player's cloud data is asked for and restored; the connect gift goes
// once per player (its log record first). The caller is told when the game may start, or that the
// login failed. The replies are registered in the caller's group with the caller as target, so they
// are dropped once the caller leaves.
class FacebookLogin {
public:
    using Done = std::function<void(bool loggedIn)>;

    static void start(engine::Node* target, const std::string& group, Done done);

private:
    static void onLogin(engine::Node* target, const std::string& group, const Done& done,
                        const engine::Value& reply);
    static void onOnlineDataLoaded(const Done& done, const engine::Value& reply);
    static void sendConnectGiftOnce();
};
