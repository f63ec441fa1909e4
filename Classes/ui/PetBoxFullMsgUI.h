#pragma once
#include <memory>

#include "engine/ui/Widget.h"

// The pet-box-full message of the login calendar ("csb/PetBoxFullMsgUI.csb"). It drops in from above
// the window; its one button leaves for the pet box.
class PetBoxFullMsgUI : public engine::ui::Widget {
public:
    static constexpr int kLayoutZ = 999;

    // Deleter RefReleaser; empty when the layout cannot be set up.
    static std::shared_ptr<PetBoxFullMsgUI> Create();
    bool setUp();

    engine::Node* getRoot() const { return root_.get(); }
    engine::Node* getPanel() const { return base_.get(); }

private:
    void onBackBtnPressed();

    std::shared_ptr<engine::Node> root_;
    std::shared_ptr<engine::Node> base_;
};
