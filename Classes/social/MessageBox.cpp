/*
 * Carries the player's mail from the cloud to its reward. A fetch marks a download, has the trash
 * emptied in the cloud and sends the request once the trash reports that done; the answer then
 * replaces the container and is saved. Filtering sorts the container into what stays and what goes
 * to the trash, and an answer takes one listed message out, pays or replies to it and moves it to
 * the trash. These steps share the container, the set of answered ids and the downloading flag. A
 * running download finishes in endDownload(), which stops the timer and posts the result.
 */
#include "social/MessageBox.h"

#include <new>

#include "PlayerInfo.h"
#include "Settings.h"
#include "data/JsonRead.h"
#include "data/LevelZoneContainer.h"
#include "engine/base/Log.h"
#include "engine/bridge/JavaBridge.h"
#include "engine/director/Director.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scheduler/Scheduler.h"
#include "social/FBInfo.h"
#include "social/FriendDataContainer.h"
#include "social/MessageFactory.h"
#include "social/MessageObject.h"
#include "social/MessageSendBox.h"
#include "social/MessageTrash.h"
#include "utils/QMtm.h"
#include "utils/TrackingManager.h"

namespace {

// Together with the box as target, this key names the timer; scheduling and unscheduling must use
// the same pair or the timer keeps running.
constexpr const char* kTimeoutKey = "MessageBoxDownloadTimeout";

using Action = Message::ActionType;
using Kind = Message::Type;

// The box travels as untyped user data, so a listener has to cast it back to MessageBox.
void post(const char* event, void* box) {
    engine::Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(event, box);
}

// Tries the two payload classes that carry an amount. A null payload or one of another class gives
// 0, which isTrustworthy() refuses for the gift kinds.
int amountOf(const Message& message) {
    if (const auto* bean = dynamic_cast<const MessageFriendPetBean*>(message.messageObject.get()))
        return bean->amount;
    if (const auto* gift = dynamic_cast<const MessageAmountObject*>(message.messageObject.get()))
        return gift->amount;
    return 0;
}

// Gift amounts outside 1..65535 credit nothing.
bool creditBeans(int amount) {
    // The range is checked before the cast to uint16_t: 65536 would wrap to 0 and -1 would turn
    // into 65535 beans.
    if (amount < 1 || amount > MessageBox::kMaxAmount) {
        engine::logLine("MessageBox: a gift amount outside 1..65535 credits nothing");
        return false;
    }
    PlayerInfo* player = PlayerInfo::getInstance();
    player->addBeans(static_cast<uint16_t>(amount));
    // Written here, so the beans are on disk before replyAllTypeMessage() saves the inbox without
    // the message.
    player->savePlayerInfo();
    return true;
}

bool isGameSender(const std::string& id) {
    return id == FriendDataContainer::kGameSenderId || id == FriendDataContainer::kGamePersonaId;
}

// The box is owned through this pointer and deleted in resetInstance().
MessageBox* gInstance = nullptr;
}  // namespace

MessageBox* MessageBox::Instance() {
    // A failed allocation leaves the pointer null, so the next call tries again.
    if (gInstance == nullptr)
        gInstance = new (std::nothrow) MessageBox();
    return gInstance;
}

void MessageBox::resetInstance() {
    // Deleting null does nothing, so a reset before first use is allowed.
    delete gInstance;
    gInstance = nullptr;
}

// Both callbacks capture this box by raw pointer, so whatever is registered here must be taken
// back in the destructor.
MessageBox::MessageBox() : MessageContainer(kFile) {
    engine::JavaBridge::getInstance()->addReplyHandler(
        kSelectors, "fetchedMessageFromParse",
        [this](engine::Node* target, const engine::Value& value) { fetchedMessageFromParse(target, value); });
    listeners_.push_back(engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        MessageTrash::kDumpedEvent, [this](engine::CustomEvent*) { onTrashDumped(); }, 1));
}

// Removes the listener, the timer and the bridge handlers, each of which would otherwise call into
// a deleted box.
MessageBox::~MessageBox() {
    for (const auto& listener : listeners_)
        engine::Director::getInstance()->getEventDispatcher()->removeEventListener(listener.get());
    engine::Director::getInstance()->getScheduler()->unschedule(kTimeoutKey, this);
    engine::JavaBridge::getInstance()->removeGroup(kSelectors);
}

