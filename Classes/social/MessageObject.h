#pragma once
#include <rapidjson/document.h>

#include <memory>
#include <string>

#include "engine/base/Value.h"
#include "social/Message.h"

// The payload of a mail message. The base carries the kind ("type"); each kind adds its own members.
class MessageObject {
public:
    virtual ~MessageObject() = default;

    virtual void setByJsonValue(const rapidjson::Value& json);
    virtual rapidjson::Value getJsonValue(rapidjson::Document::AllocatorType& allocator) const;
    virtual engine::ValueMap getValueMap() const;
    virtual void restoreFromValueMap(const engine::ValueMap& map);

    Message::Type type = Message::Type::None;

protected:
    explicit MessageObject(Message::Type kind) : type(kind) {}
};

// Beans a friend's leader pet earned for the player in a stage.
class MessageFriendPetBean : public MessageObject {
public:
    static std::shared_ptr<MessageFriendPetBean> Create(int amount, int friendPetLeaderID);
    MessageFriendPetBean() : MessageObject(Message::Type::FriendPetBean) {}

    void setByJsonValue(const rapidjson::Value& json) override;
    rapidjson::Value getJsonValue(rapidjson::Document::AllocatorType& allocator) const override;
    engine::ValueMap getValueMap() const override;
    void restoreFromValueMap(const engine::ValueMap& map) override;

    int amount = 0;
    int friendPetLeaderID = 0;
};

class MessageLife : public MessageObject {
public:
    static std::shared_ptr<MessageLife> Create() { return std::make_shared<MessageLife>(); }
    MessageLife() : MessageObject(Message::Type::Life) {}
};

// A key to a locked zone; the area is the zone's file name ("<zone key>.json").
class MessageKey : public MessageObject {
public:
    static std::shared_ptr<MessageKey> Create(const std::string& area);
    MessageKey() : MessageObject(Message::Type::Key) {}

    void setByJsonValue(const rapidjson::Value& json) override;
    rapidjson::Value getJsonValue(rapidjson::Document::AllocatorType& allocator) const override;
    engine::ValueMap getValueMap() const override;
    void restoreFromValueMap(const engine::ValueMap& map) override;

    // The area without its first ".json" (the area itself when it has none).
    std::string getZoneShortName() const;
    std::string getLockName() const { return getZoneShortName() + "Lock"; }

    std::string area;
};

class MessageWatchGiftHeart : public MessageObject {
public:
    static std::shared_ptr<MessageWatchGiftHeart> Create() {
        return std::make_shared<MessageWatchGiftHeart>();
    }
    MessageWatchGiftHeart() : MessageObject(Message::Type::WatchGiftHeart) {}
};

// Beans for payloads that carry only an amount.
class MessageAmountObject : public MessageObject {
public:
    void setByJsonValue(const rapidjson::Value& json) override;
    rapidjson::Value getJsonValue(rapidjson::Document::AllocatorType& allocator) const override;
    engine::ValueMap getValueMap() const override;
    void restoreFromValueMap(const engine::ValueMap& map) override;

    int amount = 0;

protected:
    using MessageObject::MessageObject;
};

// The game's gift for connecting to Facebook.
class MessageFacebookConnectGift : public MessageAmountObject {
public:
    static std::shared_ptr<MessageFacebookConnectGift> Create(int amount);
    MessageFacebookConnectGift() : MessageAmountObject(Message::Type::FacebookConnect) {}
};

// A bean gift from the game itself.
class MessageGlimmerfinGift : public MessageAmountObject {
public:
    static std::shared_ptr<MessageGlimmerfinGift> Create(int amount);
    MessageGlimmerfinGift() : MessageAmountObject(Message::Type::GlimmerfinGift) {}
};
