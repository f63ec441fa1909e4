#include "social/FacebookLogin.h"

#include "RequestSent.h"
#include "Settings.h"
#include "engine/base/Log.h"
#include "engine/base/Value.h"
#include "engine/bridge/JavaBridge.h"
#include "engine/platform/FileUtils.h"
#include "social/FBInfo.h"
#include "social/ParseHelper.h"
#include "social/SocialRead.h"

void FacebookLogin::start(engine::Node* target, const std::string& group, Done done) {
    engine::logLine("FacebookLogin::start");
    engine::JavaBridge::getInstance()->addReplyHandler(
        group, "fbLoginCallback",
        [target, group, done](engine::Node*, const engine::Value& reply) {
            onLogin(target, group, done, reply);
        },
        target);
    ParseHelper::loginFacebook();
}

void FacebookLogin::onLogin(engine::Node* target, const std::string& group, const Done& done,
                            const engine::Value& reply) {
    const engine::ValueMap* map = SocialRead::asMap(reply);
    const std::string id = map != nullptr ? SocialRead::stringOr(*map, "fbId") : std::string();
    if (map == nullptr || !SocialRead::isTrue(*map, "success") || id.empty()) {
        engine::logLine("FacebookLogin::onLogin the login failed");
        done(false);
        return;
    }
    if (FBInfo* fb = FBInfo::Instance()) {
        fb->setFBInfo(id, SocialRead::stringOr(*map, "fbName"), SocialRead::stringOr(*map, "fbFirstName"),
                      SocialRead::stringOr(*map, "fbEmail"),
                      FBInfo::genderFromText(SocialRead::stringOr(*map, "fbGender")));
    }
    // Saved with the flag, so a later reload of the settings keeps the identity.
    Settings::getInstance()->connectFB();
    if (SocialRead::isTrue(*map, "isNew")) {
        sendConnectGiftOnce();
        done(true);
        return;
    }
    engine::JavaBridge::getInstance()->addReplyHandler(
        group, "afterOnlineDataLoaded",
        [done](engine::Node*, const engine::Value& answer) { onOnlineDataLoaded(done, answer); }, target);
    ParseHelper::loadOnlineData();
}

void FacebookLogin::onOnlineDataLoaded(const Done& done, const engine::Value& reply) {
    if (!reply.isNull()) {
        engine::FileUtils::getInstance()->purgeCachedEntries();
        ParseHelper::restoreProgress(reply);
    }
    sendConnectGiftOnce();
    done(true);
}

void FacebookLogin::sendConnectGiftOnce() {
    if (RequestSent::hasRequestOfType("facebook_connect"))
        return;
    RequestSent::saveRequest({engine::Value(engine::ValueMap{
        {"toUserID", engine::Value("SELF")},
        {"messageObject", engine::Value(engine::ValueMap{{"type", engine::Value("facebook_connect")}})}})});
    ParseHelper::sendFacebookConnectGift();
}
