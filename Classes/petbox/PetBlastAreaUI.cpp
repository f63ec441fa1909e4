/*
 * Turns a pet kind's blast pattern into tinted squares that switch on and off. setUp fills the
 * node itself, while refillPanel fills a node the caller supplies. Both end in addBlinkingCells,
 * which looks the pattern up by id and adds nothing when there is none.
 */
#include "petbox/PetBlastAreaUI.h"

#include <algorithm>

#include "data/PetBlastArea.h"
#include "engine/actions/actions.h"
#include "engine/scene/Sprite.h"
#include "ui/UiKit.h"

const engine::Color3B PetBlastAreaUI::kCellColor(250, 100, 66);

std::shared_ptr<PetBlastAreaUI> PetBlastAreaUI::Create(int petId, float cellSize) {
    return UiKit::createShared<PetBlastAreaUI>(petId, cellSize);
}

bool PetBlastAreaUI::setUp(int petId, float cellSize) {
    petId_ = static_cast<uint16_t>(petId);
    cellSize_ = cellSize;
    setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    addBlinkingCells(this, petId, cellSize);
    return true;
}

void PetBlastAreaUI::refillPanel(engine::Node* panel, int petId) {
    if (panel == nullptr)
        return;
    // Cleared before the lookup, so an unknown id leaves an empty panel, not the previous pet's
    // squares.
    panel->removeAllChildren();
    addBlinkingCells(panel, petId, panel->getContentSize().width);
}

void PetBlastAreaUI::addBlinkingCells(engine::Node* parent, int petId, float cellSize) {
    // Checked before the narrowing cast: 65536 would wrap to 0 and draw another kind's pattern.
    if (parent == nullptr || petId < 0 || petId > 0xFFFF)
        return;
    std::shared_ptr<PetBlastAreaMember> area =
        PetBlastArea::Instance()->getPetBlastAreaMemberPtrById(static_cast<uint16_t>(petId));
    if (!area)
        return;
    for (const Blast& cell : area->blasts) {
        engine::Sprite* square = engine::Sprite::create();
        if (square == nullptr)
            continue;
        square->setAnchorPoint(engine::Vec2::ZERO);
        square->setTextureRect(engine::Rect(0, 0, cellSize, cellSize));
        square->setColor(kCellColor);
        // Cell (1, 2) at size 10 puts the square's lower left corner at (10, -20).
        square->setPosition(cell.X * cellSize, -cell.Y * cellSize);
        square->setOpacity(0);
        // A delay past the cycle leaves no time lit; the cycle then simply runs longer.
        const float lit = std::max(0.0f, kCycleSeconds - cell.Delay);
        // A delay of 0.5 gives 0.5 s dark and 1.5 s lit, so squares with different delays keep one
        // period and stay in order.
        square->runAction(engine::RepeatForever::create(
            engine::Sequence::create(engine::DelayTime::create(cell.Delay), engine::FadeIn::create(0),
                                     engine::DelayTime::create(lit), engine::FadeOut::create(0))));
        parent->addChild(square, 1);
    }
}
