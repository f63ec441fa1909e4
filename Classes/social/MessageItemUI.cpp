/*
 * Builds a mail row from one message and carries out its answer. Create() hands the message to
 * setUp(), which makes the base picture first, because the text, reward icon and button are placed
 * on it and measured from it. The message's direction (request or response) and its kind choose
 * the pictures and wording. A click leads to replyClicked(), which passes the message to
 * MessageBox and shows the status picture and answer text only after the inbox accepts it.
 */
#include "social/MessageItemUI.h"

#include <new>

#include "data/PetMaster.h"
#include "data/PetMember.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "social/FriendData.h"
#include "social/FriendDataContainer.h"
#include "social/Message.h"
#include "social/MessageBox.h"
#include "social/MessageObject.h"
#include "ui/ButtonQM.h"
#include "ui/RefReleaser.h"
#include "utils/LangDict.h"

namespace {

using Action = Message::ActionType;
using Kind = Message::Type;

constexpr const char* kTextFont = "font_simplebrownmed.fnt";
constexpr float kTextScale = 0.75f;
// Inside the portrait holder this puts the portrait and name above the spotlight, which is added
// at 2.
constexpr int kTopZ = 3;

std::string tr(const std::string& key) {
    return LangDict::Instance()->getLocalizedString(key);
}

// Already localised text.
engine::Label* textLabel(const std::string& text) {
    engine::Label* label = engine::Label::createWithBMFont(GFFONT(kTextFont), text);
    if (label != nullptr)
        label->setScale(kTextScale);
    return label;
}

// The game's own picture for a sender: the avatar frame kept for its size, the picture on it.
engine::Sprite* gamePortrait(const std::string& picture) {
    engine::Sprite* frame = engine::Sprite::createWithSpriteFrameName("avstill.png");
    if (frame == nullptr)
        return nullptr;
    // Only the frame becomes invisible: with cascading off, its opacity of 0 is not passed on to
    // the picture added below.
    frame->setOpacity(0);
    frame->setCascadeOpacityEnabled(false);
    if (engine::Sprite* pet = engine::Sprite::create(picture)) {
        // Dividing by 2.2 puts the picture a little under the middle: in a frame 110 high it sits
        // at 50, not 55. If the picture cannot be loaded, the invisible frame is still returned.
        pet->setPosition(frame->getContentSize().width * 0.5f, frame->getContentSize().height / 2.2f);
        frame->addChild(pet);
    }
    return frame;
}

int friendPetLeaderId(const Message& message) {
    // The cast gives null both for a missing payload and for one of another kind, so either case
    // yields 0.
    const auto* bean = dynamic_cast<const MessageFriendPetBean*>(message.messageObject.get());
    return bean != nullptr ? bean->friendPetLeaderID : 0;
}

}  // namespace

std::shared_ptr<MessageItemUI> MessageItemUI::Create(std::shared_ptr<Message> message) {
    MessageItemUI* row = new (std::nothrow) MessageItemUI();
    if (row == nullptr)
        return nullptr;
    // The row is owned before init() and setUp() run, so a failure in either releases it on
    // return.
    std::shared_ptr<MessageItemUI> held(row, RefReleaser);
    if (!row->init() || !row->setUp(std::move(message)))
        return nullptr;
    return held;
}

std::string MessageItemUI::messageText(const Message& message, const std::string& senderFirstName) {
    // The sender's name is used for this kind alone. Combinations not listed, such as a request
    // for beans, fall through to the empty text, and setupText() then adds neither label nor icon.
    if (message.isA(Action::Response, Kind::FriendPetBean))
        return tr("I helped") + " " + senderFirstName;
    if (message.isA(Action::Request, Kind::Life))
        return tr("Hey, send me a life!");
    if (message.isA(Action::Response, Kind::Life))
        return tr("Here's a life.");
    if (message.isA(Action::Request, Kind::Key))
        return tr("Hey, send me a key!");
    if (message.isA(Action::Response, Kind::Key))
        return tr("Here's a key.");
    if (message.isA(Action::Response, Kind::FacebookConnect))
        return tr("Login Success!");
    if (message.isA(Action::Response, Kind::GlimmerfinGift))
        return tr("You got a gift!");
    return "";
}

std::string MessageItemUI::answerText(const Message& message) {
    // These strings are lookup keys as well as English text: replyClicked() passes the result
    // through tr() before showing it.
    if (message.isA(Action::Response, Kind::FriendPetBean) || message.isA(Action::Response, Kind::Life) ||
        message.isA(Action::Response, Kind::Key) || message.isA(Action::Response, Kind::GlimmerfinGift))
        return "Enjoy!";
    if (message.isA(Action::Request, Kind::Life) || message.isA(Action::Request, Kind::Key))
        return "Thanks!";
    if (message.isA(Action::Response, Kind::FacebookConnect))
        return "Good luck, Kid!";
    return "";
}

