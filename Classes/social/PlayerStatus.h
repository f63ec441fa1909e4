#pragma once
#include <memory>
#include <string>

#include "data/PetLeader.h"

// A snapshot of one player as friends see it. For now only what the board reads: the player's user
// id ("UserID") and leader pet ("TeamLeader").
class PlayerStatus {
public:
    std::string UserID;
    std::shared_ptr<PetLeader> TeamLeader = PetLeader::Create();
};
