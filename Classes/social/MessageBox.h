#pragma once
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/base/Value.h"
#include "engine/events/EventListener.h"
#include "social/MessageContainer.h"

namespace engine {
class Node;
}

// The inbox ("messagebox.json"). It downloads the player's mail after the trash was emptied in the
// cloud, filters it for the mail screen, counts what waits for the player and carries out the
// player's answer to each message. Downloaded mail is outside input: a message counts only when it
// is addressed to the player, comes from a sender allowed for its kind and carries a sane amount.
class MessageBox : public MessageContainer {
public:
    static constexpr const char* kFile = "messagebox.json";
    static constexpr const char* kSelectors = "MessageBoxSelector";
    static constexpr const char* kNewMessageCountEvent = "MESSAGE_BOX_NEW_MESSAGE_COUNT_UPDATED";
    static constexpr const char* kFetchedEvent = "MESSAGE_BOX_FETCHED_FROM_DATABASE";
    static constexpr const char* kFetchFailEvent = "MESSAGE_BOX_FETCHED_FROM_DATABASE_FAIL";
    // A download without an answer gives up after this much virtual time.
    static constexpr float kDownloadTimeoutSeconds = 15.0f;
    static constexpr double kLifeKeepSeconds = 43200;
    static constexpr int kMaxAmount = 65535;

    // Created on first use (start-up makes it), which registers the reply and the trash listener;
    // null only when the allocation fails.
    static MessageBox* Instance();
    // The next Instance() builds a fresh box from the file; the old one's registrations go with it.
    static void resetInstance();
    ~MessageBox() override;

    // Only while Facebook is connected: the downloading state, then the trash is emptied in the
    // cloud, then "fetchMessageEntryParse" goes out.
    void fetchMessageEntryParse();
    // Ignored while logged out: a late answer for the account that left.
    void fetchedMessageFromParse(engine::Node* target, const engine::Value& value);
    bool isDownloadingMessage();
    void setIsDownloadingMessage(bool downloading);

    // The list the mail screen shows: what is in the trash is dropped; old lives, duplicates of one
    // sender, mail to oneself, strangers' mail and mail that fails the checks go to the trash.
    // Saves both boxes and sets the new-message count.
    void filterContent();

    int getNewMessageCount() const { return newMessageCount_; }
    // Posts kNewMessageCountEvent with the box as user data.
    void setNewMessageCount(int count);

    // The player's answer to one listed message: it leaves the inbox for the trash (both saved), then
    // the reward is credited or the requested life or key is sent, and the count drops by one. A
    // message that is not listed, already answered or fails the checks changes nothing (false).
    bool replyAllTypeMessage(std::shared_ptr<Message> message);
    void responseMessage(std::shared_ptr<Message> request);
    void receiveLife(std::shared_ptr<Message> message);
    void receiveKey(std::shared_ptr<Message> message);
    void receiveFriendPetBean(std::shared_ptr<Message> message);
    void receiveFacebookConnectBean(std::shared_ptr<Message> message);
    void receiveGlimmerfinGift(std::shared_ptr<Message> message);

    // True when the message is of that action and kind and the map already holds one of that action
    // and kind from the same sender.
    static bool isUniqueForFrom(const std::shared_ptr<const Message>& message, Message::ActionType action,
                                Message::Type type, const std::shared_ptr<Container>& map);
    // Addressed to the player, from a sender allowed for its kind, with a cloud id and an amount in
    // 1..65535 where it carries one.
    static bool isTrustworthy(const Message& message);

    void saveMessagesFromParseObjects(const engine::ValueVector& vector);

    // A logout: the inbox, the trash and the outbox of the account are emptied and saved, the count
    // drops to 0 and a download under way ends, so the next account neither sees the mail, nor asks to
    // delete it, nor sends the old account's answers.
    static void forgetAccountMail();

private:
    MessageBox();
    void onTrashDumped();
    void onDownloadTimeout();
    void endDownload(bool succeeded);
    void forgetMail();

    std::vector<engine::RefPtr<engine::CustomListener>> listeners_;
    // Ids answered in this run: a retried or late download answer may list them again after the
    // trash was emptied in the cloud.
    std::set<std::string> answered_;
    int newMessageCount_ = 0;
    bool downloadingMessage_ = false;
    std::mutex downloadMutex_;
};
