#pragma once
#include "engine/base/Ref.h"

namespace engine {

// Recording stand-in of a shader program's state: nothing is compiled headless.
class ProgramState : public Ref {
public:
    bool init() { return true; }
};

}  // namespace engine
