#pragma once
#include <memory>
#include <string>

#include "engine/scene/Node.h"

// A message panel with a title, a text and a back button ("csb/ErrorMsgUI.csb"). It drops in from
// above the window, and its back button sends it up again and removes it. The owner only adds it.
class ErrorMsgUI : public engine::Node {
public:
    static constexpr int kLayoutZ = 999;

    // Deleter RefReleaser; empty when the layout cannot be set up. The texts are looked up in LangDict.
    static std::shared_ptr<ErrorMsgUI> Create(const std::string& title, const std::string& text);
    bool setUp(const std::string& title, const std::string& text);

    engine::Node* getRoot() const { return root_.get(); }
    engine::Node* getPanel() const { return base_.get(); }

private:
    void onBackBtnPressed();

    std::shared_ptr<engine::Node> root_;
    std::shared_ptr<engine::Node> base_;
};
