/*
 * Forwards each notification's text, time and id unchanged to the engine's bridge.
 */
#include "utils/LocalNotification.h"

#include "engine/bridge/LocalNotifications.h"

void LocalNotification::show(const std::string& text, int64_t fireTime, int id) {
    engine::LocalNotifications::get().show(text, fireTime, id);
}
