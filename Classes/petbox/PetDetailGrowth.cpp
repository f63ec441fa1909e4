// The pet card replaying what the boost and evolve panels saved: the progress bar ticking through the
// levels gained, and the old skeleton growing away into the evolved one.
#include <algorithm>
#include <cmath>
#include <vector>

#include "data/PetCardLevel.h"
#include "engine/actions/actions.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleNode.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/ui/Button.h"
#include "engine/ui/LoadingBar.h"
#include "petbox/PetBoxKit.h"
#include "petbox/PetDetail.h"
#include "petbox/PetEvolveUI.h"
#include "utils/GFAudio.h"
#include "utils/LangDict.h"

using PetBoxKit::post;
using PetBoxKit::show;
using PetBoxKit::tr;
using PetBoxKit::trNumber;

namespace {

// The old skeleton grows to this scale and the new one starts from it, so the swap happens at
// matching size.
constexpr float kGrownScale = 3;

}  // namespace

// The refresh only queues the replay as actions on the card, so the panel can be closed straight
// away while the bar is still to move. The particle sits at depth -1, behind the skeleton.
void PetDetail::onBoostedPet() {
    refreshUIForBoostedUp();
    if (petSlot_) {
        if (engine::ParticleNode* particle = engine::ParticleNode::create("levelup.plist")) {
            particle->setPosition(0, 0);
            petSlot_->addChild(particle, -1);
        }
    }
    GFAudio::playSound("pettada.mp3");
    closePetBoostUpUI();
    post(kModifiedPetEvent, this);
}

