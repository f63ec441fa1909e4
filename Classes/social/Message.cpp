/*
 * Converts messages between players to and from JSON and engine value maps, and builds new ones to
 * send. A message carries an envelope (sender, receiver, action, times) and one payload object,
 * whose class is chosen by the "type" text inside the payload. Reading goes from that text to a
 * Type, to a blank payload, which then reads its own fields; writing goes the other way, each
 * payload adding its fields to what the base class wrote. The factory fills the envelope first and
 * then attaches a payload.
 */
#include "social/Message.h"

#include <new>

#include "data/JsonRead.h"
#include "social/FBInfo.h"
#include "social/FriendDataContainer.h"
#include "social/MessageFactory.h"
#include "social/MessageObject.h"
#include "utils/GFFileUtils.h"

namespace {

struct TypeName {
    Message::Type type;
    const char* name;
};

// Both name lookups use this table, so the two directions cannot drift apart. A new type needs a
// row here and a case in getMessageObject(); without the row its name reads back as None, and
// without the case it gets no payload. The texts are part of the stored and sent format.
constexpr TypeName kTypeNames[] = {{Message::Type::FriendPetBean, "friend_pet_bean"},
                                   {Message::Type::Life, "life"},
                                   {Message::Type::Key, "key"},
                                   {Message::Type::WatchGiftHeart, "watch_gift_heart"},
                                   {Message::Type::FacebookConnect, "facebook_connect"},
                                   {Message::Type::GlimmerfinGift, "glimmerfin_gift"}};

rapidjson::Value jsonString(const std::string& text, rapidjson::Document::AllocatorType& a) {
    return GFFileUtils::getJsonStringValue(text, a);
}

}  // namespace

// ---------------------------------------------------------------- names

std::string Message::getStringByType(Type type) {
    for (const TypeName& t : kTypeNames) {
        if (t.type == type)
            return t.name;
    }
    // Type::None has no row and ends up here, as the empty text.
    return "";
}

Message::Type Message::getTypeByString(const std::string& name) {
    for (const TypeName& t : kTypeNames) {
        if (name == t.name)
            return t.type;
    }
    // Names match exactly, including case, so "Life" gives None just as an unknown name does.
    return Type::None;
}

std::string Message::getStringByActionType(ActionType type) {
    switch (type) {
        case ActionType::Response:
            return "response";
        case ActionType::Request:
            return "request";
        case ActionType::None:
            break;
    }
    return "";
}

Message::ActionType Message::getActionTypeByString(const std::string& name) {
    if (name == "response")
        return ActionType::Response;
    if (name == "request")
        return ActionType::Request;
    return ActionType::None;
}

// ---------------------------------------------------------------- making

std::shared_ptr<Message> Message::Create() {
    return std::make_shared<Message>();
}

std::shared_ptr<Message> Message::Create(const rapidjson::Value& json) {
    auto message = Create();
    // A message that lacks a required field is dropped as a whole and the caller gets null. The
    // value map overload has no such check and returns a message in any case.
    return message->setByJsonValue(json) ? message : nullptr;
}

std::shared_ptr<Message> Message::Create(const engine::ValueMap& map) {
    auto message = Create();
    message->restoreFromValueMap(map);
    return message;
}

// Gives a blank payload of the class that belongs to the type, or null for None. The JSON and
// value map readers both start from it, so they agree on which class a type gets.
std::shared_ptr<MessageObject> Message::getMessageObject(Type type) {
    switch (type) {
        case Type::FriendPetBean:
            return std::make_shared<MessageFriendPetBean>();
        case Type::Life:
            return std::make_shared<MessageLife>();
        case Type::Key:
            return std::make_shared<MessageKey>();
        case Type::WatchGiftHeart:
            return std::make_shared<MessageWatchGiftHeart>();
        case Type::FacebookConnect:
            return std::make_shared<MessageFacebookConnectGift>();
        case Type::GlimmerfinGift:
            return std::make_shared<MessageGlimmerfinGift>();
        case Type::None:
            break;
    }
    return nullptr;
}

std::shared_ptr<MessageObject> Message::getMessageObjectByJsonValue(const rapidjson::Value& json) {
    // Text that is missing or unknown leads to None and thus to a null payload, which is returned
    // without reading further.
    auto payload = getMessageObject(getTypeByString(JsonRead::Reply::stringOr(json, "type")));
    if (payload)
        payload->setByJsonValue(json);
    return payload;
}

std::shared_ptr<MessageObject> Message::getMessageObjectByValueMap(const engine::ValueMap& map) {
    auto payload = getMessageObject(getTypeByString(JsonRead::Reply::stringOr(map, "type")));
    if (payload)
        payload->restoreFromValueMap(map);
    return payload;
}

// ---------------------------------------------------------------- queries

