#pragma once
#include <memory>
#include <string>

#include "engine/scene/Node.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine
class ButtonQM;
class Message;

// One row of the mail screen: the sender's portrait and name, what the message gives or asks, and
// its answer button (collect or send). Answering swaps the button for a status picture.
class MessageItemUI : public engine::Node {
public:
    static constexpr const char* kGameSenderPetId = "9998";

    // Deleter RefReleaser; empty when the row cannot be set up.
    static std::shared_ptr<MessageItemUI> Create(std::shared_ptr<Message> message);

    bool setUp(std::shared_ptr<Message> message);
    void setupText();
    void setupButton();
    // Answers the message; the row shows the outcome.
    void replyClicked();

    // What the message says, localised; what answering it says, in English. Empty when none.
    static std::string messageText(const Message& message, const std::string& senderFirstName);
    static std::string answerText(const Message& message);
    // The amount its reward icon shows, 0 for none.
    static int shownAmount(const Message& message);

    std::shared_ptr<Message> getMessage() const { return message_; }
    engine::Sprite* getBase() const { return base_.get(); }
    ButtonQM* getButton() const { return button_.get(); }
    engine::Sprite* getPortrait() const { return portrait_.get(); }
    engine::Label* getNameLabel() const { return nameLabel_.get(); }
    engine::Label* getMessageLabel() const { return messageLabel_.get(); }
    engine::Label* getAnswerLabel() const { return answerLabel_.get(); }
    engine::Sprite* getStatus() const { return status_; }
    bool isAnswered() const { return answered_; }

private:
    engine::Sprite* createPortrait();
    std::string senderName() const;
    std::string senderFirstName() const;

    std::shared_ptr<Message> message_;
    std::shared_ptr<engine::Sprite> base_;
    std::shared_ptr<ButtonQM> button_;
    std::shared_ptr<engine::Sprite> portrait_;
    std::shared_ptr<engine::Label> nameLabel_;
    std::shared_ptr<engine::Label> messageLabel_;
    std::shared_ptr<engine::Label> answerLabel_;
    engine::Sprite* status_ = nullptr;  // child of the base once answered
    bool answered_ = false;
};