// ---------------------------------------------------------------- download

void MessageBox::fetchMessageEntryParse() {
    engine::logLine("MessageBox::fetchMessageEntryParse in");
    const Settings* settings = Settings::getInstance();
    if (settings == nullptr || !settings->isFBConnected())
        return;
    // The flag must be up before the trash is dumped: onTrashDumped() sends the request only while
    // it is set, so a dump reported at once would otherwise be ignored.
    setIsDownloadingMessage(true);
    // Started before the dump, the timer covers both the emptying of the trash and the download
    // itself. It also ends the download when there is no trash to dump and so no request goes out.
    engine::Director::getInstance()->getScheduler()->scheduleOnce([this](float) { onDownloadTimeout(); },
                                                                  this, kDownloadTimeoutSeconds, kTimeoutKey);
    if (MessageTrash* trash = MessageTrash::Instance())
        trash->dumpOnParse();
}

void MessageBox::onTrashDumped() {
    engine::logLine("MessageBox::MESSAGE_TRASH_IS_DUMPED in");
    // The trash may report a dump when no download is waiting, for instance after the timeout;
    // then nothing is requested.
    if (isDownloadingMessage())
        engine::JavaBridge::getInstance()->send("fetchMessageEntryParse", engine::Value::Null);
}

void MessageBox::fetchedMessageFromParse(engine::Node*, const engine::Value& value) {
    // Logged out, no download runs: this is a late answer for the account that left.
    const Settings* settings = Settings::getInstance();
    if (settings == nullptr || !settings->isFBConnected()) {
        engine::logLine("MessageBox::fetchedMessageFromParse() not logged in; the answer is ignored");
        return;
    }
    const engine::ValueMap* answer = JsonRead::Reply::asMap(value);
    if (answer == nullptr || !JsonRead::Reply::isTrue(*answer, "success")) {
        engine::logLine("MessageBox::fetchedMessageFromParse() the download failed; the inbox stays");
        // The container has not been touched yet, so the mail from the last good download can
        // still be shown and answered.
        endDownload(false);
        return;
    }
    // Cleared only once the answer is known to be a success. The new list replaces the old one
    // rather than joining it, and a success without a "MessageList" leaves the inbox empty.
    clearCntainer();
    if (const engine::ValueVector* list = JsonRead::Reply::vectorAt(*answer, "MessageList")) {
        size_t read = 0;
        for (const engine::Value& item : *list) {
            // At most 32767 entries are looked at. Entries that are not maps count too, since the
            // counter moves before the entry is read.
            if (read++ == 32767)
                break;
            // The false leaves the writing to the one saveJson() after the loop.
            if (const engine::ValueMap* map = JsonRead::Reply::asMap(item))
                saveMessage(Message::Create(*map), false);
        }
    }
    // This counts the mail before filtering; filterContent() later sets the count to what is left.
    setNewMessageCount(static_cast<int>(container_->size()));
    saveJson();
    // Last, so that whoever reacts to the fetched event or polls the flag finds the list complete
    // and saved.
    endDownload(true);
}

void MessageBox::forgetAccountMail() {
    if (MessageBox* inbox = Instance())
        inbox->forgetMail();
    if (MessageTrash* trash = MessageTrash::Instance())
        trash->forgetMail();
    if (MessageSendBox* outbox = MessageSendBox::Instance())
        outbox->forgetMail();
}

void MessageBox::forgetMail() {
    // Ends as a failure, which stops the timer and lets a screen that waits on the flag go on.
    if (isDownloadingMessage())
        endDownload(false);
    clearCntainer();
    // These ids belong to the mail of the account that leaves.
    answered_.clear();
    saveJson();
    setNewMessageCount(0);
}

void MessageBox::onDownloadTimeout() {
    // setIsDownloadingMessage() can lower the flag without stopping the timer, so the timer may
    // fire with no download running.
    if (!isDownloadingMessage())
        return;
    engine::logLine("MessageBox::fetchMessageEntryParse() no answer in time; the download is given up");
    endDownload(false);
}

