#include "social/MessageTrash.h"

#include <new>

#include "engine/base/Log.h"
#include "engine/bridge/JavaBridge.h"

MessageTrash* MessageTrash::Instance() {
    static MessageTrash* instance = new (std::nothrow) MessageTrash();
    return instance;
}

MessageTrash::MessageTrash() {
    engine::JavaBridge::getInstance()->addReplyHandler(
        kSelectors, "afterMessageTrashDumped",
        [this](engine::Node* target, const engine::Value& value) { afterMessageTrashDumped(target, value); });
}

void MessageTrash::afterMessageTrashDumped(engine::Node*, const engine::Value&) {
    engine::logLine("MessageTrash::afterMessageTrashDumped() the reply is not handled yet");
}
