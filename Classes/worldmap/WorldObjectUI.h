#pragma once
#include <memory>

#include "engine/base/RefPtr.h"
#include "engine/ui/Widget.h"
#include "utils/HandoverKeys.h"

namespace engine {
class Sprite;
}
class ButtonQM;
class TowerMap;
class TowerMapDelegate;
class WorldObject;

// One landmark on the tower map: its button, grey with a lock while the zone that opens it has not
// had its boss beaten, with the banner of its newest zone where the player should go, the castle's
// glimmer picture and the tundra's snow. The lock state is worked out when the button is built and
// changes afterwards only through the unlock animation.
class WorldObjectUI : public engine::ui::Widget {
public:
    static constexpr const char* kUnlockAnimationEndSignal = "EventWorldObjectUiUnlockAnimationEnd";
    static constexpr const char* kBossKilledOnceTitle = HandoverKeys::kBossKilledOnce;
    static constexpr int kButtonZ = 5;
    static constexpr int kLockZ = 8;

    // Deleter RefReleaser; nothing is owned.
    static std::shared_ptr<WorldObjectUI> Create(WorldObject* landmark, TowerMap* towerMap,
                                                 TowerMapDelegate* delegate);
    bool setUp(WorldObject* landmark, TowerMap* towerMap, TowerMapDelegate* delegate);

    void updateWorldObjectLock();
    // The lock shakes and breaks, the landmark opens and shows its banner; "EventWorldObjectUiUnlock
    // AnimationEnd" is signalled after 2 s.
    void playUnlockAnim();
    // The castle only: the glimmer picture of the story counter fades in over the old one.
    void glimmerColorChange();
    // The tundra's snow.
    void activeSpecificEffect();
    // A pulsing glow of the landmark's picture (not added anywhere).
    engine::Sprite* getShadow() const;
    void showArrow(bool withPointer);
    void openWorldObject(engine::Ref* sender);
    void popUpBossDefeatNeededDialog(engine::Ref* sender);

    WorldObject* getWorldObject() const { return landmark_; }
    ButtonQM* getButton() const { return button_.get(); }
    engine::Sprite* getLockIcon() const { return lockIcon_.get(); }
    bool isLocked() const { return lockIcon_ != nullptr; }
    engine::Sprite* getGlimmer() const { return glimmer_.get(); }

    // The picture of the castle for a story counter: index 8 (every pigment back) looks like 1.
    static int glimmerPictureIndex(int glimmerStatusIndex);

private:
    engine::Node* delegateLayer() const;
    void breakLock();

    WorldObject* landmark_ = nullptr;
    TowerMap* towerMap_ = nullptr;
    TowerMapDelegate* delegate_ = nullptr;
    std::shared_ptr<ButtonQM> button_;
    engine::RefPtr<engine::Sprite> lockIcon_;  // a child while locked
    engine::RefPtr<engine::Sprite> glimmer_;   // the castle's picture on show
};
