#pragma once
#include "engine/base/Value.h"

namespace engine {
class Node;
}

// Handled mail waiting for deletion in the cloud. For now the singleton and its reply handler, registered
// when it is made; the mail subsystem fills in the box, its file and the handling.
class MessageTrash {
public:
    static constexpr const char* kSelectors = "MessageTrashSelector";

    // Created on first use (start-up makes it); null only when the allocation fails.
    static MessageTrash* Instance();

    void afterMessageTrashDumped(engine::Node* target, const engine::Value& value);

private:
    MessageTrash();
};
