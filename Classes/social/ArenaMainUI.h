#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "engine/ui/Widget.h"
#include "ui/UiKit.h"
#include "worldmap/SelectFriendPetUIDelegate.h"

namespace engine {
class Label;
}
class ArenaRankingListUI;
class ButtonQM;
class LevelZoneArena;
class WorldZoneUIDelegate;

// The arena's main screen over the world map: the season timer, the next trial of 70, Start, the
// previous season's three champions and the two ranking lists. Start pushes the friend-pet picker for
// the next trial; the picker's Start replaces its scene with the stage, so this screen stays alive in
// the world-map scene and can start the following trial when the result scene asks for it.
class ArenaMainUI : public engine::ui::Widget, public SelectFriendPetUIDelegate {
public:
    static constexpr const char* kLayoutFile = "csb/ArenaMainUI.csb";
    static constexpr const char* kNextArenaLevelEvent = "LEVEL_UP_SCREEN_GO_TO_NEXT_ARENA_LEVEL";
    static constexpr const char* kTimerKey = "ArenaMainUI::updateArenaTimerText";

    // Deleter RefReleaser; empty when the screen cannot be set up. The delegate is not owned.
    static std::shared_ptr<ArenaMainUI> Create(WorldZoneUIDelegate* delegate);
    ~ArenaMainUI() override;

    bool setUp(WorldZoneUIDelegate* delegate);
    // Opens the picker for the next trial; false (nothing happens) when every trial is won or the
    // season has no trial at the player's floor yet.
    bool startArena();
    void setFloorText();
    void updateArenaTimer();
    void cleanupArenaTimer();
    void updateArenaTimerText(float dt);
    // Close, Start and the two season buttons.
    void setChildTouchEnable(bool enabled);

    void onSelectFriendPetUIBackBtnClicked() override;
    void onSelectFriendPetUIStartBtnClicked() override;
    void onSelectFriendPetUIFacebookConnectBtnClicked() override;

    engine::Node* getLayout() const { return layout_.get(); }
    LevelZoneArena* getArenaZone() const { return zone_.get(); }
    ButtonQM* getCloseButton() const { return close_.get(); }
    ButtonQM* getStartButton() const { return start_.get(); }
    ButtonQM* getPreviousSeasonButton() const { return previousSeason_.get(); }
    ButtonQM* getCurrentSeasonButton() const { return currentSeason_.get(); }
    // Place 1 to 3.
    ButtonQM* getChampionButton(int place) const;
    engine::Label* getTimerLabel() const { return timerLabel_.get(); }
    engine::Label* getTrialLabel() const { return trialLabel_.get(); }
    ArenaRankingListUI* getRankingList() const { return rankingList_.get(); }

private:
    void onCloseClicked();
    void setUpChampions();
    void openRankingList(int seasonTime);
    void onRankingListClosed(void* list);
    void onNextArenaLevel();

    UiKit::Listeners listeners_;
    WorldZoneUIDelegate* delegate_ = nullptr;
    std::shared_ptr<engine::Node> layout_;
    std::shared_ptr<LevelZoneArena> zone_;
    std::shared_ptr<ButtonQM> close_;
    std::shared_ptr<ButtonQM> start_;
    std::shared_ptr<ButtonQM> previousSeason_;
    std::shared_ptr<ButtonQM> currentSeason_;
    std::array<std::shared_ptr<ButtonQM>, 3> champions_;
    std::shared_ptr<engine::Label> timerLabel_;
    std::shared_ptr<engine::Label> trialLabel_;
    std::shared_ptr<ArenaRankingListUI> rankingList_;
};
