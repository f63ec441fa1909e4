/*
 * Stores the mail of all players in one state file, as a map with a "messages" list and a "next"
 * counter. post appends to the list, inbox filters it by addressee and remove takes entries out,
 * each working on a table freshly read from the file. Since post appends and remove keeps the
 * order of the rest, list order is age order.
 */
#include "javaside/Mail.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "data/JsonRead.h"
#include "javaside/StateFile.h"

namespace javaside {

namespace {

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

// Seconds with millisecond precision, as the backend stamps them.
double stamp(double now) {
    // Rounds down: 12.3456 becomes 12.345, so a stamp is not later than the moment given.
    return std::floor(now * 1000.0) / 1000.0;
}

}  // namespace

Mail::Mail(std::string file) : file_(std::move(file)) {}

engine::Value Mail::table() const {
    Value all = readStateFile(file_);
    if (all.getType() != Value::Type::MAP)
        all = Value(ValueMap{});
    return all;
}

std::string Mail::post(const std::string& from, const std::string& fromName, const std::string& to,
                       const engine::ValueMap& object, const std::string& action, double now) {
    Value all = table();
    ValueMap& map = all.asValueMap();
    // The counter is stored apart from the messages, so an id does not come back after a removal:
    // with "next" at 3 the message becomes "msg3" and 4 is stored, whatever is deleted later. A
    // missing or non-positive counter starts at 1.
    const int next = std::max(1, JsonRead::Reply::intOr(map, "next", 1));
    const std::string id = "msg" + std::to_string(next);
    map["next"] = Value(next + 1);
    const double at = stamp(now);
    const std::string type = JsonRead::Reply::stringOr(object, "type");
    ValueMap message{{"fromUserID", Value(from)},
                     {"fromUsername", Value(fromName)},
                     {"messageObject", Value(object)},
                     {"messageType", Value(action)},
                     {"toUserID", Value(to)},
                     {"objectId", Value(id)},
                     {"createdAt", Value(at)},
                     {"updatedAt", Value(at)},
                     {"messageTypeFull", Value(action + "_" + type)}};
    map["messages"].asValueVector().emplace_back(std::move(message));
    writeStateFile(file_, all);
    return id;
}

engine::ValueVector Mail::inbox(const std::string& userId) const {
    ValueVector out;
    const Value all = table();
    for (const Value& stored : listOf(all.asValueMap(), "messages")) {
        const ValueMap& m = stored.asValueMap();
        // An empty user id skips the filter and yields every player's messages.
        if (userId.empty() || JsonRead::Reply::stringOr(m, "toUserID") != userId)
            continue;
        // Rebuilt with the declared types: the file gives whole times back as integers.
        ValueMap message = m;
        message["createdAt"] = Value(JsonRead::Reply::doubleOr(m, "createdAt"));
        message["updatedAt"] = Value(JsonRead::Reply::doubleOr(m, "updatedAt"));
        out.emplace_back(std::move(message));
    }
    return out;
}

size_t Mail::remove(const std::string& userId, const std::vector<std::string>& objectIds) {
    Value all = table();
    ValueVector& messages = all.asValueMap()["messages"].asValueVector();
    const size_t before = messages.size();
    // A message goes only when both the addressee and the id match; ids that are unknown or listed
    // twice do no harm, since messages are counted and not ids.
    messages.erase(std::remove_if(messages.begin(), messages.end(),
                                  [&](const Value& v) {
                                      const ValueMap& m = v.asValueMap();
                                      return JsonRead::Reply::stringOr(m, "toUserID") == userId &&
                                             std::find(objectIds.begin(), objectIds.end(),
                                                       JsonRead::Reply::stringOr(m, "objectId")) !=
                                                 objectIds.end();
                                  }),
                   messages.end());
    const size_t removed = before - messages.size();
    // With nothing removed the file stays as it is.
    if (removed != 0)
        writeStateFile(file_, all);
    return removed;
}

}  // namespace javaside
