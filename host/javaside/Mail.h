#pragma once
#include <string>
#include <vector>

#include "engine/base/Value.h"

// The cloud's mail table (a file in the cloud folder): every message between the players, with the
// backend's object id and times. The player's inbox is what is addressed to them; what the player
// sends is kept for its addressee, so answers reach the friends.
namespace javaside {

class Mail {
public:
    explicit Mail(std::string file);

    // Stores a message as the backend does: a new object id, created and updated now. `object` is
    // the payload ({"type": ..., the kind's fields}); `action` "request" or "response".
    std::string post(const std::string& from, const std::string& fromName, const std::string& to,
                     const engine::ValueMap& object, const std::string& action, double now);
    // The message maps addressed to the user, oldest first.
    engine::ValueVector inbox(const std::string& userId) const;
    // Removes the listed messages addressed to the user; others' are left alone. The number removed.
    size_t remove(const std::string& userId, const std::vector<std::string>& objectIds);

private:
    engine::Value table() const;

    std::string file_;
};

}  // namespace javaside
