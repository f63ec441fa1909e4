#pragma once
#include "engine/base/Value.h"

namespace engine {
class Node;
}

// The inbox of in-game mail. For now the singleton and its reply handler, registered when it is made; the
// mail subsystem fills in the box, its file and the handling.
class MessageBox {
public:
    static constexpr const char* kSelectors = "MessageBoxSelector";
    static constexpr const char* kNewMessageCountEvent = "MESSAGE_BOX_NEW_MESSAGE_COUNT_UPDATED";

    // Created on first use (start-up makes it); null only when the allocation fails.
    static MessageBox* Instance();

    void fetchedMessageFromParse(engine::Node* target, const engine::Value& value);

    // The number of new mail messages; a change posts kNewMessageCountEvent with the box as user data.
    int getNewMessageCount() const { return newMessageCount_; }
    void setNewMessageCount(int count);

private:
    MessageBox();

    int newMessageCount_ = 0;
};
