#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "worldmap/LevelZonePopupDelegate.h"
#include "worldmap/SelectFriendPetUIDelegate.h"

namespace engine {
class Menu;
class MenuItem;
}  // namespace engine
class LevelZone;
class LevelZonePopup;
class ScrollViewQM;
class ZoneLevelSpriteDelegate;

// The stage list of a zone: its name, a grid of stage buttons (five a row) with their stars, the
// zone's two bonus goals, the stage popup of the chosen stage and a strip of the best scores of the
// player and the friends on it. Start goes to the stage, through the friend-pet picker once the boss
// of "red1" has been beaten.
class ZoneLevelSprite : public engine::Node, public LevelZonePopupDelegate, public SelectFriendPetUIDelegate {
public:
    static constexpr int kPopupZ = 7;
    static constexpr int kStagesPerRow = 5;
    static constexpr float kStageSpacing = 61;

    // One entry of the score strip.
    struct FriendScore {
        std::string name;
        uint32_t score = 0;
        int avatar = 0;
        bool isPlayer = false;
    };

    // The zone is not owned.
    static ZoneLevelSprite* create(LevelZone* zone);
    bool init(LevelZone* zone);
    using engine::Node::init;

    void setDelegate(ZoneLevelSpriteDelegate* delegate) { delegate_ = delegate; }

    // A stage button was pressed; its tag is the stage index.
    void selectLevel(engine::MenuItem* stageButton);
    void showFriendScroll(int stageIndex);
    void onBackBtnClicked();

    void onLevelZonePopupStartBtnClicked() override;
    void onSelectFriendPetUIBackBtnClicked() override;
    void onSelectFriendPetUIStartBtnClicked() override;
    void onSelectFriendPetUIFacebookConnectBtnClicked() override;

    // The strip's entries for a stage, best first.
    std::vector<FriendScore> getFriendScores(int stageIndex) const;

    LevelZone* getZone() const { return zone_; }
    engine::Menu* getMenu() const { return menu_; }
    engine::MenuItem* getBackItem() const { return backItem_; }
    // In stage order.
    const std::vector<engine::MenuItem*>& getStageButtons() const { return stageButtons_; }
    LevelZonePopup* getPopup() const { return popup_; }
    engine::Node* getFriendPanel() const { return friendPanel_.get(); }
    ScrollViewQM* getFriendScrollView() const { return friendScroll_.get(); }

private:
    void drawBackground();
    void drawLevelStage();
    void drawPopupBox();
    void drawBonusBar();
    void drawBonus(float x, float y, const std::string& text, float labelDivisor, bool done);
    void removeFriendScroll();
    void setMenusEnabled(bool enabled);
    // Leaves the stack of pushed scenes for the stage of this zone.
    void goToStage();

    LevelZone* zone_ = nullptr;
    engine::Menu* menu_ = nullptr;  // child
    engine::MenuItem* backItem_ = nullptr;
    std::vector<engine::MenuItem*> stageButtons_;
    LevelZonePopup* popup_ = nullptr;  // child
    std::shared_ptr<engine::Node> friendPanel_;
    std::shared_ptr<ScrollViewQM> friendScroll_;
    ZoneLevelSpriteDelegate* delegate_ = nullptr;
};
