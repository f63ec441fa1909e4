/*
 * Runs a login as a chain of replies from the Java side, with a time-out beside it. start
 * registers the reply handler, arms the timer and sends the request; onLogin stores the identity
 * and either finishes for a new player or asks for the cloud data, which onOnlineDataLoaded
 * restores. The steps share one Attempt, whose settled flag makes later answers and timer calls do
 * nothing. The handlers and the timer hold it by shared pointer, so it outlives start.
 */
#include "social/FacebookLogin.h"

#include "RequestSent.h"
#include "Settings.h"
#include "data/JsonRead.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/bridge/JavaBridge.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Node.h"
#include "social/FBInfo.h"
#include "social/ParseHelper.h"

namespace {

constexpr const char* kTimeoutKey = "FacebookLogin::answerTimeout";

}  // namespace

// One login: told once, by an answer or by the time-out, whichever comes first.
struct FacebookLogin::Attempt {
    Done done;
    bool settled = false;
    bool awaitingCloud = false;  // logged in, the cloud save asked for
    // settled is set before done runs, so a callback that leads back here gets false and is not
    // called twice.
    bool finish(bool loggedIn) {
        if (settled)
            return false;
        settled = true;
        done(loggedIn);
        return true;
    }
};

void FacebookLogin::start(engine::Node* target, const std::string& group, Done done) {
    engine::logLine("FacebookLogin::start");
    auto attempt = std::make_shared<Attempt>();
    attempt->done = std::move(done);
    // The handler and the timer are in place before the request goes out, so even an immediate
    // reply is received.
    engine::JavaBridge::getInstance()->addReplyHandler(
        group, "fbLoginCallback",
        [target, group, attempt](engine::Node*, const engine::Value& reply) {
            onLogin(target, group, attempt, reply);
        },
        target);
    armTimeout(target, attempt);
    ParseHelper::loginFacebook();
}

void FacebookLogin::armTimeout(engine::Node* target, const std::shared_ptr<Attempt>& attempt) {
    // Without a target there is no timer, and just an answer can end the attempt.
    if (target == nullptr)
        return;
    // Re-arming restarts the wait for the next answer.
    target->scheduleOnce(
        [attempt](float) {
            // A finished login does not cancel its timer; it still fires and stops here.
            if (attempt->settled)
                return;
            engine::logLine("FacebookLogin: no answer came in time; the login failed");
            // Left connected without the player's cloud save, the next world map would upload this
            // phone's progress over it.
            if (attempt->awaitingCloud) {
                // The flag was set by connectFB before the cloud data was asked for, so it is
                // taken back here. This comes before finish, so the caller's callback already
                // finds the login undone.
                Settings::getInstance()->cancelConnectFB();
                ParseHelper::logoutFacebook();
            }
            attempt->finish(false);
        },
        kAnswerTimeout, kTimeoutKey);
}

void FacebookLogin::onLogin(engine::Node* target, const std::string& group,
                            const std::shared_ptr<Attempt>& attempt, const engine::Value& reply) {
    if (attempt->settled) {
        engine::logLine("FacebookLogin::onLogin an answer after the login gave up is ignored");
        return;
    }
    const engine::ValueMap* map = JsonRead::Reply::asMap(reply);
    const std::string id = map != nullptr ? JsonRead::Reply::stringOr(*map, "fbId") : std::string();
    // A reply that is not a map, lacks a true "success" or has no id counts as failed, before the
    // identity or the flag is touched.
    if (map == nullptr || !JsonRead::Reply::isTrue(*map, "success") || id.empty()) {
        engine::logLine("FacebookLogin::onLogin the login failed");
        attempt->finish(false);
        return;
    }
    if (FBInfo* fb = FBInfo::Instance()) {
        fb->setFBInfo(id, JsonRead::Reply::stringOr(*map, "fbName"),
                      JsonRead::Reply::stringOr(*map, "fbFirstName"),
                      JsonRead::Reply::stringOr(*map, "fbEmail"),
                      FBInfo::genderFromText(JsonRead::Reply::stringOr(*map, "fbGender")));
    }
    // Saved with the flag, so a later reload of the settings keeps the identity.
    Settings::getInstance()->connectFB();
    // A new player does not wait for cloud data: the login is complete at this point.
    if (JsonRead::Reply::isTrue(*map, "isNew")) {
        sendConnectGiftOnce();
        attempt->finish(true);
        return;
    }
    engine::JavaBridge::getInstance()->addReplyHandler(
        group, "afterOnlineDataLoaded",
        [attempt](engine::Node*, const engine::Value& answer) { onOnlineDataLoaded(attempt, answer); },
        target);
    // Set before the request, so a time-out from here on undoes the login. The wait starts anew:
    // if the login was answered after 10 seconds, the cloud answer has until second 25.
    attempt->awaitingCloud = true;
    armTimeout(target, attempt);
    ParseHelper::loadOnlineData();
}

void FacebookLogin::onOnlineDataLoaded(const std::shared_ptr<Attempt>& attempt, const engine::Value& reply) {
    // A restore the player no longer waits for would change the record under a game that goes on.
    if (attempt->settled) {
        engine::logLine("FacebookLogin::onOnlineDataLoaded an answer after the login gave up is ignored");
        return;
    }
    // A null reply restores nothing, yet the login still succeeds and the game goes on with the
    // progress on the phone.
    if (!reply.isNull()) {
        engine::FileUtils::getInstance()->purgeCachedEntries();
        ParseHelper::restoreProgress(reply);
    }
    sendConnectGiftOnce();
    attempt->finish(true);
}

void FacebookLogin::sendConnectGiftOnce() {
    if (RequestSent::hasRequestOfType("facebook_connect"))
        return;
    // The type saved here must be the one tested above, because that record is what stops a second
    // gift. It is saved before the gift is sent, so the gift is not repeated if sending fails.
    RequestSent::saveRequest({engine::Value(engine::ValueMap{
        {"toUserID", engine::Value("SELF")},
        {"messageObject", engine::Value(engine::ValueMap{{"type", engine::Value("facebook_connect")}})}})});
    ParseHelper::sendFacebookConnectGift();
}
