#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Node.h"

namespace engine {
class Label;
}

// What the two battle-stats cards share: a node named "battleStats" holding its full-screen layout,
// whose placeholders receive labels and pictures. The layout root is held while the card lives.
class StageBattleStats : public engine::Node {
public:
    static constexpr const char* kName = "battleStats";

    engine::Node* getContainer() const { return container_; }
    // The named placeholder of the layout; null when the layout lacks it.
    engine::Node* slot(const std::string& name) const;

protected:
    // Loads the atlases and the layout and finds its container; false when either is missing.
    bool setUpLayout(const char* layoutFile);
    // Adds the node to the named placeholder; the node is dropped when the placeholder is missing.
    void fill(const std::string& slotName, engine::Node* content);
    engine::Label* fillLabel(const std::string& slotName, const std::string& font, const std::string& text);
    // "%d / %d" and the bar's percent.
    void fillHp(int current, int full);

private:
    std::shared_ptr<engine::Node> root_;
    engine::Node* container_ = nullptr;  // in the layout
    std::vector<std::shared_ptr<engine::Node>> slots_;
};
