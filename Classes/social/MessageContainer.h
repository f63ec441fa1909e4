#pragma once
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engine/base/Value.h"
#include "social/Message.h"

// A collection of mail messages by cloud id, saved to its own encrypted file as {"entry": [message]}
// in container order. Inserting an id that is already held keeps the message that was there.
class MessageContainer {
public:
    using Container = std::map<std::string, std::shared_ptr<Message>>;
    using MessageList = std::list<std::shared_ptr<Message>>;

    // Empty, then loadJson().
    explicit MessageContainer(const std::string& fileName);
    virtual ~MessageContainer() = default;
    MessageContainer(const MessageContainer&) = delete;
    MessageContainer& operator=(const MessageContainer&) = delete;

    // False, leaving the container empty, when the file is missing (no default exists). Records that
    // lack a member of the file form are skipped.
    bool loadJson();
    // Nothing is written when the file name is empty.
    bool saveJson();
    void saveData(bool save);

    virtual void saveMessage(std::shared_ptr<Message> message, bool save);
    void saveMessage(const MessageList& messages, bool save);
    void deleteMessage(const std::shared_ptr<Message>& message, bool save);
    void deleteMessage(const MessageList& messages, bool save);
    void deleteAllMessageBy(Message::Type type, Message::ActionType action, bool save);

    std::shared_ptr<Container> getContainer() const { return container_; }
    bool IsOwnedKey(const std::string& objectId) const { return container_->count(objectId) != 0; }
    // Without saving.
    void clearCntainer() { container_->clear(); }
    // Empties the container and inserts a message per value map (at most 32,767).
    void restoreFromValueVector(const engine::ValueVector& vector);
    engine::ValueVector getValueVector();

    const std::string& getFileName() const { return fileName_; }

protected:
    // Without loading: a box that overrides saveMessage loads in its own constructor, where the
    // override is in effect.
    MessageContainer(const std::string& fileName, bool load);

    std::shared_ptr<Container> container_ = std::make_shared<Container>();
    std::string fileName_;
    std::mutex mutex_;
};

// A collection that nothing fills ("watchgift.json").
class MessageWatchGift : public MessageContainer {
public:
    static constexpr const char* kFile = "watchgift.json";
    static MessageWatchGift* Instance();
    // The next Instance() reads the file again.
    static void resetInstance();

private:
    MessageWatchGift() : MessageContainer(kFile) {}
};
