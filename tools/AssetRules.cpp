/*
 * Sorts asset paths by their folder and ending, and checks or rewrites parsed JSON in memory
 * without touching files. The path functions tell a caller which treatment a source needs;
 * checkTable and halveLayout then work on the parsed document. Both stop at the first fault,
 * return false and describe it in `problem`, which stays as it was on success. halveLayout edits
 * in place, so after a failure the document may be partly halved and must not be written.
 */
#include "AssetRules.h"

#include <vector>

namespace assetrules {

namespace {

bool endsWith(const std::string& s, const std::string& suffix) {
    // The size test comes first because the unsigned subtraction would wrap for a string shorter
    // than the suffix.
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The printf conversions ("%d", "%02d", "%hu", ...; "%%" is not one) and "${N}" placeholders of a text.
std::vector<std::string> specifiers(const std::string& text) {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '$' && i + 1 < text.size() && text[i + 1] == '{') {
            size_t close = text.find('}', i);
            if (close != std::string::npos) {
                out.push_back(text.substr(i, close - i + 1));
                i = close;
            }
            continue;
        }
        if (text[i] != '%') continue;
        // Skips both signs, so the second one does not begin a conversion: "%%d" yields nothing.
        if (i + 1 < text.size() && text[i + 1] == '%') {
            ++i;
            continue;
        }
        // Passes over flags, width and length up to the first other character, which ends the
        // conversion: "%02d" is taken whole. A space counts as a flag, so "5% off" yields "% o".
        size_t j = i + 1;
        while (j < text.size() && std::string("0123456789.-+ #lhz").find(text[j]) != std::string::npos) ++j;
        if (j < text.size()) out.push_back(text.substr(i, j - i + 1));
        i = j;
    }
    return out;
}

// Halves the node's pixel members, then its children's.
bool halveNode(rapidjson::Value& node, int depth, std::string& problem) {
    static const char* const kPixelMembers[] = {"x", "y", "width", "height", "innerWidth", "innerHeight"};
    if (!node.IsObject()) {
        problem = "a node is not an object";
        return false;
    }
    // The root has depth 0. The limit bounds the recursion on deeply nested input.
    if (depth > 64) {
        problem = "nodes are nested deeper than 64 levels";
        return false;
    }
    for (const char* key : kPixelMembers) {
        auto it = node.FindMember(key);
        if (it == node.MemberEnd()) continue;
        rapidjson::Value& v = it->value;
        if (!v.IsNumber()) {
            problem = std::string("\"") + key + "\" is not a number";
            return false;
        }
        // Even integers stay integers; the rest become exact halves.
        if (v.IsInt() && v.GetInt() % 2 == 0) {
            v.SetInt(v.GetInt() / 2);
        } else {
            v.SetDouble(v.GetDouble() / 2);
        }
    }
    auto children = node.FindMember("children");
    if (children == node.MemberEnd()) return true;
    if (!children->value.IsArray()) {
        problem = "\"children\" is not an array";
        return false;
    }
    for (auto& child : children->value.GetArray()) {
        if (!halveNode(child, depth + 1, problem)) return false;
    }
    return true;
}

}  // namespace

std::string sdLayoutFor(const std::string& rel) {
    const std::string prefix = "hd/csb/";
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    if (rel.rfind(prefix, 0) != 0 || !endsWith(rel, ".csb")) return "";
    return "sd/csb/" + rel.substr(prefix.size());
}

bool halveLayout(rapidjson::Document& doc, std::string& problem) {
    if (!doc.IsObject() || !doc.HasMember("root")) {
        problem = "no \"root\" node";
        return false;
    }
    return halveNode(doc["root"], 0, problem);
}

bool isEncryptedTable(const std::string& rel) {
    return rel.rfind("databases/", 0) == 0 && endsWith(rel, ".json");
}

bool checkTable(const std::string& rel, const rapidjson::Document& doc, std::string& problem) {
    if (rel != "databases/lang.json") return true;
    auto entry = doc.FindMember("entry");
    if (entry == doc.MemberEnd()) return true;
    // Values that are not objects, and members that are not strings, pass unchecked.
    auto checkObject = [&](const rapidjson::Value& obj) {
        if (!obj.IsObject()) return true;
        for (const auto& m : obj.GetObject()) {
            if (!m.value.IsString()) continue;
            const std::string key = m.name.GetString();
            // The order counts as well: a key with "%d" then "%s" does not accept a text with "%s"
            // then "%d".
            if (specifiers(key) != specifiers(m.value.GetString())) {
                problem = "the text of \"" + key + "\" has other conversion specifiers than its key";
                return false;
            }
        }
        return true;
    };
    if (entry->value.IsArray()) {
        for (const auto& e : entry->value.GetArray()) {
            if (!checkObject(e)) return false;
        }
        return true;
    }
    return checkObject(entry->value);
}

}  // namespace assetrules
