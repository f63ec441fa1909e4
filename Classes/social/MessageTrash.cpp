/*
 * Holds messages to be deleted from the cloud, keyed by their cloud ids. dumpOnParse() sends the
 * ids as one request and records them in pending_; afterMessageTrashDumped() matches the reply and
 * removes those ids once the cloud confirms. boxMutex_ covers both steps, and kDumpedEvent tells
 * listeners that a dump has ended.
 */
#include "social/MessageTrash.h"

#include <new>

#include "data/JsonRead.h"
#include "engine/base/Log.h"
#include "engine/bridge/JavaBridge.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"

namespace {
MessageTrash* gInstance = nullptr;
}  // namespace

MessageTrash* MessageTrash::Instance() {
    if (gInstance == nullptr)
        gInstance = new (std::nothrow) MessageTrash();
    return gInstance;
}

void MessageTrash::resetInstance() {
    delete gInstance;
    gInstance = nullptr;
}

MessageTrash::MessageTrash() : MessageContainer(kFile) {
    engine::JavaBridge::getInstance()->addReplyHandler(
        kSelectors, "afterMessageTrashDumped",
        [this](engine::Node* target, const engine::Value& value) { afterMessageTrashDumped(target, value); });
}

MessageTrash::~MessageTrash() {
    engine::JavaBridge::getInstance()->removeGroup(kSelectors);
}

void MessageTrash::dumpOnParse() {
    engine::logLine("MessageTrash::dumpOnParse()");
    bool dumped = false;
    {
        std::lock_guard<std::mutex> lock(boxMutex_);
        std::vector<std::string> ids;
        engine::ValueVector list;
        for (const auto& item : *container_) {
            // A message the cloud never stored has no id to delete.
            if (item.first.empty())
                continue;
            ids.push_back(item.first);
            list.emplace_back(item.first);
        }
        if (ids.empty()) {
            container_->clear();
            dumped = true;
        } else {
            // A second dump before the reply sends the same ids again. That does no harm here, as
            // erasing an id already gone does nothing.
            const std::string id = pending_.add(std::move(ids));
            engine::JavaBridge::getInstance()->send(
                "messageTrashDeleteMsg",
                engine::Value(engine::ValueMap{{"ObjectIdList", engine::Value(list)},
                                               {decltype(pending_)::kKey, engine::Value(id)}}));
        }
    }
    // Dispatched outside the lock, since a listener that starts another dump would otherwise block
    // on boxMutex_.
    if (dumped)
        engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(kDumpedEvent, this);
}

void MessageTrash::afterMessageTrashDumped(engine::Node*, const engine::Value& value) {
    engine::logLine("MessageTrash::afterMessageTrashDumped in");
    {
        std::lock_guard<std::mutex> lock(boxMutex_);
        const auto taken = pending_.take(value);
        if (!taken) {
            engine::logLine(
                "MessageTrash::afterMessageTrashDumped() no delete request waits for this answer; ignored");
            return;
        }
        const std::vector<std::string>& ids = *taken;
        const engine::ValueMap* answer = JsonRead::Reply::asMap(value);
        if (answer != nullptr && JsonRead::Reply::isTrue(*answer, "success")) {
            // Only the ids of this request go, so messages trashed since then wait for the next
            // dump.
            for (const std::string& id : ids)
                container_->erase(id);
            saveJson();
        } else {
            engine::logLine(
                "MessageTrash::afterMessageTrashDumped() the cloud kept the messages; the trash stays");
        }
    }
    // Reached on refusal as well as success, so listeners are not left waiting; only an unmatched
    // reply skips it.
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(kDumpedEvent, this);
}

void MessageTrash::clearAndSave() {
    // Unlike forgetMail(), this keeps the pending requests, so their replies are still accepted
    // and still raise the event.
    clearCntainer();
    saveJson();
}

void MessageTrash::forgetMail() {
    std::lock_guard<std::mutex> lock(boxMutex_);
    // Replies to earlier requests now match nothing and are ignored, without an event.
    pending_.clear();
    clearCntainer();
    saveJson();
}
