/*
 * Queues outgoing messages under rising number keys and sends them in batches through the Java
 * bridge. sendMessages() records each batch in pending_ under a request id, and afterMessageSent()
 * uses the id in the reply to find which messages to remove. boxMutex_ guards this exchange and is
 * taken before the container's mutex_; the reverse order could deadlock.
 */
#include "social/MessageSendBox.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "data/JsonRead.h"
#include "engine/base/Log.h"
#include "engine/bridge/JavaBridge.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"

namespace {
MessageSendBox* gInstance = nullptr;
}  // namespace

MessageSendBox* MessageSendBox::Instance() {
    if (gInstance == nullptr)
        gInstance = new (std::nothrow) MessageSendBox();
    return gInstance;
}

void MessageSendBox::resetInstance() {
    delete gInstance;
    gInstance = nullptr;
}

MessageSendBox::MessageSendBox() : MessageContainer(kFile, false) {
    // By now nextKey_ is initialised, which it would not be during the base constructor. Three
    // loaded records take keys 0 to 2, and the next message gets 3.
    loadJson();
    engine::JavaBridge::getInstance()->addReplyHandler(
        kSelectors, "afterMessageSent",
        [this](engine::Node* target, const engine::Value& value) { afterMessageSent(target, value); });
}

MessageSendBox::~MessageSendBox() {
    // The handler captures this, so it must go before the object does.
    engine::JavaBridge::getInstance()->removeGroup(kSelectors);
}

void MessageSendBox::saveMessage(std::shared_ptr<Message> message, bool save) {
    if (message) {
        // Keys in queue order.
        char key[24];
        // The map sorts keys as text, so without padding "10" would come before "9". Twenty digits
        // hold the largest 64-bit number and fit the buffer with its terminator.
        std::snprintf(key, sizeof key, "%020llu", static_cast<unsigned long long>(nextKey_++));
        container_->emplace(key, std::move(message));
    }
    saveData(save);
}

void MessageSendBox::sendMessages() {
    std::lock_guard<std::mutex> lock(boxMutex_);
    std::vector<std::shared_ptr<Message>> sent;
    engine::ValueVector data;
    {
        std::lock_guard<std::mutex> containerLock(mutex_);
        for (const auto& item : *container_) {
            const std::shared_ptr<Message>& message = item.second;
            // Already on its way: it goes again only if that send fails, or the friend gets it twice.
            if (pending_.anyWaiting([&message](const std::vector<std::shared_ptr<Message>>& carried) {
                    return std::find(carried.begin(), carried.end(), message) != carried.end();
                }))
                continue;
            sent.push_back(message);
            data.emplace_back(message->getValueMap());
        }
    }
    if (sent.empty())
        return;
    // The batch is recorded before the send, so even an immediate reply finds it.
    const std::string id = pending_.add(std::move(sent));
    engine::JavaBridge::getInstance()->send(
        "sendMessages", engine::Value(engine::ValueMap{{"Data", engine::Value(std::move(data))},
                                                       {decltype(pending_)::kKey, engine::Value(id)}}));
}

void MessageSendBox::afterMessageSent(engine::Node*, const engine::Value& value) {
    {
        std::lock_guard<std::mutex> lock(boxMutex_);
        // Taken before success is checked, so a failed send also stops waiting and its messages
        // can go out again.
        const auto taken = pending_.take(value);
        if (!taken) {
            engine::logLine("MessageSendBox::afterMessageSent() no send waits for this answer; ignored");
            return;
        }
        const std::vector<std::shared_ptr<Message>>& sent = *taken;
        const engine::ValueMap* answer = JsonRead::Reply::asMap(value);
        if (answer == nullptr || !JsonRead::Reply::isTrue(*answer, "success")) {
            engine::logLine(
                "MessageSendBox::afterMessageSent() not sent; the messages stay for the next send");
            return;
        }
        for (auto it = container_->begin(); it != container_->end();) {
            if (std::find(sent.begin(), sent.end(), it->second) != sent.end())
                it = container_->erase(it);
            else
                ++it;
        }
        saveJson();
    }
    // Sent after boxMutex_ is released, so a listener may call sendMessages() without deadlock.
    // Only a success gets this far.
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(kSentEvent, this);
}

void MessageSendBox::forgetMail() {
    std::lock_guard<std::mutex> lock(boxMutex_);
    // With no batch waiting, a late reply is ignored and cannot touch mail queued afterwards.
    pending_.clear();
    clearCntainer();
    saveJson();
}
