#pragma once
// Umbrella header of the bridge module.
#include "engine/bridge/JavaBridge.h"
#include "engine/bridge/JavaSide.h"
#include "engine/bridge/LocalNotifications.h"
