#pragma once

// Names under which one screen leaves a value for a later one, each written in one place.
namespace HandoverKeys {

// Bulletin title: the key of the zone whose boss was just killed for the first time.
inline constexpr const char* kBossKilledOnce = "bossKilledOnceZoneName";
// Key-value flag: the Java side reported a Facebook connection; friend pickers offer Facebook friends.
inline constexpr const char* kFacebookConnected = "WorldMapIsFacebookConnected";
// Key-value flag: a stage is running; still set at launch, the last run ended inside a stage.
inline constexpr const char* kGameStart = "gamestart";
// Key-value flag: Duskfang was just freed; the world map shows it once.
inline constexpr const char* kDuskfangJustFree = "DuskfangJustFree";
// Key-value flag: the last stage was won with all stars.
inline constexpr const char* kAllStarsGot = "allStarsGot";
// Key-value flag: the tutorial of the next screen is skipped.
inline constexpr const char* kTutorialSkipped = "TUTORIAL_SHOULD_BE_SKIPPED";

}  // namespace HandoverKeys
