#pragma once
#include <cstdint>
#include <string>

#include "engine/scene/Node.h"

namespace engine {
class Label;
}

// A floating score on the board: carries one score and shows it in the gem colour's bitmap font.
// A cell counts the score when it shows the label, then the label fades out.
class ScoreSprite : public engine::Node {
public:
    // Null when the node cannot be made; a gem id outside 1..6 gives a node without a label.
    static ScoreSprite* create(uint16_t gemId, uint16_t score);
    bool init(uint16_t gemId, uint16_t score);
    using engine::Node::init;

    // The font of a colour gem id, "" for any other id.
    static std::string getFontFile(uint16_t gemId);

    uint16_t getScore() const { return score_; }
    engine::Label* getLabel() const { return label_; }
    // Rises 20 points in 0.8 s while it fades out in 0.7 s, then leaves its parent.
    void fadeOut();

private:
    uint16_t score_ = 0;
    engine::Label* label_ = nullptr;  // child
};
