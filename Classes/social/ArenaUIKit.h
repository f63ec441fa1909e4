#pragma once

namespace engine {
class Sprite;
}
class ArenaRankData;

// Pictures the arena screens draw for a ranked player.
namespace ArenaUIKit {

// "pets/<id>.png" of the row's leader pet; null when the row has no valid leader.
engine::Sprite* leaderPetSprite(const ArenaRankData& row);
// The frame "avatar_NN.png" of the row's avatar (unknown avatars show the first).
engine::Sprite* avatarSprite(const ArenaRankData& row);
// The crown of places 1 to 3 on the avatar; nothing for other places or a null avatar.
void addCrown(engine::Sprite* avatar, int place);

}  // namespace ArenaUIKit