// The order matters: the event goes out last, so a listener sees the flag down. A listener that
// starts a new fetch at once also keeps its new timer, which a later unschedule would remove.
void MessageBox::endDownload(bool succeeded) {
    engine::Director::getInstance()->getScheduler()->unschedule(kTimeoutKey, this);
    setIsDownloadingMessage(false);
    post(succeeded ? kFetchedEvent : kFetchFailEvent, this);
}

bool MessageBox::isDownloadingMessage() {
    // The mutex guards this flag alone, here and in the setter.
    std::lock_guard<std::mutex> lock(downloadMutex_);
    return downloadingMessage_;
}

void MessageBox::setIsDownloadingMessage(bool downloading) {
    std::lock_guard<std::mutex> lock(downloadMutex_);
    downloadingMessage_ = downloading;
}

void MessageBox::setNewMessageCount(int count) {
    // Never below zero: an answer given while the count is 0 passes -1 and leaves 0. The event is
    // posted even when the number stays the same.
    newMessageCount_ = count < 0 ? 0 : count;
    post(kNewMessageCountEvent, this);
}

void MessageBox::saveMessagesFromParseObjects(const engine::ValueVector& vector) {
    // The restore reads a copy, so changes to the caller's vector meanwhile do not reach it.
    const engine::ValueVector copy = vector;
    restoreFromValueVector(copy);
    saveJson();
}

// ---------------------------------------------------------------- filter

bool MessageBox::isUniqueForFrom(const std::shared_ptr<const Message>& message, Message::ActionType action,
                                 Message::Type type, const std::shared_ptr<Container>& map) {
    // True marks a repeat, not a first message, and filterContent() trashes on true. The map must
    // not yet hold the message itself, or it would match itself, and must hold no null entries, as
    // they are dereferenced below.
    if (!message || !map || !message->isA(action, type))
        return false;
    for (const auto& item : *map) {
        const Message& held = *item.second;
        if (held.isA(action, type) && held.fromUserID == message->fromUserID)
            return true;
    }
    return false;
}

bool MessageBox::isTrustworthy(const Message& message) {
    // An empty id is refused because the id is the message's key in the inbox, the trash and the
    // answered set.
    if (!message.messageObject || message.messageType == Action::None || message.objectId.empty())
        return false;
    const FBInfo* fb = FBInfo::Instance();
    const std::string me = fb != nullptr ? fb->getId() : std::string();
    // Without a player id nothing passes; otherwise an empty addressee would equal an empty id.
    if (me.empty() || message.toUserID != me)
        return false;
    const FriendDataContainer* friends = FriendDataContainer::Instance();
    // First the sender: bonus gifts must come from one of the game's own ids, while lives, keys
    // and pet beans must come from a listed friend.
    switch (message.getType()) {
        case Kind::FacebookConnect:
        case Kind::GlimmerfinGift:
            if (!isGameSender(message.fromUserID))
                return false;
            break;
        case Kind::Life:
        case Kind::Key:
        case Kind::FriendPetBean:
            if (friends == nullptr || !friends->isFriend(message.fromUserID))
                return false;
            break;
        // The remaining kinds have no sender rule here, and replyAllTypeMessage() gives nothing
        // for them.
        default:
            break;
    }
    // Then the amount, for the kinds that credit beans. Lives and keys carry none and pass.
    switch (message.getType()) {
        case Kind::FriendPetBean:
        case Kind::FacebookConnect:
        case Kind::GlimmerfinGift: {
            const int amount = amountOf(message);
            return amount >= 1 && amount <= kMaxAmount;
        }
        default:
            return true;
    }
}

