/*
 * Supplies the building steps of a message panel as free functions that keep no state. load()
 * comes first, since the label and button helpers search the root it returns; abovePosition() then
 * gives the place where the panel waits out of sight.
 */
#include "ui/MsgPanel.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/ui/Button.h"
#include "ui/ButtonQM.h"
#include "ui/CSB_GF.h"
#include "utils/LangDict.h"

namespace MsgPanel {

bool load(const std::string& path, std::shared_ptr<engine::Node>& root, std::shared_ptr<engine::Node>& base) {
    root = WrapRetained(CSB_GF::csbLoadFullScreen(path), false);
    if (!root) {
        engine::log("MsgPanel::load Error: %s could not be loaded", path.c_str());
        return false;
    }
    // When only the base is missing, root stays set although the result is false, so callers
    // should go by the return value.
    base = WrapRetained(seekNodeByName(root.get(), "base"), false);
    if (!base) {
        engine::log("MsgPanel::load Error: %s has no base", path.c_str());
        return false;
    }
    return true;
}

engine::Node* addLabel(engine::Node* root, const std::string& slot, const std::string& font,
                       const std::string& key, float maxLineWidth) {
    // The slot is looked up first, so no label is made that would have no parent.
    engine::Node* parent = seekNodeByName(root, slot);
    if (parent == nullptr) {
        engine::log("MsgPanel::addLabel Error: no slot %s", slot.c_str());
        return nullptr;
    }
    engine::Label* label =
        engine::Label::createWithBMFont(GFFONT(font), LangDict::Instance()->getLocalizedString(key),
                                        engine::TextHAlignment::LEFT, maxLineWidth);
    if (label == nullptr)
        return nullptr;
    parent->addChild(label);
    return label;
}

bool replaceBackButton(engine::Node* root, std::function<void()> onClick) {
    // A node named "backBtn" that is not a button fails the cast and is treated as missing.
    auto* loaded = dynamic_cast<engine::ui::Button*>(seekNodeByName(root, "backBtn"));
    ButtonQM* button = loaded != nullptr ? ButtonQM::createAndReplaceButton(loaded) : nullptr;
    if (button == nullptr) {
        engine::logLine("MsgPanel::replaceBackButton Error: no backBtn");
        return false;
    }
    button->addClickEventListener([onClick](engine::Ref*) { onClick(); });
    return true;
}

engine::Vec2 abovePosition(const engine::Node* panel) {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    // For a window 480 high and a panel 200 high, y is 680: with a centred anchor the unscaled
    // panel covers 580 to 780.
    return engine::Vec2(win.width * 0.5f, win.height + panel->getContentSize().height);
}

void setTouch(engine::Node* node, bool enabled) {
    // A null node fails the cast too and is ignored.
    if (auto* widget = dynamic_cast<engine::ui::Widget*>(node))
        widget->setTouchEnabled(enabled);
}

}  // namespace MsgPanel
