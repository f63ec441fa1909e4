#include "social/MessageSendBox.h"

#include <new>

#include "engine/base/Log.h"
#include "engine/bridge/JavaBridge.h"

MessageSendBox* MessageSendBox::Instance() {
    static MessageSendBox* instance = new (std::nothrow) MessageSendBox();
    return instance;
}

MessageSendBox::MessageSendBox() {
    engine::JavaBridge::getInstance()->addReplyHandler(
        kSelectors, "afterMessageSent",
        [this](engine::Node* target, const engine::Value& value) { afterMessageSent(target, value); });
}

void MessageSendBox::afterMessageSent(engine::Node*, const engine::Value&) {
    engine::logLine("MessageSendBox::afterMessageSent() the reply is not handled yet");
}
