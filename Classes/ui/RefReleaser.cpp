/*
 * Both functions give up one reference instead of deleting the object.
 */
#include "ui/RefReleaser.h"

void RefReleaser(engine::Ref* obj) {
    if (obj != nullptr)
        obj->release();
}

void RefAutoreleaser(engine::Ref* obj) {
    if (obj != nullptr)
        obj->autorelease();
}
