#pragma once

namespace engine {
class Scene;
}

// The game's scene changes: a touch-blocking layout goes on top of the running scene, so nothing
// there can be touched during the fade, then the new scene comes in through a 0.6 s fade through
// black. A null scene changes nothing and returns false (logged).
bool replaceSceneWithFade(engine::Scene* scene);
// The fade alone, pushing the scene over the running one (the friend pickers): the running scene
// comes back when it is popped, so it is not blocked.
bool pushSceneWithFade(engine::Scene* scene);
// Leaving a stack of pushed scenes: pops to the root, puts the running scene in the root's place,
// then replaceSceneWithFade(scene).
bool replaceRootWithFade(engine::Scene* scene);
