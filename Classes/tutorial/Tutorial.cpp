/*
 * Runs the steps of a tutorial as a small state machine around seqIdx_. setupTutorial() arms the
 * current step, handleStartEvent() puts its view on screen, and handleEndEvent() closes the view,
 * advances the index and arms the next step. Events reach the two handlers through custom
 * listeners, through the view's delegate calls or directly from the runner with a null event. The
 * host delegate is told at each stage and decides when chained steps begin.
 */
#include "tutorial/Tutorial.h"

#include "data/PetBox.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/events/Event.h"
#include "engine/events/EventDispatcher.h"
#include "engine/scene/Create.h"
#include "tutorial/TutorialSequence.h"
#include "ui/UiKit.h"

namespace {

using UiKit::dispatcher;

const char* eventName(const engine::CustomEvent* event) {
    return event != nullptr ? event->getEventName().c_str() : "NULL";
}

}  // namespace

Tutorial* Tutorial::create(TutorialConfig config) {
    return engine::detail::createWith<Tutorial>(
        [&config](Tutorial& tutorial) { return tutorial.initWithConfig(std::move(config)); });
}

bool Tutorial::initWithConfig(TutorialConfig config) {
    if (!Node::init())
        return false;
    config_ = std::move(config);
    // Checked before setupTutorial(), so a rejected tutorial never registers a listener.
    if (config_.hasRequiredPets && !checkPetMatch())
        return false;
    setupTutorial();
    return true;
}

bool Tutorial::checkPetMatch() const {
    for (int t = PetTypeRed; t <= PetTypePurple; ++t) {
        const std::vector<std::string> wanted = config_.getRequiredPetArr(static_cast<PetType>(t));
        if (wanted.empty())
            continue;
        const PetMember pet = PetBox::getInstance()->getTypeInTeam(static_cast<PetType>(t));
        // Id 0 stands for a colour missing from the team, which is why "*" demands a nonzero id.
        // With the list {"12", "15"}, pet 15 passes, while pet 7 or no pet fails the whole check.
        const int id = pet.isValid() ? pet.getPetID() : 0;
        const std::string decimal = std::to_string(id);
        bool pass = false;
        for (const auto& entry : wanted) {
            if ((entry == "*" && id != 0) || entry == decimal) {
                pass = true;
                break;
            }
        }
        if (!pass)
            return false;
    }
    return true;
}

bool Tutorial::isEnded() const {
    const uint16_t count = getNumTutorialSequence();
    // With 3 steps this holds when seqIdx_ is 2 and three flags are set. handleEndEvent() sets the
    // flag before it raises the index, and once the index is 3 the result is false again.
    return count > 0 && seqIdx_ == count - 1 && endedFlags_.size() > seqIdx_;
}

bool Tutorial::isLastSeqStartEventGameStageObjectiveReached() const {
    return !config_.sequenceArr.empty() && config_.sequenceArr.back().StartEvent == kObjectiveReachedEvent;
}

engine::RefPtr<engine::CustomListener> Tutorial::listen(const std::string& name, bool start) {
    dispatcher()->removeCustomEventListeners(name);
    return dispatcher()->addCustomEventListener(
        name,
        [this, start](engine::CustomEvent* event) {
            if (start)
                handleStartEvent(event);
            else
                handleEndEvent(event);
        },
        kListenerPriority, this);
}

void Tutorial::listenEnd(const std::string& name) {
    endListener_ = listen(name, false);
}

void Tutorial::setupTutorial() {
    if (!hasNext())
        return;
    const TutorialConfig::Sequence& step = config_.sequenceArr[seqIdx_];
    // The first step always waits for an event, even if its data marks it as chained: it is armed
    // inside create(), before a host can have set the delegate that chained steps need.
    if (seqIdx_ == 0 || step.StartEvent != TutorialConfig::kChainedStartEvent) {
        // Remembered for the first step too: left behind, its start would show whichever step is next.
        startListener_ = listen(step.StartEvent, true);
        // Armed together with the start, so the step can end without ever being shown. A step with
        // the text end event gets no listener; onTutorialTextSequenceEnd() ends it.
        if (step.EndEvent != TutorialConfig::kTextEndEvent)
            listenEnd(step.EndEvent);
        return;
    }
    if (delegate_ == nullptr)
        return;
    // Deferring hands control to the host: nothing is shown until it calls
    // setupAndStartTutorial().
    if (delegate_->onTutorialShouldDeferStart())
        delegate_->onTutorialShouldStart(this);
    else
        setupAndStartTutorial();
}

