#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Node.h"
#include "tutorial/TutorialConfig.h"
#include "tutorial/TutorialDelegate.h"
#include "tutorial/TutorialSequenceDelegate.h"

namespace engine {
class CustomEvent;
}

class TutorialSequence;

// Plays one tutorial definition over its host: each step is armed on the custom event its data
// names as start, shown through a step view, and ended on its end event (or on the touch after its
// last page); after the last step it posts "EVENT_TUTORIAL_ENDED".
//
// Arming a step removes every custom listener already registered under its event names, whoever
// registered it, and registers the runner's own at fixed priority 1. The runner owns its listeners:
// they go when its scene starts to leave or when it is destroyed.
//
// Hosts: one runner per definition of TutorialConfig::getTutorialConfig, skipped when create()
// returns null; at (0, 0), setPlainDialogueBox(), setDelegate(host), added with z-order 11 (the
// stage scene 41).
class Tutorial : public engine::Node, public TutorialSequenceDelegate {
public:
    static constexpr const char* kEndedEvent = "EVENT_TUTORIAL_ENDED";
    static constexpr const char* kObjectiveReachedEvent = "EVENT_GAME_STAGE_OBJECTIVE_REACHED";
    static constexpr int kListenerPriority = 1;

    // Null when the definition lists required pets that the pet team does not hold; otherwise the
    // first step is armed already.
    static Tutorial* create(TutorialConfig config);
    bool initWithConfig(TutorialConfig config);

    void setDelegate(TutorialDelegate* delegate) { delegate_ = delegate; }
    TutorialDelegate* getDelegate() const { return delegate_; }
    // Dialogue-style steps use the plain box picture.
    void setPlainDialogueBox() { plainBox_ = true; }
    TutorialSequence* getCurrentTutorialSequence() const { return currentSequence_; }
    uint16_t getNumTutorialSequence() const { return static_cast<uint16_t>(config_.sequenceArr.size()); }
    uint16_t getSeqIdx() const { return seqIdx_; }
    const TutorialConfig& getConfig() const { return config_; }
    bool hasNext() const { return seqIdx_ < getNumTutorialSequence(); }
    // True only while the host hears onTutorialEnd() of the last step.
    bool isEnded() const;
    // Step `index` has ended, shown or not.
    bool hasStepEnded(uint16_t index) const { return index < endedFlags_.size(); }
    bool isLastSeqStartEventGameStageObjectiveReached() const;

    // Arms step seqIdx: listeners for an own start event, else (a chained step) starts it or lets
    // the host defer it. Without a delegate a chained step never starts.
    void setupTutorial();
    // A deferring host calls this when it is ready for the chained step.
    void setupAndStartTutorial();
    // Null events come from the runner itself.
    void handleStartEvent(engine::CustomEvent* event);
    void handleEndEvent(engine::CustomEvent* event);
    void removeAllListeners();
    // Every colour with a list needs a team pet of that colour that the list names ("*" any).
    bool checkPetMatch() const;

    // TutorialSequenceDelegate
    engine::Vec2 getReferenceFramePosition(std::string frame) override;
    void onTutorialTextSequenceEnd() override;
    void onTutorialSequenceClosed() override {}
    void onValidTouch() override;
    void onInvalidTouch() override;

    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;

private:
    engine::RefPtr<engine::CustomListener> listen(const std::string& name, bool start);
    void listenEnd(const std::string& name);

    TutorialConfig config_;
    uint16_t seqIdx_ = 0;
    TutorialSequence* currentSequence_ = nullptr;  // a child
    bool plainBox_ = false;
    TutorialDelegate* delegate_ = nullptr;
    engine::RefPtr<engine::CustomListener> startListener_;
    engine::RefPtr<engine::CustomListener> endListener_;
    std::vector<bool> endedFlags_;  // entry i: step i has ended
};