void MessageBox::filterContent() {
    // Without a trash the rejected mail would have nowhere to go, so the inbox stays untouched.
    MessageTrash* trash = MessageTrash::Instance();
    if (trash == nullptr)
        return;
    // Logged out, no message can be checked against its addressee; trashing them all would have the
    // next download delete unanswered lives and gifts in the cloud.
    const FBInfo* fb = FBInfo::Instance();
    if (fb == nullptr || fb->getId().empty()) {
        engine::logLine("MessageBox::filterContent() no player id; the inbox is left as it is");
        setNewMessageCount(static_cast<int>(container_->size()));
        return;
    }
    const int64_t now = getNowTimeStamp64();
    // Survivors are gathered in a second map, so the container does not change while it is walked
    // and a message is compared only with those already accepted.
    auto kept = std::make_shared<Container>();
    // A sender may have one of each pair: a life given and a life asked for can both stay, while a
    // second life given goes. Bonus gifts are not limited this way.
    static const std::pair<Action, Kind> kOncePerSender[] = {{Action::Response, Kind::Life},
                                                             {Action::Request, Kind::Life},
                                                             {Action::Response, Kind::FriendPetBean},
                                                             {Action::Response, Kind::Key},
                                                             {Action::Request, Kind::Key}};
    for (const auto& item : *container_) {
        const std::shared_ptr<Message>& message = item.second;
        // Already in the trash, so it is dropped without being stored there again.
        if (trash->IsOwnedKey(message->objectId))
            continue;
        if (answered_.count(message->objectId) != 0) {
            // Back into the trash, since the cloud listed an answered message again and it still
            // has to be deleted there.
            trash->saveMessage(message, false);
            continue;
        }
        if (message->isA(Action::Response, Kind::Life)) {
            // The clock count is in nanoseconds and is brought to whole seconds to match now.
            const int64_t created = message->createdAt.time_since_epoch().count() / 1000000000LL;
            // Given lives expire after 43200 seconds; requests do not. With now at 143200, a life
            // created at 100000 is exactly at the limit and stays, and one created at 99999 goes
            // to the trash.
            if (created < now - static_cast<int64_t>(kLifeKeepSeconds)) {
                trash->saveMessage(message, false);
                continue;
            }
        }
        bool toTrash = false;
        for (const auto& pair : kOncePerSender) {
            if (isUniqueForFrom(message, pair.first, pair.second, kept)) {
                toTrash = true;
                break;
            }
        }
        toTrash = toTrash || message->isSameFromAndTo() || !message->isMessageFromFriend() ||
                  !isTrustworthy(*message);
        if (toTrash)
            trash->saveMessage(message, false);
        else
            kept->emplace(message->objectId, message);
    }
    *container_ = std::move(*kept);
    // One write per box after the loop, as the saves inside it were made with false.
    saveJson();
    trash->saveJson();
    setNewMessageCount(static_cast<int>(container_->size()));
}

// ---------------------------------------------------------------- answers

bool MessageBox::replyAllTypeMessage(std::shared_ptr<Message> message) {
    MessageTrash* trash = MessageTrash::Instance();
    if (!message || trash == nullptr)
        return false;
    // The very object in the container is required, not just its id: a row still holding a message
    // from before a new download is refused. This lookup also stops a second tap, as the first
    // answer erased the entry.
    const auto listed = container_->find(message->objectId);
    if (listed == container_->end() || listed->second != message || trash->IsOwnedKey(message->objectId) ||
        answered_.count(message->objectId) != 0) {
        engine::logLine(
            "MessageBox::replyAllTypeMessage() the message is not listed or was answered; ignored");
        return false;
    }
    // Checked again at the time of the answer, because the login or the friend list may have
    // changed since the inbox was filtered.
    if (!isTrustworthy(*message) || message->isSameFromAndTo()) {
        engine::logLine("MessageBox::replyAllTypeMessage() the message fails the checks; ignored");
        return false;
    }
    // Out of the inbox at once: an inbox kept by a failed download must not offer it a second time.
    answered_.insert(message->objectId);
    // The by-value parameter keeps the message alive after this; the iterator is invalid from here
    // on.
    container_->erase(listed);

    // The reward (or the answer) is saved before the inbox that no longer lists the message: a crash
    // between the files leaves it to answer again, never gone without what it gave.
    const Action action = message->messageType;
    // A pairing with no branch, such as a request for beans, gives nothing, yet the message still
    // leaves the inbox for the trash.
    switch (message->getType()) {
        case Kind::FriendPetBean:
            if (action == Action::Response)
                receiveFriendPetBean(message);
            break;
        case Kind::Life:
            if (action == Action::Request)
                responseMessage(message);
            else if (action == Action::Response)
                receiveLife(message);
            break;
        case Kind::Key:
            if (action == Action::Request)
                responseMessage(message);
            else if (action == Action::Response)
                receiveKey(message);
            break;
        case Kind::FacebookConnect:
            if (action == Action::Response)
                receiveFacebookConnectBean(message);
            break;
        case Kind::GlimmerfinGift:
            if (action == Action::Response)
                receiveGlimmerfinGift(message);
            break;
        default:
            break;
    }
    saveJson();
    // With true the trash file is written at once, so no separate saveJson() follows.
    trash->saveMessage(message, true);
    setNewMessageCount(getNewMessageCount() - 1);
    return true;
}

