#pragma once
#include <memory>
#include <string>

#include "social/Message.h"

// Outgoing messages from the player (the Facebook id and name of FBInfo), with no cloud id and no
// times yet.
class MessageFactory {
public:
    static MessageFactory* Instance();

    std::shared_ptr<Message> createMessage(const std::string& toUserID, Message::ActionType action) const;
    std::shared_ptr<Message> createMessageLife(const std::string& toUserID, Message::ActionType action) const;
    std::shared_ptr<Message> createMessageKey(const std::string& toUserID, Message::ActionType action,
                                              const std::string& area) const;
    std::shared_ptr<Message> createMessageFriendPetBean(const std::string& toUserID, int amount,
                                                        int friendPetLeaderID) const;
    std::shared_ptr<Message> createMessageWatchGiftHeart(const std::string& toUserID) const;

private:
    MessageFactory() = default;
};
