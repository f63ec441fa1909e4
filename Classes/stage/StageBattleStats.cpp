/*
 * Loads a battle statistics layout and puts labels and other nodes into its named placeholders.
 * setUpLayout has to succeed first: without a root, slot finds nothing and a fill only logs.
 */
#include "stage/StageBattleStats.h"

#include "engine/base/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/SpriteFrameCache.h"
#include "engine/ui/LoadingBar.h"
#include "stage/StageKit.h"
#include "ui/CSB_GF.h"
#include "ui/NodeUtils.h"
#include "ui/RefReleaser.h"

bool StageBattleStats::setUpLayout(const char* layoutFile) {
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile("gems.plist");
    frames->addSpriteFramesWithFile("petboxUI.plist");
    setName(kName);
    root_ = WrapRetained(CSB_GF::csbLoadFullScreen(layoutFile), false);
    if (!root_) {
        engine::log("StageBattleStats: no layout %s", layoutFile);
        return false;
    }
    addChild(root_.get(), 100);
    container_ = seekNodeByName(root_.get(), "battleStatsContainer");
    if (container_ == nullptr) {
        engine::log("StageBattleStats: %s has no battleStatsContainer", layoutFile);
        // The root is already attached here, so its other placeholders can still be found despite
        // the false result.
        return false;
    }
    return true;
}

engine::Node* StageBattleStats::slot(const std::string& name) const {
    return root_ ? seekNodeByName(root_.get(), name) : nullptr;
}

void StageBattleStats::fill(const std::string& slotName, engine::Node* content) {
    engine::Node* holder = slot(slotName);
    if (holder == nullptr || content == nullptr) {
        engine::log("StageBattleStats: no placeholder %s", slotName.c_str());
        return;
    }
    // Recorded once per fill. Earlier content is not removed, so filling a placeholder twice shows
    // both.
    slots_.push_back(WrapRetained(holder, false));
    holder->addChild(content);
}

engine::Label* StageBattleStats::fillLabel(const std::string& slotName, const std::string& font,
                                           const std::string& text) {
    engine::Label* label = stagekit::fontLabel(font, text);
    fill(slotName, label);
    // Returned even if the placeholder was missing; the label then has no parent.
    return label;
}

void StageBattleStats::fillHp(int current, int full) {
    fillLabel("battleHpSlot", "font_petnamesbold.fnt", stagekit::fillNumbers("%d / %d", {current, full}));
    if (auto* bar = dynamic_cast<engine::ui::LoadingBar*>(slot("battleStatsHpProgressBar"))) {
        slots_.push_back(WrapRetained<engine::Node>(bar, false));
        // 30 of 120 gives 25. A full value of 0 gives an empty bar instead of a division by zero.
        bar->setPercent(full > 0 ? static_cast<float>(current) / static_cast<float>(full) * 100 : 0);
    }
}
