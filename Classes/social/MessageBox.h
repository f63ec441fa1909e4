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

    // Created on first use (start-up makes it); null only when the allocation fails.
    static MessageBox* Instance();

    void fetchedMessageFromParse(engine::Node* target, const engine::Value& value);

private:
    MessageBox();
};