Message::Type Message::getType() const {
    return messageObject ? messageObject->type : Type::None;
}

bool Message::isA(ActionType action, Type type) const {
    // A message without a payload matches nothing, not even Type::None, although getType() reports
    // None for it.
    return messageObject && messageType == action && messageObject->type == type;
}

bool Message::isMessageFromFriend() const {
    // The first call may create the container and so read the friends files. The game's own two
    // sender ids pass as friends here too.
    const FriendDataContainer* friends = FriendDataContainer::Instance();
    return friends != nullptr && friends->isHaveUserID(fromUserID);
}

// ---------------------------------------------------------------- JSON

bool Message::setByJsonValue(const rapidjson::Value& json) {
    // The required fields are read into locals first and moved into the message only after all are
    // found, so a failed call leaves the message exactly as it was.
    std::string from;
    std::string action;
    std::string to;
    std::string id;
    double created = 0;
    double updated = 0;
    const rapidjson::Value* payload = JsonRead::object(json, "messageObject");
    // The sender's name is not among the required fields. The payload must be an object, but its
    // type need not be known.
    if (!JsonRead::Reply::getString(json, "fromUserID", from) || payload == nullptr ||
        !JsonRead::Reply::getString(json, "messageType", action) ||
        !JsonRead::Reply::getString(json, "toUserID", to) ||
        !JsonRead::Reply::getString(json, "objectId", id) ||
        !JsonRead::Reply::getDouble(json, "createdAt", created) ||
        !JsonRead::Reply::getDouble(json, "updatedAt", updated))
        return false;
    fromUserID = std::move(from);
    fromUsername = JsonRead::Reply::stringOr(json, "fromUsername");
    // An unknown type leaves messageObject null and the message is still accepted, so getType()
    // returns None for it.
    messageObject = getMessageObjectByJsonValue(*payload);
    messageType = getActionTypeByString(action);
    toUserID = std::move(to);
    objectId = std::move(id);
    createdAt = JsonRead::Reply::timeFromWholeSeconds(created);
    updatedAt = JsonRead::Reply::timeFromWholeSeconds(updated);
    return true;
}

rapidjson::Value Message::getJsonValue(rapidjson::Document::AllocatorType& a) const {
    // Keys are string literals that the JSON value refers to without copying, while the texts are
    // made with the caller's allocator. The result may be used only as long as that allocator
    // lives.
    rapidjson::Value json(rapidjson::kObjectType);
    json.AddMember("fromUserID", jsonString(fromUserID, a), a);
    json.AddMember("fromUsername", jsonString(fromUsername, a), a);
    if (messageObject) {
        json.AddMember("messageObject", messageObject->getJsonValue(a), a);
    } else {
        // A missing payload is written as an object with an empty type, because setByJsonValue()
        // refuses a message without a messageObject. Read back, the empty type gives None and so a
        // null payload again.
        rapidjson::Value none(rapidjson::kObjectType);
        none.AddMember("type", "", a);
        json.AddMember("messageObject", none, a);
    }
    json.AddMember("messageType", jsonString(getStringByActionType(messageType), a), a);
    json.AddMember("toUserID", jsonString(toUserID, a), a);
    json.AddMember("objectId", jsonString(objectId, a), a);
    json.AddMember("createdAt", JsonRead::Reply::secondsOf(createdAt), a);
    json.AddMember("updatedAt", JsonRead::Reply::secondsOf(updatedAt), a);
    // Derived from the action and the type, for example "request_life" or "response_key". Neither
    // reader looks at it, so messageType and the payload's type decide. Without a payload the text
    // ends at the underscore, as in "request_".
    json.AddMember("messageTypeFull",
                   jsonString(getStringByActionType(messageType) + "_" + getStringByType(getType()), a), a);
    return json;
}

// ---------------------------------------------------------------- engine values

void Message::restoreFromValueMap(const engine::ValueMap& map) {
    // Each field is overwritten, with a default where the map has none, so nothing from an earlier
    // use of the message survives. No field is required here.
    fromUserID = JsonRead::Reply::stringOr(map, "fromUserID");
    fromUsername = JsonRead::Reply::stringOr(map, "fromUsername");
    const engine::ValueMap* payload = JsonRead::Reply::mapAt(map, "messageObject");
    messageObject = payload != nullptr ? getMessageObjectByValueMap(*payload) : nullptr;
    messageType = getActionTypeByString(JsonRead::Reply::stringOr(map, "messageType"));
    toUserID = JsonRead::Reply::stringOr(map, "toUserID");
    objectId = JsonRead::Reply::stringOr(map, "objectId");
    // This map counts in whole milliseconds, while setByJsonValue() takes whole seconds:
    // 1700000000000 here is the same moment as 1700000000 there.
    createdAt = JsonRead::Reply::timeFromWholeMillis(JsonRead::Reply::doubleOr(map, "createdAt"));
    updatedAt = JsonRead::Reply::timeFromWholeMillis(JsonRead::Reply::doubleOr(map, "updatedAt"));
}

