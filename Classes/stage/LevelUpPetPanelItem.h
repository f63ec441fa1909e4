#pragma once
#include <memory>
#include <string>

#include "data/PetMember.h"
#include "data/PetType.h"
#include "engine/scene/Node.h"

namespace engine {
class Label;
class ProgressSprite;
}  // namespace engine

// One colour row of the result scene: the team pet of that colour eats the colour's collected gems
// (for real, saved at once when the row is made), then the row counts the gems down one by one while
// its card-level bar fills, and shows a level-up effect when the card level rose.
class LevelUpPetPanelItem : public engine::Node {
public:
    static constexpr const char* kLayout = "csb/LevelUpPetStatsItem.csb";
    static constexpr const char* kCountSound = "expcounter.mp3";
    static constexpr float kTickSeconds = 0.06f;
    static constexpr int kLayoutZ = 9;

    // Deleter RefReleaser; empty when the row cannot be built (then nothing was eaten).
    static std::shared_ptr<LevelUpPetPanelItem> Create(PetType type, int gems);
    // The team pet of that colour eats the gems and the team is saved; the pet as eaten, or an
    // empty pet when the team has none of that colour. A row does this when it is made.
    static PetMember feedTeamPet(PetType type, int gems);
    bool setUp(PetType type, int gems);

    // One count-down tick; schedules the next while gems remain.
    void startEatGem();
    // The final state at once (the player's touch).
    void stop();
    // The level-up effect, once, and only when the card level rose.
    void levelup();
    // A horizontal bar of the frame, growing from the left, at 0 %.
    engine::ProgressSprite* createGemProgressTimer(std::string frameName);

    PetType getType() const { return type_; }
    int getGemsLeft() const { return gems_; }
    const PetMember& getPetBefore() const { return before_; }
    // The pet as eaten and saved.
    const PetMember& getPetAfter() const { return after_; }
    const PetMember& getPetShown() const { return shown_; }
    bool isLevelUpShown() const { return levelUpShown_; }
    engine::ProgressSprite* getExpBar() const { return expBar_; }
    engine::Label* getGemCountLabel() const { return gemCountLabel_; }
    // Null for a colour without a team pet.
    engine::Label* getLevelLabel() const { return levelLabel_; }
    engine::Node* getTraitAddSlot() const { return traitAddSlot_.get(); }
    engine::Node* getLevelUpSlot() const { return levelUpSlot_.get(); }
    engine::Node* getPetSlot() const { return petSlot_.get(); }

private:
    // Card progress over the need of the pet's card level, in percent (100 at the top level).
    static float progressPercent(const PetMember& pet, float progress);
    void showLevel(const PetMember& pet);
    void showPercent(float percent);

    PetType type_ = PetTypeNone;
    int gems_ = 0;  // still to count down
    PetMember before_;
    PetMember after_;
    PetMember shown_;
    int eaten_ = 0;
    int startProgress_ = 0;
    std::shared_ptr<engine::Node> bg_;
    std::shared_ptr<engine::Node> panelGem_;
    std::shared_ptr<engine::Node> petSlot_;
    std::shared_ptr<engine::Node> levelSlot_;
    std::shared_ptr<engine::Node> gemCountSlot_;
    std::shared_ptr<engine::Node> traitAddSlot_;
    std::shared_ptr<engine::Node> levelUpSlot_;
    engine::ProgressSprite* expBar_ = nullptr;  // children of the layout
    engine::Label* gemCountLabel_ = nullptr;
    engine::Label* levelLabel_ = nullptr;
    bool levelUpShown_ = false;
};
