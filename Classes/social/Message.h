#pragma once
#include <rapidjson/document.h>

#include <memory>
#include <string>

#include "engine/base/Value.h"
#include "utils/QMtm.h"

class MessageObject;

// One in-game mail message: sender, receiver, the payload (a life, a key, beans) and whether it gives
// or asks, with the cloud backend's id and times. Two forms: JSON in the mail files (times in whole
// seconds when read back) and engine values over the bridge (times in whole milliseconds).
class Message {
public:
    // The payload kind; its wire name is the payload's "type".
    enum class Type : int {
        None = 0,
        FriendPetBean = 1,    // "friend_pet_bean"
        Life = 2,             // "life"
        Key = 3,              // "key"
        WatchGiftHeart = 4,   // "watch_gift_heart"
        FacebookConnect = 5,  // "facebook_connect"
        GlimmerfinGift = 6,   // "glimmerfin_gift"
    };
    // "response": something given; "request": something asked.
    enum class ActionType : int { None = 0, Response = 1, Request = 2 };

    static std::shared_ptr<Message> Create();
    // Null when a member the file form needs is missing or of another kind.
    static std::shared_ptr<Message> Create(const rapidjson::Value& json);
    static std::shared_ptr<Message> Create(const engine::ValueMap& map);

    // Unknown names read as None; None writes as "".
    static std::string getStringByType(Type type);
    static Type getTypeByString(const std::string& name);
    static std::string getStringByActionType(ActionType type);
    static ActionType getActionTypeByString(const std::string& name);

    // A new payload of the kind; null for None.
    static std::shared_ptr<MessageObject> getMessageObject(Type type);
    // Made by its "type", then read by the payload itself; null when the kind is unknown.
    static std::shared_ptr<MessageObject> getMessageObjectByJsonValue(const rapidjson::Value& json);
    static std::shared_ptr<MessageObject> getMessageObjectByValueMap(const engine::ValueMap& map);

    bool isA(ActionType action, Type type) const;
    bool isSameFromAndTo() const { return fromUserID == toUserID; }
    // A friend's id, or one of the game's own sender ids.
    bool isMessageFromFriend() const;
    Type getType() const;

    // False (and the message unchanged) when a required member is missing or of another kind.
    bool setByJsonValue(const rapidjson::Value& json);
    rapidjson::Value getJsonValue(rapidjson::Document::AllocatorType& allocator) const;
    // A missing or mistyped key reads as "", 0 or an empty map.
    void restoreFromValueMap(const engine::ValueMap& map);
    engine::ValueMap getValueMap() const;

    std::string fromUserID;
    std::string fromUsername;
    std::shared_ptr<MessageObject> messageObject;
    ActionType messageType = ActionType::None;
    std::string toUserID;
    std::string objectId;
    QMTime createdAt;
    QMTime updatedAt;
};
