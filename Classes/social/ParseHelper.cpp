#include "social/ParseHelper.h"

#include "engine/bridge/JavaBridge.h"

void ParseHelper::logoutFacebook() {
    engine::JavaBridge::getInstance()->send("logoutFacebook", engine::Value::Null);
}
