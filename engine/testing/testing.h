#pragma once
// Umbrella header of the testing module: what drives the engine from outside (tests, bots and the
// desktop host): stepping by hand, injected touches, seeded random devices, throwaway folders and a
// loopback HTTP server.
#include "engine/testing/LocalHttpServer.h"
#include "engine/testing/RandomDevices.h"
#include "engine/testing/Stepper.h"
#include "engine/testing/TempDir.h"
#include "engine/testing/TouchInjector.h"
