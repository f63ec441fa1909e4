/*
 * Holds the shared switches; the static initialiser runs once, even with concurrent first callers.
 */
#include "Cheat.h"

Cheat* Cheat::Instance() {
    static Cheat* instance = new Cheat();
    return instance;
}
