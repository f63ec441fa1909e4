#pragma once
#include <string>

#include "engine/base/Json.h"

namespace engine {

class Node;

// Reads our own layout files ("csb/<Name>.csb"): UTF-8 JSON node trees, described for designers in
// docs/layout-format.md.
//
// Values are applied raw, in the pixels of the asset folder: nothing is derived from a picture and
// nothing is scaled. Children are added in file order with their "z". The content is read leniently:
// a missing picture leaves its node without it, an unknown "type" gives a plain Node and a member of
// the wrong kind keeps its default, each with a log line.
class LayoutLoader {
public:
    static constexpr int kLayoutFormat = 1;
    // Deeper nodes are left out, with a log line.
    static constexpr int kMaxDepth = json::kMaxDepth;

    // Resolved through the search paths, so "hd" or "sd" gives the variant. The root autoreleased, or
    // null with a log line when the file is missing, is not JSON, has no "root" object or a newer
    // "layoutFormat".
    static Node* load(const std::string& path);
    // The same on text in memory; `nameForLog` names it in log lines.
    static Node* loadFromString(const std::string& json, const std::string& nameForLog);
};

namespace ui {
using engine::LayoutLoader;
}

}  // namespace engine
