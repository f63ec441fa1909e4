#pragma once
// Umbrella header of the audio module.
#include "engine/audio/AudioEngine.h"