int MessageItemUI::shownAmount(const Message& message) {
    // A request gives the player nothing, so it has no amount even if its payload carries one.
    if (message.messageType != Action::Response)
        return 0;
    // Beans from a pet and plain amounts are unrelated classes, hence two casts. Life and key
    // payloads match neither and give 0.
    if (const auto* bean = dynamic_cast<const MessageFriendPetBean*>(message.messageObject.get()))
        return bean->amount;
    if (const auto* gift = dynamic_cast<const MessageAmountObject*>(message.messageObject.get()))
        return gift->amount;
    return 0;
}

bool MessageItemUI::setUp(std::shared_ptr<Message> message) {
    if (!message) {
        engine::logLine("MessageItemUI::setUp() no message");
        return false;
    }
    // This must come before the portrait, name, text and button steps, since they all read
    // message_.
    message_ = std::move(message);
    setName("MessageItemUI");

    // Anything other than a request gets the receiving picture.
    const char* baseFrame = message_->messageType == Action::Request ? "msg_give.png" : "msg_get.png";
    // The base is the one part the row cannot do without. A missing portrait, label or button only
    // leaves a gap.
    base_ = WrapRetained(engine::Sprite::createWithSpriteFrameName(baseFrame), false);
    if (!base_) {
        engine::log("MessageItemUI::setUp() no frame %s", baseFrame);
        return false;
    }
    base_->setName("base");
    base_->setPositionX(-15);
    addChild(base_.get());
    const engine::Size baseSize = base_->getContentSize();
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    // The row spans the window and is 20 higher than its base: a base 100 high gives a row of 120.
    setContentSize(engine::Size(win.width, baseSize.height + 20));

    engine::Node* holder = engine::Node::create();
    holder->setName("portraitHolder");
    // The holder lies to the left, beyond half the base's width: for a base 400 wide, x is -(200 +
    // 50) = -250.
    holder->setPositionX(-(baseSize.width * 0.5f + 50));
    addChild(holder, kTopZ);
    portrait_ = WrapRetained(createPortrait(), false);
    if (portrait_) {
        portrait_->setName("portrait");
        holder->addChild(portrait_.get(), kTopZ);
    }
    if (engine::Sprite* spotlight = engine::Sprite::createWithSpriteFrameName("spotlight_neutral.png"))
        holder->addChild(spotlight, 2);

    nameLabel_ = WrapRetained(
        engine::Label::createWithTTF(senderName(), LangDict::Instance()->getLocalizedFontsTT(), 12), false);
    if (nameLabel_) {
        nameLabel_->setName("nameLabel");
        nameLabel_->setScale(0.75f);
        nameLabel_->setTextColor(engine::Color4B(90, 61, 23, 255));
        // The negative offset puts the name below the portrait: a label 20 high goes to y = -28.
        nameLabel_->setPositionY(-1.4f * nameLabel_->getContentSize().height);
        holder->addChild(nameLabel_.get(), kTopZ);
    }

    setupText();
    setupButton();
    return true;
}

engine::Sprite* MessageItemUI::createPortrait() {
    const Message& message = *message_;
    // The kind is tested before the sender, so a Facebook gift or pet beans keep their own picture
    // whoever sent them.
    if (message.isA(Action::Response, Kind::FacebookConnect))
        return gamePortrait("pets/9857.png");
    if (message.isA(Action::Response, Kind::FriendPetBean)) {
        engine::Sprite* pet =
            engine::Sprite::createWithSpriteFrameName(std::to_string(friendPetLeaderId(message)) + ".png");
        if (pet != nullptr)
            pet->setScale(0.8f);
        return pet;
    }
    if (message.fromUserID == kGameSenderPetId || message.fromUserID == FriendDataContainer::kGameSenderId)
        return gamePortrait("pets/9998.png");
    // Any other known sender id gets the neutral avatar; the last picture is for messages with no
    // sender id at all.
    if (!message.fromUserID.empty())
        return engine::Sprite::createWithSpriteFrameName("avstill.png");
    return engine::Sprite::createWithSpriteFrameName("avcoolguy.png");
}

std::string MessageItemUI::senderFirstName() const {
    const std::shared_ptr<FriendData> sender =
        FriendDataContainer::Instance()->getFriendDataById(message_->fromUserID);
    // Both the friend and the first name can be absent, so each is tested before use; the fallback
    // is the game's own name.
    if (sender && sender->getFirstName())
        return *sender->getFirstName();
    return tr("Glimmerfin");
}

std::string MessageItemUI::senderName() const {
    const Message& message = *message_;
    if (message.isA(Action::Response, Kind::FacebookConnect))
        return tr("Dev Fennimore");
    // Only messages from the game's pet sender can show a pet's name. Beans sent under a friend's
    // id show that friend's first name.
    if (message.fromUserID != kGameSenderPetId)
        return senderFirstName();
    if (message.isA(Action::Response, Kind::FriendPetBean)) {
        const int petId = friendPetLeaderId(message);
        // The range is checked before the cast to unsigned short, which would otherwise wrap:
        // 65537 would become 1 and name the wrong pet.
        if (petId > 0 && petId <= 0xFFFF) {
            if (std::shared_ptr<PetMember> pet =
                    PetMaster::Instance()->getPetPtrById(static_cast<unsigned short>(petId)))
                return pet->getName();
        }
    }
    return tr("Glimmerfin");
}

