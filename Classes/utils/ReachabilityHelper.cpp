/*
 * Packs the reply name into a one-entry map for the Java bridge; no reply handler is registered
 * here.
 */
#include "utils/ReachabilityHelper.h"

#include "engine/base/Value.h"
#include "engine/bridge/JavaBridge.h"

void ReachabilityHelper::isNetworkAvailable(const std::string& replyName) {
    engine::JavaBridge::getInstance()->send(
        kMessage, engine::Value(engine::ValueMap{{"CallbackName", engine::Value(replyName)}}));
}
