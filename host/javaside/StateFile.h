#pragma once
#include <string>

#include "engine/base/Value.h"

// The simulated Java side keeps its state in plain JSON files, as an app keeps its preferences and
// a backend its tables.
namespace javaside {

// The file's value; NONE when the file is missing, or (with a log line) unreadable.
engine::Value readStateFile(const std::string& path);
// Written whole through a temporary file in the same folder, which is made when missing; false
// with a log line.
bool writeStateFile(const std::string& path, const engine::Value& value);
// A byte copy through a temporary file; false (logged) when the source is missing or unreadable.
bool copyStateFile(const std::string& from, const std::string& to);

// The member when it is a map or a vector, else an empty one. (Typed reads of single members are
// the game's own, in data/JsonRead.h.)
const engine::ValueMap& mapOf(const engine::ValueMap& map, const std::string& key);
const engine::ValueVector& listOf(const engine::ValueMap& map, const std::string& key);

}  // namespace javaside