void MessageItemUI::setupText() {
    const std::string text = messageText(*message_, senderFirstName());
    if (text.empty())
        return;
    const engine::Size baseSize = base_->getContentSize();
    messageLabel_ = WrapRetained(textLabel(text), false);
    if (!messageLabel_)
        return;
    messageLabel_->setName("messageLabel");
    messageLabel_->setPosition(baseSize.width / 2.25f, baseSize.height * 0.55f);
    base_->addChild(messageLabel_.get(), kTopZ);

    // Stays null for requests, which therefore show text without a reward icon.
    const char* iconFrame = nullptr;
    if (message_->isA(Action::Response, Kind::Life))
        iconFrame = "icon_getheart.png";
    else if (message_->isA(Action::Response, Kind::Key))
        iconFrame = "icon_getkey.png";
    else if (message_->isA(Action::Response, Kind::FriendPetBean) ||
             message_->isA(Action::Response, Kind::FacebookConnect) ||
             message_->isA(Action::Response, Kind::GlimmerfinGift))
        iconFrame = "icon_getbean.png";
    if (iconFrame == nullptr)
        return;
    engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName(iconFrame);
    if (icon == nullptr)
        return;
    icon->setName("rewardIcon");
    // The label's position is its centre, so half its scaled width leads to its right edge. With x
    // = 200, width 160 and scale 0.75, the edge is at 200 + 60 = 260, and an icon 40 wide is
    // centred at 280, touching the text.
    const float textRight = messageLabel_->getPositionX() +
                            messageLabel_->getContentSize().width * messageLabel_->getScaleX() * 0.5f;
    icon->setPosition(textRight + icon->getContentSize().width * 0.5f, baseSize.height * 0.5f);
    base_->addChild(icon, kTopZ);

    const int amount = shownAmount(*message_);
    // A single item needs no count: 1 shows the bare icon, while 5 adds "x5".
    if (amount <= 1)
        return;
    engine::Label* count = engine::Label::createWithTTF("x" + std::to_string(amount),
                                                        LangDict::Instance()->getLocalizedFontsTT(), 12);
    if (count == nullptr)
        return;
    count->setName("amountLabel");
    count->enableOutline(engine::Color4B::BLACK, 1);
    // The count is a child of the icon, so this is the icon's lower right corner.
    count->setPosition(icon->getContentSize().width, 0);
    icon->addChild(count);
}

void MessageItemUI::setupButton() {
    const bool request = message_->messageType == Action::Request;
    button_ = WrapRetained(ButtonQM::create(request ? "butt_send.png" : "butt_collect.png", "", "",
                                            engine::ui::Widget::TextureType::FRAME),
                           false);
    if (!button_) {
        engine::logLine("MessageItemUI::setupButton() no button");
        return;
    }
    button_->setName("replyBtn");
    const engine::Size baseSize = base_->getContentSize();
    // The button sits past the base's right edge: with a base 400 wide and a button 85 wide, x is
    // 400 + 50 = 450.
    button_->setPosition(
        engine::Vec2(baseSize.width + button_->getContentSize().width / 1.7f, baseSize.height * 0.5f));
    // The listener holds a bare this, so the button must not be clicked once the row is gone.
    button_->addClickEventListener([this](engine::Ref*) { replyClicked(); });
    base_->addChild(button_.get(), kTopZ);
}

void MessageItemUI::replyClicked() {
    // A message must be answered once only, or its gift could be credited or sent again.
    if (answered_)
        return;
    if (messageLabel_)
        messageLabel_->setVisible(false);
    if (button_)
        button_->setVisible(false);
    MessageBox* inbox = MessageBox::Instance();
    if (inbox == nullptr || !inbox->replyAllTypeMessage(message_)) {
        // Nothing was credited or sent: the row must not claim otherwise.
        engine::logLine("MessageItemUI::replyClicked() the answer was refused");
        if (messageLabel_)
            messageLabel_->setVisible(true);
        return;
    }
    // Set only after the inbox has accepted the answer; from here on further clicks return at
    // once.
    answered_ = true;
    const bool request = message_->messageType == Action::Request;
    // This plain pointer does not own the picture; the base keeps it alive once it is added as a
    // child.
    status_ = engine::Sprite::createWithSpriteFrameName(request ? "butt_sent.png" : "butt_taken.png");
    if (status_ != nullptr) {
        status_->setName("status");
        // Button and status are both children of the base, so the position can be taken over as it
        // is. Without a button the status goes to the origin.
        status_->setPosition(button_ ? button_->getPosition() : engine::Vec2::ZERO);
        base_->addChild(status_, kTopZ);
    }
    const std::string answer = answerText(*message_);
    if (answer.empty())
        return;
    answerLabel_ = WrapRetained(textLabel(tr(answer)), false);
    if (!answerLabel_)
        return;
    answerLabel_->setName("answerLabel");
    const engine::Size baseSize = base_->getContentSize();
    // The same spot as the message label, which was hidden above so that the two texts do not
    // overlap.
    answerLabel_->setPosition(baseSize.width / 2.25f, baseSize.height * 0.55f);
    base_->addChild(answerLabel_.get(), kTopZ);
}