engine::ValueMap Message::getValueMap() const {
    engine::ValueMap map;
    map["fromUserID"] = engine::Value(fromUserID);
    map["fromUsername"] = engine::Value(fromUsername);
    map["messageObject"] = engine::Value(messageObject ? messageObject->getValueMap()
                                                       : engine::ValueMap{{"type", engine::Value("")}});
    map["messageType"] = engine::Value(getStringByActionType(messageType));
    map["toUserID"] = engine::Value(toUserID);
    map["objectId"] = engine::Value(objectId);
    map["createdAt"] = engine::Value(JsonRead::Reply::secondsOf(createdAt));
    map["updatedAt"] = engine::Value(JsonRead::Reply::secondsOf(updatedAt));
    map["messageTypeFull"] =
        engine::Value(getStringByActionType(messageType) + "_" + getStringByType(getType()));
    return map;
}

// ---------------------------------------------------------------- payloads

void MessageObject::setByJsonValue(const rapidjson::Value& json) {
    // Replaces the type with the one in the text. Through getMessageObjectByJsonValue() both come
    // from the same "type" field, so the class and the type agree; calling this directly with
    // another kind's JSON would break that match.
    type = Message::getTypeByString(JsonRead::Reply::stringOr(json, "type"));
}

rapidjson::Value MessageObject::getJsonValue(rapidjson::Document::AllocatorType& a) const {
    rapidjson::Value json(rapidjson::kObjectType);
    json.AddMember("type", jsonString(Message::getStringByType(type), a), a);
    return json;
}

engine::ValueMap MessageObject::getValueMap() const {
    // The derived payloads start from this map and add their own keys, so "type" must not be
    // reused by them for anything else.
    return engine::ValueMap{{"type", engine::Value(Message::getStringByType(type))}};
}

void MessageObject::restoreFromValueMap(const engine::ValueMap& map) {
    type = Message::getTypeByString(JsonRead::Reply::stringOr(map, "type"));
}

// Sets only the two fields of its own; they are stored as given, without a range check.
std::shared_ptr<MessageFriendPetBean> MessageFriendPetBean::Create(int amount, int friendPetLeaderID) {
    auto payload = std::make_shared<MessageFriendPetBean>();
    payload->amount = amount;
    payload->friendPetLeaderID = friendPetLeaderID;
    return payload;
}

void MessageFriendPetBean::setByJsonValue(const rapidjson::Value& json) {
    // The base call comes first in each derived reader and takes care of the type; leaving it out
    // would keep the type the object had before.
    MessageObject::setByJsonValue(json);
    amount = JsonRead::Reply::intOr(json, "amount");
    friendPetLeaderID = JsonRead::Reply::intOr(json, "friendPetLeaderID");
}

rapidjson::Value MessageFriendPetBean::getJsonValue(rapidjson::Document::AllocatorType& a) const {
    // Starts from the object the base class made, so the type and the extra fields sit side by
    // side at one level and not in a nested object.
    rapidjson::Value json = MessageObject::getJsonValue(a);
    json.AddMember("amount", amount, a);
    json.AddMember("friendPetLeaderID", friendPetLeaderID, a);
    return json;
}

engine::ValueMap MessageFriendPetBean::getValueMap() const {
    engine::ValueMap map = MessageObject::getValueMap();
    map["amount"] = engine::Value(amount);
    map["friendPetLeaderID"] = engine::Value(friendPetLeaderID);
    return map;
}

void MessageFriendPetBean::restoreFromValueMap(const engine::ValueMap& map) {
    MessageObject::restoreFromValueMap(map);
    amount = JsonRead::Reply::intOr(map, "amount");
    friendPetLeaderID = JsonRead::Reply::intOr(map, "friendPetLeaderID");
}

// The area is stored unchanged, with its file ending if it has one; getZoneShortName() cuts that
// off when asked.
std::shared_ptr<MessageKey> MessageKey::Create(const std::string& area) {
    auto payload = std::make_shared<MessageKey>();
    payload->area = area;
    return payload;
}

void MessageKey::setByJsonValue(const rapidjson::Value& json) {
    MessageObject::setByJsonValue(json);
    area = JsonRead::Reply::stringOr(json, "area");
}

rapidjson::Value MessageKey::getJsonValue(rapidjson::Document::AllocatorType& a) const {
    rapidjson::Value json = MessageObject::getJsonValue(a);
    json.AddMember("area", jsonString(area, a), a);
    return json;
}

engine::ValueMap MessageKey::getValueMap() const {
    engine::ValueMap map = MessageObject::getValueMap();
    map["area"] = engine::Value(area);
    return map;
}

