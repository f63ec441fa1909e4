#pragma once
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Value.h"
#include "social/MessageContainer.h"
#include "social/PendingRequests.h"

namespace engine {
class Node;
}

// Handled mail waiting for deletion in the cloud ("messagetrash.json"). The inbox empties it in the
// cloud before every download; a message whose id is here is never counted again.
class MessageTrash : public MessageContainer {
public:
    static constexpr const char* kFile = "messagetrash.json";
    static constexpr const char* kSelectors = "MessageTrashSelector";
    static constexpr const char* kDumpedEvent = "MESSAGE_TRASH_IS_DUMPED";

    // Created on first use (start-up makes it), which registers the reply; null only when the
    // allocation fails.
    static MessageTrash* Instance();
    // The next Instance() builds a fresh trash from the file; the old one's registration goes with it.
    static void resetInstance();
    ~MessageTrash() override;

    // An empty trash posts kDumpedEvent at once; otherwise "messageTrashDeleteMsg" carries the ids and
    // the request's "RequestId".
    void dumpOnParse();
    // A success deletes the ids that its request carried (messages trashed since stay for the next
    // one); either way the event is posted, so the inbox is fetched: the filter drops what is still
    // here. A repeated answer changes nothing and posts nothing.
    void afterMessageTrashDumped(engine::Node* target, const engine::Value& value);
    void clearAndSave();
    // A logout: empty and saved, and no delete request is waited for any more.
    void forgetMail();

private:
    MessageTrash();

    // The ids of each delete request still unanswered.
    PendingRequests<std::vector<std::string>> pending_;
    std::mutex boxMutex_;
};