// Builds one sequence: ticks up to each level gained, a step per level, ticks to the final
// percentage, then a closing step. The card stays disabled until the squash at the very end
// enables it, so no button can change pet_ halfway through.
void PetDetail::refreshUIForBoostedUp() {
    disableMenu();
    if (amountLabel_ != nullptr)
        amountLabel_->setString("");
    const unsigned short rarity = pet_.getPetRarity();
    const int oldLevel = beforeBoost_.CardLevel;
    const int newLevel = pet_.CardLevel;
    const int maxLevel = pet_.getCardLevelMax();
    const float threshold =
        static_cast<float>(PetCardLevel::Instance()->getPetCardLevelRelative(rarity, pet_.CardLevel));
    auto percentOf = [threshold](uint32_t current) {
        // A zero threshold gives 0 percent instead of a division by zero. With a threshold of 200,
        // 50 points give 25 percent.
        return threshold > 0 ? static_cast<float>(current) / threshold * 100.0f : 0.0f;
    };

    std::vector<engine::FiniteTimeAction*> steps;
    // Adds n bar moves, each followed by a pause of kTickSeconds. The bar's percentage is read
    // when the tick runs, not while the list is built, so ticks add up on whatever the steps
    // before them left.
    auto ticks = [this, &steps](int n, float points) {
        if (n <= 0)
            return;
        steps.push_back(engine::Repeat::create(
            engine::Sequence::create(engine::CallFunc::create([this, points] {
                                         if (percentageBar_ != nullptr)
                                             setBar(std::min(100.0f, percentageBar_->getPercent() + points));
                                     }),
                                     engine::DelayTime::create(kTickSeconds)),
            static_cast<unsigned>(n)));
    };
    // The first level starts from the bar's old position, later ones from empty. At 65 percent, 35
    // * 10 / 100 = 3.5 rounds up to 4 ticks of 10: 75, 85, 95, then 100 because of the cap. A full
    // level takes 10 ticks, half a second.
    for (int level = oldLevel; level < newLevel; ++level) {
        const int n =
            level == oldLevel
                ? static_cast<int>(std::ceil((100.0f - percentOf(beforeBoost_.CardCurrent)) * 10.0f / 100.0f))
                : 10;
        ticks(n, 10);
        // Runs when the bar is full. Going from level 3 to 5 with a maximum of 5, the first pass
        // shows level 4 and empties the bar; the second shows level 5 and leaves it at 100, as
        // nothing follows the maximum.
        steps.push_back(engine::CallFunc::create([this, level, maxLevel] {
            setBar(level + 1 < maxLevel ? 0 : 100);
            if (cardLevelLabel_ != nullptr) {
                cardLevelLabel_->setString(trNumber("Lv %d", level + 1));
                cardLevelLabel_->setColor(
                    PetMember::getCardLevelColorByCardLevel(static_cast<unsigned short>(level + 1)));
            }
            engine::Label* up = engine::Label::createWithTTF(tr("Level Up!"),
                                                             LangDict::Instance()->getLocalizedFontsTT(), 14);
            if (up != nullptr && petSlot_) {
                up->setName("levelUpLabel");
                up->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
                up->setOpacity(0);
                const float height = skeleton_ != nullptr ? skeleton_->getBoundingBox().size.height : 0;
                up->setPositionY(height / 3);
                petSlot_->addChild(up);
                // The label runs its own action, so the next level's ticks do not wait for its 0.9
                // seconds and two labels can overlap. RemoveSelf keeps them from piling up in the
                // slot.
                up->runAction(engine::Sequence::create(
                    engine::Spawn::create(engine::MoveBy::create(0.9f, engine::Vec2(0, 40)),
                                          engine::Sequence::create(engine::FadeIn::create(0.5f),
                                                                   engine::FadeOut::create(0.4f))),
                    engine::RemoveSelf::create()));
            }
            GFAudio::playSound("levelup.mp3");
        }));
    }
    // After a level gain the last level step has emptied the bar, so the final stretch begins at
    // 0.
    const float start = oldLevel == newLevel ? percentOf(beforeBoost_.CardCurrent) : 0.0f;
    const float end = percentOf(pet_.CardCurrent);
    if (newLevel < maxLevel && start != end) {
        // The distance is split evenly so the last tick lands on the end: from 0 to 34 percent
        // gives 4 ticks of 8.5. A negative distance yields no ticks, and the closing step sets the
        // bar directly.
        const int n = static_cast<int>(std::ceil((end - start) * 10.0f / 100.0f));
        if (n > 0)
            ticks(n, (end - start) / static_cast<float>(n));
    }
    steps.push_back(engine::CallFunc::create([this, newLevel, maxLevel, end, threshold] {
        if (newLevel < maxLevel) {
            if (amountLabel_ != nullptr)
                amountLabel_->setString(
                    std::to_string(static_cast<int>(threshold) - static_cast<int>(pet_.CardCurrent)));
            // Setting the exact value removes rounding left by the ticks.
            setBar(end);
        } else {
            if (amountLabel_ != nullptr)
                amountLabel_->setString("");
            if (captionLabel_ != nullptr)
                captionLabel_->setString(tr("Max Level"));
            show(boostUpButton_, false);
        }
        refreshCardLevel();
        refreshAttribute();
        // The new state becomes the starting point for the next boost's replay, so this must wait
        // until the old values are no longer needed.
        beforeBoost_ = pet_;
        GFAudio::playSound("pethappy.mp3");
        squashSkeleton(engine::Sequence::create(engine::DelayTime::create(0.15f),
                                                engine::CallFunc::create([this] { enableMenu(); })));
    }));
    runAction(engine::Sequence::create(steps));
}

void PetDetail::squashSkeleton(engine::FiniteTimeAction* then) {
    // The follow-up still runs without a skeleton, because callers use it to enable the card
    // again.
    if (skeleton_ == nullptr) {
        runAction(then);
        return;
    }
    // The resting scale and position are read at the call and restored as absolute values, so
    // repeated squashes do not drift. Another squash must not be under way, or its distorted
    // values would be taken as the resting ones. A height of 160 sinks by 20 while flattened.
    const float sx = skeleton_->getScaleX();
    const float sy = skeleton_->getScaleY();
    const engine::Vec2 at = skeleton_->getPosition();
    const float height = skeleton_->getBoundingBox().size.height;
    skeleton_->runAction(engine::Sequence::create(
        engine::Spawn::create(engine::ScaleTo::create(0.15f, sx * 1.2f, sy * 0.8f),
                              engine::MoveBy::create(0.15f, engine::Vec2(0, -height / 8))),
        engine::Spawn::create(engine::ScaleTo::create(0.15f, sx, sy), engine::MoveTo::create(0.15f, at)),
        then));
}

