#pragma once
#include <rapidjson/document.h>

#include <functional>
#include <string>

class ZoneLock;

// The form that the generated drop tables "itemdrop.json" and "petdrop.json" share:
// {"entry": [{"<zoneKey>": {"entry": [level, …]}}, …]} with one element per design zone lock in zone-key
// order, each level {"<listKey>": [drop, …], "filename": "<zoneKey>"}.
namespace DropTable {

// The drops of one level of a zone, made with the document's allocator.
using LevelDrops =
    std::function<rapidjson::Value(const ZoneLock& lock, int level, rapidjson::Document::AllocatorType&)>;

// Builds the table over the design's zone locks, `levels(zoneKey)` levels a zone, and writes it
// encrypted. The document is returned to be read back, so what the game holds is what it wrote.
rapidjson::Document write(const char* file, const char* listKey,
                          const std::function<int(const std::string&)>& levels, const LevelDrops& drops);

// Each level that names its zone (a "filename" text) and holds its list (an array under listKey), in file
// order.
void forEachLevel(const rapidjson::Value& document, const char* listKey,
                  const std::function<void(const std::string& zoneKey, const rapidjson::Value& list)>& level);

}  // namespace DropTable
