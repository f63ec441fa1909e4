#pragma once
#include <memory>

#include "engine/ui/Widget.h"

class ArenaRankData;
class ButtonQM;

// The card of one ranked player: name and current rank, avatar, leader pet, trial, best and previous
// season ranks, trials won and the team with its traits. Slides down from above; Close slides it back
// and removes it.
class ArenaProfileUI : public engine::ui::Widget {
public:
    static constexpr const char* kLayoutFile = "csb/ArenaProfileUI.csb";

    // Deleter RefReleaser; empty when the card cannot be set up.
    static std::shared_ptr<ArenaProfileUI> Create(std::shared_ptr<ArenaRankData> row);

    bool setUp(std::shared_ptr<ArenaRankData> row);

    std::shared_ptr<ArenaRankData> getRow() const { return row_; }
    engine::Node* getLayout() const { return layout_.get(); }
    engine::Node* getBase() const { return base_.get(); }
    ButtonQM* getCloseButton() const { return close_.get(); }

private:
    void onCloseClicked();
    // Enables or disables the panel and the widgets in it.
    void setBaseTouchable(bool touchable);

    std::shared_ptr<ArenaRankData> row_;
    std::shared_ptr<engine::Node> layout_;
    std::shared_ptr<engine::Node> base_;
    std::shared_ptr<ButtonQM> close_;
};
