#pragma once
#include <rapidjson/document.h>

#include <string>

#include "engine/base/Data.h"

// File names and file-layer helpers shared by the campaign's tables and save files.
namespace CampaignFiles {

constexpr const char* kZoneProgress = "Levels/zoneProgress.json";
constexpr const char* kZoneLock = "Levels/zoneLock.json";
constexpr const char* kZoneTable = "Levels/zone.json";
constexpr const char* kEmpty5Progress = "Levels/empty5Progress.json";
constexpr const char* kEmpty10Progress = "Levels/empty10Progress.json";
constexpr const char* kWorldMapObjects = "worldmapobjects.json";

// The asset folder's own copy of an encrypted file, even when the writable folder holds one of the
// same name (which comes first in the search paths). `readable`, when given: the file decrypted
// cleanly and parsed. `bytes`, when not empty: the file's bytes, already read.
rapidjson::Document loadAssetJson(const std::string& name, bool* readable = nullptr,
                                  const engine::Data& bytes = engine::Data());

// The name without one trailing ".json" ("red1.json" -> "red1", the zone key).
std::string withoutJsonSuffix(const std::string& name);

// Whether the writable folder itself holds the file (the search paths are not asked).
bool writableFileExists(const std::string& name);

// Writes {"entry": entry} encrypted into the writable folder.
bool writeEntryFile(const std::string& name, rapidjson::Value& entry,
                    rapidjson::Document::AllocatorType& allocator);

}  // namespace CampaignFiles
