#pragma once
#include <memory>

#include "engine/ui/Widget.h"

class ArenaRankData;
class ButtonQM;

// One row of an arena ranking list: rank, trial, name, score, leader pet and avatar on a base
// coloured by the rank. Touching it asks the list to open the player's profile; the touch still
// scrolls the list.
class ArenaRankingListItemUI : public engine::ui::Widget {
public:
    static constexpr const char* kLayoutFile = "csb/ArenaRankingListItemUI.csb";

    // Deleter RefReleaser; empty when the row cannot be set up. Rank counts from 1.
    static std::shared_ptr<ArenaRankingListItemUI> Create(std::shared_ptr<ArenaRankData> row, int rank);
    // The frame of the row base for a display rank.
    static const char* rankBaseFrame(int rank);

    bool setUp(std::shared_ptr<ArenaRankData> row, int rank);

    std::shared_ptr<ArenaRankData> getRow() const { return row_; }
    int getRank() const { return rank_; }
    engine::Node* getBase() const { return base_.get(); }
    ButtonQM* getButton() const { return button_.get(); }

private:
    std::shared_ptr<ArenaRankData> row_;
    std::shared_ptr<engine::Node> base_;
    std::shared_ptr<ButtonQM> button_;
    int rank_ = 1;
};
