#pragma once
#include <memory>

#include "engine/ui/Widget.h"

class ButtonQM;

// One kind in the collection log: its picture and name when seen (then it can be tapped), a dark
// silhouette and "? ? ?" when not.
class PetDexItemUI : public engine::ui::Widget {
public:
    static constexpr const char* kSelectedEvent = "PET_DEX_ITEM_UI_SELECTED";

    // Deleter RefReleaser.
    static std::shared_ptr<PetDexItemUI> Create(int id, bool seen);
    bool setUp(int id, bool seen);
    // Side of a cell: (window width - 30) / 5.
    static float cellSide();

    int getId() const { return id_; }
    bool isSeen() const { return seen_; }
    // Null for an unseen kind.
    ButtonQM* getButton() const { return button_.get(); }

private:
    int id_ = 0;
    bool seen_ = false;
    std::shared_ptr<ButtonQM> button_;
};
