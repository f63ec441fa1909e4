#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Node.h"
#include "tutorial/TutorialConfig.h"

namespace engine {
class Event;
class Label;
class NineSliceSprite;
class Sprite;
class Touch;
}  // namespace engine

class TutorialMask;
class TutorialSequenceDelegate;

// The view of one tutorial step over its host: a dialogue box at the bottom of the window (portrait,
// name and a typewriter text) or a popup box on a named area; pages turned by touch; with the step's
// highlight on, a darkening mask with holes, a bobbing arrow, a finger walking over board cells and a
// touch filter. Its touch listener claims every touch without swallowing it, so the host still gets
// the touches the filter lets through.
//
// Places come from the host's reference frames (top-left origin, y down) and are turned into engine
// coordinates with y' = window height - y.
class TutorialSequence : public engine::Node {
public:
    static constexpr const char* kDialogueSound = "dialogue.mp3";
    static constexpr float kLetterDelay = 0.03f;
    static constexpr uint8_t kMaskOpacity = 153;
    static constexpr int kBoxZ = 99;
    static constexpr int kPortraitZ = 98;
    static constexpr int kArrowZ = 100;
    static constexpr int kFingerZ = 101;

    static TutorialSequence* createPopup(TutorialConfig::Sequence step);
    static TutorialSequence* createDialogue(TutorialConfig::Sequence step, bool plainBox);
    bool initPopup(TutorialConfig::Sequence step);
    bool initDialogue(TutorialConfig::Sequence step, bool plainBox);

    // Also builds the touch boxes, which need the delegate's frames.
    void setDelegate(TutorialSequenceDelegate* delegate);
    void startTextSequence();
    // Engine coordinates.
    bool isValidTouch(const engine::Vec2& location) const;
    // The closing animation, then the view leaves its parent. From here on touches report nothing.
    void close();
    // Always with cleanup; then tells the delegate.
    void removeFromParentAndCleanup(bool cleanup) override;

    const TutorialConfig::Sequence& getSequence() const { return sequence_; }
    bool isPopupStyle() const { return popupStyle_; }
    uint16_t getTextSequenceIndex() const { return textSequenceIndex_; }
    bool isWriting() const { return writing_; }
    bool isLastPageShown() const { return lastPage_; }
    bool isClosing() const { return closing_; }
    engine::NineSliceSprite* getPopupBox() const { return popupBox_; }
    engine::Sprite* getDialogueBox() const { return dialogueBox_; }
    engine::Sprite* getPortrait() const { return portrait_; }
    engine::Label* getTextLabel() const { return textLabel_; }
    engine::Sprite* getPageArrow() const { return pageArrow_; }
    engine::Node* getAnimArrow() const { return animArrow_; }
    engine::Sprite* getFinger() const { return finger_; }
    const engine::Vec2& getFingerStartPosition() const { return fingerStart_; }
    TutorialMask* getMask() const { return mask_; }
    const std::vector<engine::Node*>& getTouchBoxes() const { return touchBoxes_; }

protected:
    void setupPopup();
    void setupDialogue();
    void setupTouchListener();
    void setupTouchBox();
    void processTextSequence();
    void writeText();
    void writePopupText();
    void writeDialogueText();
    void afterWriteDialogueText();
    void skipDialogueWriting();
    void afterTextShown();
    bool hasNextTextSequence() const;
    void showDialogueArrow();
    void removeDialogueArrow();
    void startHighlight();
    void drawAnimArrow();
    void drawAnimFinger();
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void preloadSound();
    void unloadSound();

private:
    engine::Vec2 framePosition(const std::string& frame) const;
    // The page's lines joined and localised; "" for a page without lines.
    std::string pageText() const;
    size_t pageLineCount() const;
    // The atlas of the step's style, and "popup.plist", where "arrow.png" lives.
    void loadArrowFrames() const;

    TutorialConfig::Sequence sequence_;
    bool popupStyle_ = false;
    bool plainBox_ = false;
    TutorialSequenceDelegate* delegate_ = nullptr;
    engine::NineSliceSprite* popupBox_ = nullptr;
    engine::Sprite* dialogueBox_ = nullptr;
    engine::Sprite* portrait_ = nullptr;
    engine::Label* textLabel_ = nullptr;
    engine::Sprite* pageArrow_ = nullptr;
    engine::Node* animArrow_ = nullptr;
    engine::Sprite* finger_ = nullptr;
    engine::Vec2 fingerStart_;
    uint16_t textSequenceIndex_ = 0;
    bool writing_ = false;
    bool morePages_ = false;
    bool lastPage_ = false;
    bool endReported_ = false;
    bool closing_ = false;
    std::vector<engine::Node*> touchBoxes_;
    TutorialMask* mask_ = nullptr;
    engine::RefPtr<engine::TouchListener> touchListener_;
};
