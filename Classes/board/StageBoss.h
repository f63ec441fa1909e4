#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "board/CellVec2.h"
#include "board/StageEnemy.h"
#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"

class StageBossComponent;

// An enemy covering several cells: one sprite draws it, and each covered cell holds a
// StageBossComponent that forwards to it. At or below a fifth of its tier's hit points it idles
// blinking red.
class StageBoss : public StageEnemy {
public:
    // Null when the boss's first frame is missing.
    static StageBoss* create(const EnemyMember& enemy);

    // "Enemies/<Bossfilename>.plist".
    std::string getSpriteFramesFileName() const override;
    // (w / 3 + "Bossleftspadding" / 10, h / 3 - "Bossyoffset" / 10).
    engine::Vec2 getItemPositionOffset() override;
    // The danger idle at or below the danger threshold.
    engine::FiniteTimeAction* getIdleAction() override;
    void initVar() override;
    // Hit frame, shake and a red flash together.
    void setupOnHitAction() override;
    // A boss throws nothing.
    void setupOnAtkSpawnAction() override {}
    // Lets go of every component first.
    void removeFromParentAndCleanup(bool cleanup) override;
    void cleanup() override;

    void setupDangerIdleAction();
    int getDangerThreshold() const { return dangerThreshold_; }

    // Retains the component and sets its cell; a cell that already has one keeps it.
    void addStageBossComponent(const CellVec2& cell, StageBossComponent* component);
    // In the order x, then y.
    std::vector<CellVec2> getComponentCells() const;
    StageBossComponent* getStageBossComponent(const CellVec2& cell) const;

protected:
    std::string getFrameName(const std::string& suffix) const override;

private:
    std::map<CellVec2, engine::RefPtr<StageBossComponent>> components_;
    float shakeDuration_ = 0;
    engine::Vec2 shakeStrength_;
    uint16_t shakeCount_ = 0;
    float tintDuration_ = 0;
    engine::Color3B tintColor_;
    engine::RefPtr<engine::FiniteTimeAction> dangerIdleAction_;
    int dangerThreshold_ = 0;
};
