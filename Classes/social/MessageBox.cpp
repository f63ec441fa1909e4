#include "social/MessageBox.h"

#include <new>

#include "engine/base/Log.h"
#include "engine/bridge/JavaBridge.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"

MessageBox* MessageBox::Instance() {
    static MessageBox* instance = new (std::nothrow) MessageBox();
    return instance;
}

MessageBox::MessageBox() {
    engine::JavaBridge::getInstance()->addReplyHandler(
        kSelectors, "fetchedMessageFromParse",
        [this](engine::Node* target, const engine::Value& value) { fetchedMessageFromParse(target, value); });
}

void MessageBox::fetchedMessageFromParse(engine::Node*, const engine::Value&) {
    engine::logLine("MessageBox::fetchedMessageFromParse() the reply is not handled yet");
}

void MessageBox::setNewMessageCount(int count) {
    if (count == newMessageCount_)
        return;
    newMessageCount_ = count;
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(kNewMessageCountEvent, this);
}
