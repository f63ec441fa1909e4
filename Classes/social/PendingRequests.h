#pragma once
#include <algorithm>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>

#include "data/JsonRead.h"
#include "engine/base/Value.h"

// The requests of one mail box still waiting for their answers. Each request carries a "RequestId" that
// the Java side returns in its answer, so an answer settles only its own request and a retried copy of
// an answer already taken settles nothing. An answer without an id (a Java side that does not return
// it) settles the oldest request; an id that is no string settles none.
template <class Payload>
class PendingRequests {
public:
    static constexpr const char* kKey = "RequestId";

    // The id to send with the request.
    std::string add(Payload payload) {
        std::string id = std::to_string(++last_);
        waiting_.emplace_back(id, std::move(payload));
        return id;
    }

    // The payload of the request the answer belongs to, no longer waiting; empty for a repeat or an
    // answer nobody waits for.
    std::optional<Payload> take(const engine::Value& answer) {
        const engine::ValueMap* map = JsonRead::Reply::asMap(answer);
        const engine::Value& id = map != nullptr ? engine::lookup(*map, kKey) : engine::Value::Null;
        auto it = waiting_.begin();
        if (id.getType() == engine::Value::Type::STRING) {
            while (it != waiting_.end() && it->first != id.asString())
                ++it;
        } else if (!id.isNull()) {
            it = waiting_.end();
        }
        if (it == waiting_.end())
            return std::nullopt;
        std::optional<Payload> payload(std::move(it->second));
        waiting_.erase(it);
        return payload;
    }

    // Whether a request still waiting carries a payload that the predicate accepts.
    template <class Predicate>
    bool anyWaiting(Predicate accepts) const {
        return std::any_of(waiting_.begin(), waiting_.end(),
                           [&accepts](const auto& request) { return accepts(request.second); });
    }

    void clear() { waiting_.clear(); }

private:
    std::deque<std::pair<std::string, Payload>> waiting_;
    uint64_t last_ = 0;
};
