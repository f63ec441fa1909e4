#pragma once
#include <map>
#include <string>

#include "data/PetType.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Animation.h"
#include "engine/scene/ParticleNode.h"

struct EnemyBlastInfo;
struct PetBlastInfo;

// The board's frame animations, each built once from the loaded atlases and kept for the stage.
// Frames missing from the frame cache are skipped; every animation plays once at 0.083 s a frame.
//
// Getters of fixed entries build on first use and hand out the cache's own reference; the by-name
// and by-info getters add one reference that the caller releases. A colour or colour name outside
// the six gives null.
class StageAnimationCache {
public:
    static constexpr float kFrameDelay = 0.083f;

    static StageAnimationCache* getInstance();
    // Tests: the next getInstance() starts empty.
    static void resetInstance();

    // Frame numbers 0 .. count-1, 1 .. count and count .. 1 put into the format's one integer
    // directive ("%d" or "%02d"; "%%" is a plain percent sign).
    static engine::RefPtr<engine::Animation> createAnimation1(const std::string& format, int count);
    static engine::RefPtr<engine::Animation> createAnimation2(const std::string& format, int count);
    static engine::RefPtr<engine::Animation> createAnimation2Reverse(const std::string& format, int count);

    void setupGemMatchAnimation();
    engine::Animation* getGemMatchAnimation();
    void setupCursorAnimation();
    engine::Animation* getCursorAnimation();
    void setupUnjailAnimation(PetType type);
    engine::Animation* getUnjailAnimation(PetType type);
    void setupMakeJailAnimation(PetType type);
    engine::Animation* getMakeJailAnimation(PetType type);
    // colour: "red", "orange", "yellow", "green", "blue" or "purple".
    void setupIceBreakAnimation(const std::string& colour);
    engine::Animation* getIceBreakAnimation(const std::string& colour);
    void setupBrickBreakAnimation();
    engine::Animation* getBrickBreakAnimation();
    void setupBlackBrickBreakAnimation();
    // Null until set up.
    engine::Animation* getBlackBrickBreakAnimation();
    void setupSnowballBreakAnimation();
    engine::Animation* getSnowballBreakAnimation();
    void setupSludgeBreakAnimation();
    engine::Animation* getSludgeBreakAnimation();
    void setupDarkSludgeBreakAnimation();
    engine::Animation* getDarkSludgeBreakAnimation();
    void setupBlastAnimation(PetType type);
    void setupCollisionAnimation();
    engine::Animation* getCollisionAnimation();

    void setupEnemyBlastAnimation(const std::string& name);
    // Retained for the caller; null for an empty name.
    engine::Animation* getEnemyBlastAnimationByName(const std::string& name);
    engine::Animation* getEnemyBlastAnimation(const EnemyBlastInfo& info);
    float getEnemyBlastAnimationDuration(const EnemyBlastInfo& info);
    // The enemy entry "ice<colour>_0", retained for the caller.
    engine::Animation* getEnemyIceBlastAnimation(const EnemyBlastInfo& info, const std::string& colour);

    void setupPetBlastAnimation(const std::string& name);
    // Retained for the caller; null for an empty name.
    engine::Animation* getPetBlastAnimationByName(const std::string& name);
    engine::Animation* getPetBlastAnimation(const PetBlastInfo& info);
    float getPetBlastAnimationDuration(const PetBlastInfo& info);

    void setupUnburntAnim();
    engine::ParticleNode* getUnburntAnimation();

    // Forgets every animation of the stage; the unburn particle stays.
    void clearStageAction();

private:
    using AnimationMap = std::map<std::string, engine::RefPtr<engine::Animation>>;
    static constexpr int kColours = 6;

    StageAnimationCache() = default;
    // The entry of a name map, set up when missing; not retained for the caller.
    engine::Animation* enemyBlast(const std::string& name);
    engine::Animation* petBlast(const std::string& name);

    engine::RefPtr<engine::Animation> gemMatch_;
    engine::RefPtr<engine::Animation> cursor_;
    engine::RefPtr<engine::Animation> brickBreak_;
    engine::RefPtr<engine::Animation> blackBrickBreak_;
    engine::RefPtr<engine::Animation> snowballBreak_;
    engine::RefPtr<engine::Animation> sludgeBreak_;
    engine::RefPtr<engine::Animation> darkSludgeBreak_;
    engine::RefPtr<engine::Animation> collision_;
    // Indexed by PetType - 1.
    engine::RefPtr<engine::Animation> unjail_[kColours];
    engine::RefPtr<engine::Animation> makeJail_[kColours];
    engine::RefPtr<engine::Animation> typeBlast_[kColours];
    // Indexed in the order red, orange, yellow, green, blue, purple.
    engine::RefPtr<engine::Animation> iceBreak_[kColours];
    engine::RefPtr<engine::ParticleNode> unburnt_;
    AnimationMap enemyBlasts_;
    AnimationMap petBlasts_;
};
