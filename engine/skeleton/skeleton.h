#pragma once
// Umbrella header of the skeleton module.
#include "engine/skeleton/SkeletonNode.h"
#include "engine/skeleton/TrackEntry.h"