void MessageKey::restoreFromValueMap(const engine::ValueMap& map) {
    // Overwrites both the type and the area, so a reused object keeps neither.
    MessageObject::restoreFromValueMap(map);
    area = JsonRead::Reply::stringOr(map, "area");
}

std::string MessageKey::getZoneShortName() const {
    std::string name = area;
    // Looks for the first ".json" anywhere in the text and removes just those five characters:
    // "arena3.json" gives "arena3", and a name without it comes back whole. The area itself is not
    // changed, as the work is done on a copy.
    const size_t at = name.find(".json");
    if (at != std::string::npos)
        name.erase(at, 5);
    return name;
}

void MessageAmountObject::setByJsonValue(const rapidjson::Value& json) {
    // The type is read by the base class and the amount here, so a payload with nothing more than
    // an amount needs no reader of its own.
    MessageObject::setByJsonValue(json);
    amount = JsonRead::Reply::intOr(json, "amount");
}

rapidjson::Value MessageAmountObject::getJsonValue(rapidjson::Document::AllocatorType& a) const {
    rapidjson::Value json = MessageObject::getJsonValue(a);
    // A number is stored inside the JSON value itself, so unlike a text it needs no conversion
    // through jsonString().
    json.AddMember("amount", amount, a);
    return json;
}

engine::ValueMap MessageAmountObject::getValueMap() const {
    engine::ValueMap map = MessageObject::getValueMap();
    map["amount"] = engine::Value(amount);
    return map;
}

void MessageAmountObject::restoreFromValueMap(const engine::ValueMap& map) {
    MessageObject::restoreFromValueMap(map);
    amount = JsonRead::Reply::intOr(map, "amount");
}

// Only the amount is set here. The type is left as the new object has it, and getStringByType()
// turns that into the text that is sent.
std::shared_ptr<MessageFacebookConnectGift> MessageFacebookConnectGift::Create(int amount) {
    auto payload = std::make_shared<MessageFacebookConnectGift>();
    payload->amount = amount;
    return payload;
}

std::shared_ptr<MessageGlimmerfinGift> MessageGlimmerfinGift::Create(int amount) {
    auto payload = std::make_shared<MessageGlimmerfinGift>();
    payload->amount = amount;
    return payload;
}

// ---------------------------------------------------------------- factory

MessageFactory* MessageFactory::Instance() {
    // Made once, on the first call, and kept until the program ends. If that allocation fails,
    // null is kept as well and every later call returns it, so callers have to allow for null.
    static MessageFactory* instance = new (std::nothrow) MessageFactory();
    return instance;
}

// Common first step of the other create methods: it fills in sender, receiver and action and
// leaves the payload empty. A message taken straight from here has Type::None until a payload is
// attached. The object id and the two times are not set either.
std::shared_ptr<Message> MessageFactory::createMessage(const std::string& toUserID,
                                                       Message::ActionType action) const {
    auto message = Message::Create();
    // Without the Facebook record the sender's id and name keep the values of a new message; the
    // message is made all the same.
    if (const FBInfo* fb = FBInfo::Instance()) {
        message->fromUserID = fb->getId();
        message->fromUsername = fb->getName();
    }
    message->toUserID = toUserID;
    message->messageType = action;
    return message;
}

// The caller chooses the action, so the same payload serves both to ask for a life and to send
// one; isA() tells the two apart.
std::shared_ptr<Message> MessageFactory::createMessageLife(const std::string& toUserID,
                                                           Message::ActionType action) const {
    auto message = createMessage(toUserID, action);
    message->messageObject = MessageLife::Create();
    return message;
}

std::shared_ptr<Message> MessageFactory::createMessageKey(const std::string& toUserID,
                                                          Message::ActionType action,
                                                          const std::string& area) const {
    auto message = createMessage(toUserID, action);
    // The area travels inside the payload, so the receiver can tell which zone the key is for from
    // the message alone.
    message->messageObject = MessageKey::Create(area);
    return message;
}

std::shared_ptr<Message> MessageFactory::createMessageFriendPetBean(const std::string& toUserID, int amount,
                                                                    int friendPetLeaderID) const {
    // The action is fixed to Response, so no request of this kind comes from the factory.
    auto message = createMessage(toUserID, Message::ActionType::Response);
    message->messageObject = MessageFriendPetBean::Create(amount, friendPetLeaderID);
    return message;
}

std::shared_ptr<Message> MessageFactory::createMessageWatchGiftHeart(const std::string& toUserID) const {
    auto message = createMessage(toUserID, Message::ActionType::Response);
    // Like the life payload it is created without arguments, so type and action are all that this
    // message says beyond sender and receiver.
    message->messageObject = MessageWatchGiftHeart::Create();
    return message;
}