void Tutorial::setupAndStartTutorial() {
    handleStartEvent(nullptr);
    // The index is checked and read afresh because the start calls out to the delegate and the
    // view, and either could end the step meanwhile.
    if (!hasNext())
        return;
    const TutorialConfig::Sequence& step = config_.sequenceArr[seqIdx_];
    if (step.EndEvent != TutorialConfig::kTextEndEvent)
        listenEnd(step.EndEvent);
}

void Tutorial::handleStartEvent(engine::CustomEvent* event) {
    engine::log("Tutorial::handleStartEvent %s", eventName(event));
    if (!hasNext())
        return;
    // A start event heard again while the step is on screen would stack a second view of it.
    if (currentSequence_ != nullptr)
        return;
    // A start is used once. The listener goes only after the guards above, so an ignored event
    // leaves it in place.
    if (startListener_) {
        dispatcher()->removeEventListener(startListener_.get());
        startListener_.reset();
    }
    if (delegate_ != nullptr)
        delegate_->onTutorialStart(this);
    const TutorialConfig::Sequence step = config_.sequenceArr[seqIdx_];
    TutorialSequence* view = config_.popupStyle ? TutorialSequence::createPopup(step)
                                                : TutorialSequence::createDialogue(step, plainBox_);
    if (view == nullptr) {
        engine::log("Tutorial::handleStartEvent Error: no view for step %d", static_cast<int>(seqIdx_));
        return;
    }
    // Stored before the text starts, so that an end reported from inside startTextSequence() finds
    // a view to close.
    currentSequence_ = view;
    view->setPosition(0, 0);
    view->setDelegate(this);
    addChild(view);
    view->startTextSequence();
}

void Tutorial::handleEndEvent(engine::CustomEvent* event) {
    engine::log("Tutorial::handleEndEvent %s", eventName(event));
    // Nothing is left to end: "EVENT_TUTORIAL_ENDED" goes out once.
    if (!hasNext())
        return;
    if (endListener_) {
        dispatcher()->removeEventListener(endListener_.get());
        endListener_.reset();
    }
    // A step ended before its start still listens for it; left, that start would show the next step.
    if (startListener_) {
        dispatcher()->removeEventListener(startListener_.get());
        startListener_.reset();
    }
    // Keeps one flag per step: ending step 0 grows the list from 0 to 1 entries, and
    // hasStepEnded(0) turns true.
    if (endedFlags_.size() == seqIdx_)
        endedFlags_.push_back(true);
    // A step that was never shown is skipped silently here, without onTutorialEnd(). For a shown
    // one the delegate is called while seqIdx_ still names the ended step, which isEnded() depends
    // on.
    if (currentSequence_ != nullptr) {
        currentSequence_->close();
        currentSequence_ = nullptr;
        if (delegate_ != nullptr)
            delegate_->onTutorialEnd();
    }
    ++seqIdx_;
    engine::log("Tutorial::handleEndEvent seqIdx++: %d", static_cast<int>(seqIdx_));
    // Read before setupTutorial(), which may start a chained step and even end it in a nested
    // call. If that nested call finishes the last step, it posts the ended event itself, and this
    // outer call, still holding true, does not post it again.
    const bool next = hasNext();
    if (next)
        setupTutorial();
    if (delegate_ != nullptr)
        delegate_->onTutorialEndAndFinishSetupNext();
    if (!next)
        dispatcher()->dispatchCustomEvent(kEndedEvent, nullptr);
}

void Tutorial::removeAllListeners() {
    dispatcher()->removeEventListenersForTarget(this);
    startListener_.reset();
    endListener_.reset();
}

engine::Vec2 Tutorial::getReferenceFramePosition(std::string frame) {
    // Without a host, frames resolve to the origin.
    return delegate_ != nullptr ? delegate_->getReferenceFramePosition(std::move(frame)) : engine::Vec2::ZERO;
}

void Tutorial::onTutorialTextSequenceEnd() {
    // Steps with a named end event stay up after their last page until that event arrives.
    if (hasNext() && config_.sequenceArr[seqIdx_].EndEvent == TutorialConfig::kTextEndEvent)
        handleEndEvent(nullptr);
}

void Tutorial::onValidTouch() {
    if (delegate_ != nullptr)
        delegate_->onTutorialValidTouch();
}

void Tutorial::onInvalidTouch() {
    if (delegate_ != nullptr)
        delegate_->onTutorialInvalidTouch();
}

void Tutorial::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (delegate_ != nullptr)
        delegate_->onTutorialLoaded();
}

void Tutorial::onExitTransitionDidStart() {
    // Listeners go as the exit begins, so no event can show or end a step during the transition.
    // Entering again does not arm them anew.
    removeAllListeners();
    Node::onExitTransitionDidStart();
}
