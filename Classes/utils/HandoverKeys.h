#pragma once

// Names under which one screen leaves a value for a later one, each written in one place.
namespace HandoverKeys {

// Bulletin title: the key of the zone whose boss was just killed for the first time.
inline constexpr const char* kBossKilledOnce = "bossKilledOnceZoneName";
// Key-value flag: the Java side reported a Facebook connection; friend pickers offer Facebook friends.
inline constexpr const char* kFacebookConnected = "WorldMapIsFacebookConnected";

}  // namespace HandoverKeys
