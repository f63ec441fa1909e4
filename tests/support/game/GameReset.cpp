/*
 * Brings the game's singletons and kept state back to their start, so that one process can run
 * many cases. The work is split into the player's state and the design tables; resetGame does
 * both, in that order, and installGameReset hands either the whole or just the first half to the
 * engine's reset. The order inside resetPlayerState matters, because some singletons hold or call
 * others.
 */
#include "game/GameReset.h"

#include <cstdlib>

#include "Cheat.h"
#include "GameHooks.h"
#include "MenuState.h"
#include "PlayerInfo.h"
#include "Settings.h"
#include "board/CellsProcessController.h"
#include "board/EnemySummonHelper.h"
#include "board/GemFrame.h"
#include "board/GemsFallController.h"
#include "board/PetSummonHelper.h"
#include "board/StageAnimationCache.h"
#include "data/BlastCache.h"
#include "data/EnemyMaster.h"
#include "data/ItemDetailContainer.h"
#include "data/ItemDrop.h"
#include "data/LevelZoneContainer.h"
#include "data/PetBlastArea.h"
#include "data/PetBox.h"
#include "data/PetCardLevel.h"
#include "data/PetDex.h"
#include "data/PetDrop.h"
#include "data/PetLeader.h"
#include "data/PetMaster.h"
#include "data/PetMemberGroup.h"
#include "data/PetTrait.h"
#include "data/ShopPet.h"
#include "data/StageInfoContainer.h"
#include "data/TypeFactorMap.h"
#include "data/WorldObjectContainer.h"
#include "data/ZoneLockContainer.h"
#include "shop/BillingHelper.h"
#include "shop/MonthlyStamp.h"
#include "shop/StorePurchases.h"
#include "social/Arena.h"
#include "social/ArenaManager.h"
#include "social/ArenaSeason.h"
#include "social/FBInfo.h"
#include "social/FriendDataContainer.h"
#include "social/LevelZoneArena.h"
#include "social/MessageBox.h"
#include "social/MessageContainer.h"
#include "social/MessageSendBox.h"
#include "social/MessageTrash.h"
#include "stage/StageScreen.h"
#include "testing/ResetEngine.h"
#include "ui/CSB_GF.h"
#include "utils/DataBulletinManager.h"
#include "utils/GFAudio.h"
#include "utils/LangDict.h"
#include "utils/QMHttpManager.h"
#include "utils/QMNetworkTime.h"
#include "utils/SemaphoreSTManager.h"
#include "utils/TrackingManager.h"
#include "worldmap/WorldMap.h"

namespace gftest {

void resetPlayerState() {
    // What the screens keep for the next screen.
    menuState = MenuState::kNone;
    WorldMap::forgetKeptPosition();
    CSB_GF::resetResolution();

    // Social first: the arena downloads hold the arena progress and season.
    ArenaManager::resetInstance();
    Arena::resetInstance();
    ArenaSeason::resetInstance();
    LevelZoneArena::forgetRawArenaLevels();
    MessageBox::resetInstance();
    MessageTrash::resetInstance();
    MessageSendBox::resetInstance();
    MessageWatchGift::resetInstance();
    FriendDataContainer::resetInstance();
    FBInfo::resetInstance();

    BillingHelper::resetInstance();
    StorePurchases::resetInstance();
    MonthlyStamp::resetInstance();

    // These keep board state across stages. A count of falling gems or a waiting barrier left by
    // one case would otherwise still be there when the next one starts.
    CellsProcessController::resetInstance();
    GemsFallController::resetInstance();
    GemFrame::resetInstance();
    StageAnimationCache::resetInstance();
    PetSummonHelper::resetInstance();
    EnemySummonHelper::resetInstance();

    PetBox::resetInstance();
    PetLeader::resetInstance();
    PetMemberGroup::resetInstance();
    LevelZoneContainer::resetInstance();
    ZoneLockContainer::resetInstance();
    PetDex::resetInstance();
    ShopPet::resetInstance();
    ItemDrop::resetInstance();
    PetDrop::resetInstance();

    // The player and the settings go after the social, shop, board and pet singletons, so code
    // that asks for them while those are reset still gets the old ones.
    PlayerInfo::resetInstance();
    Settings::resetInstance();
#ifdef GF_DEBUG_TOOLS
    Cheat::Instance()->reset();
#endif

    // Requests first: the time service's requests call back into it.
    QMHttpManager::resetSharedInstance();
    QMNetworkTime::resetInstance();
    TrackingManager::resetInstance();
    SemaphoreSTManager::resetInstance();
    DataBulletinManager::resetInstance();
    LangDict::resetInstance();
    GFAudio::unloadAllSound();

    // The stage shake draws from the C generator; its first state is seed 1.
    StageScreen::forgetShake();
    std::srand(1);

    // The hooks as the launch installs them.
    wireGameHooks();
}

// Nothing here touches the player's state, so a run that stays on one asset folder can leave this
// half out. With another folder it is needed, or the tables of the former folder would stay in
// use.
void resetDesignTables() {
    StageInfoContainer::resetInstance();
    WorldObjectContainer::resetInstance();
    ItemDetailContainer::resetInstance();
    PetBlastArea::resetInstance();
    PetBlastCache::resetInstance();
    EnemyBlastCache::resetInstance();
    EnemyMaster::resetInstance();
    TypeFactorMap::resetInstance();
    PetCardLevel::resetInstance();
    PetTrait::resetInstance();
    PetMaster::resetInstance();
}

void resetGame() {
    // The player's data before the tables it is read against.
    resetPlayerState();
    resetDesignTables();
}

void installGameReset(bool keepDesignTables) {
    // Nothing is reset here; the engine calls the chosen function later. With true the hook is
    // resetPlayerState alone, with the default false it is resetGame.
    engine::testing::setResetHook(keepDesignTables ? resetPlayerState : resetGame);
}

}  // namespace gftest
