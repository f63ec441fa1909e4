#include "TimeCounter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "PlayerInfo.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/platform/KeyValueStore.h"

namespace {

constexpr const char* kTimestamp = "timestamp";
constexpr const char* kTimeLeft = TimeCounter::kTimeLeftKey;

// The store keeps 32-bit integers.
int toStored(int64_t v) {
    if (v > std::numeric_limits<int>::max() || v < std::numeric_limits<int>::min()) {
        engine::log("TimeCounter::tick() WARN: %lld does not fit the stored integer; clamped",
                    static_cast<long long>(v));
    }
    return static_cast<int>(
        std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

TimeCounter* TimeCounter::create() {
    return engine::makeRef<TimeCounter>();
}

bool TimeCounter::init() {
    if (!Node::init())
        return false;
    schedule([this](float dt) { tick(dt); }, 1.0f, "TimeCounter::tick");
    return true;
}

void TimeCounter::tick(float) {
    auto* store = engine::KeyValueStore::getInstance();
    PlayerInfo* player = PlayerInfo::getInstance();
    const int64_t now = static_cast<int64_t>(std::floor(engine::Clock::get().nowUnixSeconds()));
    // The clock reaches the file lazily. With full lives nothing reads it before a life is taken,
    // and whoever takes one writes the store at once. Otherwise both entries go together, so a crash
    // leaves an older pair that still counts the time since it was stored.
    if (player->getNumOfLives() == kFullLives) {
        store->setIntegerForKeyLazily(kTimestamp, toStored(now), engine::KeyValueStore::kWithNextWrite);
        return;
    }
    const int64_t last = store->getIntegerForKey(kTimestamp, 0);
    const int64_t left = store->getIntegerForKey(kTimeLeft, 0);
    store->setIntegerForKeyLazily(kTimestamp, toStored(now), kClockWriteSeconds);

    const int64_t remaining = left - (now - last);
    if (remaining > 0) {
        store->setIntegerForKeyLazily(kTimeLeft, toStored(remaining), kClockWriteSeconds);
        return;
    }
    player->addLive(1);
    int64_t overdue = -remaining;
    unsigned lives = player->getNumOfLives();
    while (lives <= kFullLives - 1 && overdue > kSecondsPerLife) {
        player->addLive(1);
        overdue -= kSecondsPerLife;
        const unsigned after = player->getNumOfLives();
        if (after == lives)
            break;  // the hearts hold the lives down; no need to count the rest one by one
        lives = after;
    }
    // The periods that passed while the lives could not grow still count.
    if (lives <= kFullLives - 1 && overdue > kSecondsPerLife)
        overdue = (overdue - 1) % kSecondsPerLife + 1;

    store->setIntegerForKey(kTimeLeft,
                            lives == kFullLives ? kSecondsPerLife : toStored(kSecondsPerLife - overdue));
    player->savePlayerInfo();
    // After the lives: a crash in between gives a life twice rather than none.
    store->flush();
}
