#pragma once
// The class lives in the engine layer, where the host shares it.
#include "engine/testing/Stepper.h"