void PetDetail::onEvolvedPet() {
    disableMenu();
    post(kModifiedPetEvent, this);
    post(kDisableHeaderMenuEvent, this);
    GFAudio::pauseBackgroundMusic();
    GFAudio::playSound("buttonstageup.mp3");
    if (petSlot_) {
        if (engine::ParticleNode* particle = engine::ParticleNode::create("levelup.plist")) {
            particle->setScale(0.65f);
            particle->setPosition(0, 0);
            petSlot_->addChild(particle, -1);
        }
    }
    // The result must be read before closePetEvolveUI drops the panel, and before the replay,
    // which builds the new skeleton from pet_. Without a result pet_ stays as it was and the
    // replay still runs, so the card is enabled again.
    if (std::shared_ptr<PetMember> evolved = evolvePanel_->getEvolvedPet())
        pet_ = *evolved;
    playEvolution();
    closePetEvolveUI();
}

void PetDetail::playEvolution() {
    engine::SkeletonNode* old = skeleton_;
    // The sequence runs on the card because the skeleton is replaced midway. It does not wait for
    // the old skeleton's own action, so the first half-second delay covers the growth and the
    // second holds it; the swap comes 1.8 seconds after the start.
    runAction(engine::Sequence::create(
        engine::DelayTime::create(0.8f), engine::CallFunc::create([old] {
            if (old != nullptr)
                old->runAction(engine::Spawn::create(engine::ScaleTo::create(0.5f, kGrownScale),
                                                     engine::FadeTo::create(0.5f, 255)));
        }),
        engine::DelayTime::create(0.5f), engine::DelayTime::create(0.5f), engine::CallFunc::create([this] {
            if (skeleton_ != nullptr)
                PetBoxKit::removeLater(skeleton_);
            skeleton_ = makeSkeleton(pet_.getPetID());
            // With nothing to animate, the finish is called directly; otherwise the music would
            // stay paused and the card and header menu disabled.
            if (skeleton_ == nullptr || !petSlot_) {
                onEvolvedSkeletonShown();
                return;
            }
            skeleton_->setOpacity(25);
            skeleton_->setScale(kGrownScale);
            petSlot_->addChild(skeleton_, 2);
            skeleton_->runAction(engine::Sequence::create(
                engine::Spawn::create(engine::FadeIn::create(0.4f), engine::ScaleTo::create(0.4f, 1)),
                engine::CallFunc::create([this] { onEvolvedSkeletonShown(); })));
        })));
}

void PetDetail::onEvolvedSkeletonShown() {
    refreshShadow();
    GFAudio::playSound("pethappy.mp3");
    if (petSlot_) {
        if (engine::ParticleNode* particle = engine::ParticleNode::create("stageup.plist")) {
            particle->setScale(0.5f);
            petSlot_->addChild(particle, -1);
        }
    }
    GFAudio::playSound("pettada.mp3");
    GFAudio::resumeBackgroundMusic();
    // Undoes what onEvolvedPet switched off, once the squash is over. The texts and the card are
    // up to date and enabled before the events go out, so listeners find the card ready for use.
    squashSkeleton(engine::CallFunc::create([this] {
        refreshUIForEvolved();
        enableMenu();
        post(kEnableHeaderMenuEvent, this);
        post(kStageUpEndedEvent, this);
    }));
}

void PetDetail::refreshUIForEvolved() {
    refreshAttribute();
    refreshTrait();
    loadPetBlast(pet_.getPetID());
    // Evolving may lead to a kind with a further stage, which gets a new silhouette, or to a last
    // one, which loses the button.
    refreshStageUpButton();
}