void MessageBox::responseMessage(std::shared_ptr<Message> request) {
    if (!request)
        return;
    MessageFactory* factory = MessageFactory::Instance();
    std::shared_ptr<Message> response;
    if (request->isA(Action::Request, Kind::Life)) {
        // The reply goes to whoever asked, so the request's sender becomes the receiver.
        response = factory->createMessageLife(request->fromUserID, Action::Response);
        TrackingManager::logEvent("Action Message Box Send Life");
    } else if (request->isA(Action::Request, Kind::Key)) {
        const auto* key = dynamic_cast<const MessageKey*>(request->messageObject.get());
        // The area asked for is copied into the reply; a payload of another class leaves it empty.
        const std::string area = key != nullptr ? key->area : std::string();
        response = factory->createMessageKey(request->fromUserID, Action::Response, area);
        TrackingManager::logEvent("Action Message Box Send Key", {{"Area", engine::Value(area)}});
    }
    MessageSendBox* outbox = MessageSendBox::Instance();
    if (!response || outbox == nullptr)
        return;
    // Stored and written before sending starts, so the reply is already on disk if the sending is
    // cut short.
    outbox->saveMessage(response, false);
    outbox->saveJson();
    outbox->sendMessages();
}

// The message is not read: a life message is worth one life whatever its payload holds.
void MessageBox::receiveLife(std::shared_ptr<Message>) {
    PlayerInfo* player = PlayerInfo::getInstance();
    player->addLive(1);
    player->savePlayerInfo();
    TrackingManager::logEvent("Action Message Box Receive Life");
}

void MessageBox::receiveKey(std::shared_ptr<Message> message) {
    const auto* key = message ? dynamic_cast<const MessageKey*>(message->messageObject.get()) : nullptr;
    if (key == nullptr)
        return;
    const std::shared_ptr<LevelZone> zone =
        LevelZoneContainer::Instance()->getLevelZone(key->getZoneShortName());
    // The message has already left the inbox by now, so a key for an unknown zone ends in the
    // trash without effect.
    if (!zone) {
        engine::logLine("MessageBox::receiveKey() the key names no zone of the campaign; nothing unlocks");
        return;
    }
    // The key is recorded under its sender's id.
    zone->ZoneLockAddKey(message->fromUserID, true);
    TrackingManager::logEvent("Action Message Box Receive Key", {{"Area", engine::Value(key->area)}});
}

void MessageBox::receiveFriendPetBean(std::shared_ptr<Message> message) {
    const auto* bean =
        message ? dynamic_cast<const MessageFriendPetBean*>(message->messageObject.get()) : nullptr;
    if (bean == nullptr)
        return;
    // A refused amount returns before the tracking call, so only credited gifts are logged.
    if (!creditBeans(bean->amount))
        return;
    TrackingManager::logEvent("Action Message Box Receive Friend Pet Bean",
                              {{"Params", engine::Value(bean->friendPetLeaderID)}});
}

void MessageBox::receiveFacebookConnectBean(std::shared_ptr<Message> message) {
    // A null message or a payload without an amount of this class credits nothing.
    const auto* gift =
        message ? dynamic_cast<const MessageAmountObject*>(message->messageObject.get()) : nullptr;
    if (gift == nullptr)
        return;
    if (creditBeans(gift->amount))
        TrackingManager::logEvent("Action Message Box Receive Facebook Connect Bean");
}

void MessageBox::receiveGlimmerfinGift(std::shared_ptr<Message> message) {
    const auto* gift =
        message ? dynamic_cast<const MessageAmountObject*>(message->messageObject.get()) : nullptr;
    if (gift == nullptr)
        return;
    // Logged only when the beans were really added, as with the other gifts.
    if (creditBeans(gift->amount))
        TrackingManager::logEvent("Action Message Box Receive Glimmerfin Gift");
}
