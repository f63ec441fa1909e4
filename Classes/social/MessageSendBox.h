#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/base/Value.h"
#include "social/MessageContainer.h"
#include "social/PendingRequests.h"

namespace engine {
class Node;
}

// The outbox ("messagesendbox.json"): answers waiting to be sent, in the order queued. Messages made on
// the device have no cloud id yet, so the outbox never merges them.
class MessageSendBox : public MessageContainer {
public:
    static constexpr const char* kFile = "messagesendbox.json";
    static constexpr const char* kSelectors = "MessageSendBoxSelector";
    static constexpr const char* kSentEvent = "MESSAGE_SEND_BOX_SENT";

    // Created on first use (start-up makes it), which registers the reply; null only when the
    // allocation fails.
    static MessageSendBox* Instance();
    // The next Instance() builds a fresh outbox from the file; the old one's registration goes with it.
    static void resetInstance();
    ~MessageSendBox() override;

    using MessageContainer::saveMessage;
    // Queued at the end, whatever its id.
    void saveMessage(std::shared_ptr<Message> message, bool save) override;
    // "sendMessages" with the queued messages that no unanswered send carries, and the request's
    // "RequestId"; nothing when there are none.
    void sendMessages();
    // A success removes the messages that its send carried (answers queued since stay); a failure keeps
    // everything for the next send. A repeated answer changes nothing.
    void afterMessageSent(engine::Node* target, const engine::Value& value);
    // A logout: empty and saved, and no send is waited for any more.
    void forgetMail();

private:
    MessageSendBox();

    // The messages of each send still unanswered.
    PendingRequests<std::vector<std::shared_ptr<Message>>> pending_;
    uint64_t nextKey_ = 0;
    std::mutex boxMutex_;
};
