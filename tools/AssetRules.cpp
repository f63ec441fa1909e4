#include "AssetRules.h"

#include <vector>

namespace assetrules {

namespace {

bool endsWith(const std::string& s, const std::string& suffix) {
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
        if (i + 1 < text.size() && text[i + 1] == '%') {
            ++i;
            continue;
        }
        size_t j = i + 1;
        while (j < text.size() && std::string("0123456789.-+ #lhz").find(text[j]) != std::string::npos) ++j;
        if (j < text.size()) out.push_back(text.substr(i, j - i + 1));
        i = j;
    }
    return out;
}

}  // namespace

bool isEncryptedTable(const std::string& rel) {
    return rel.rfind("databases/", 0) == 0 && endsWith(rel, ".json");
}

bool checkTable(const std::string& rel, const rapidjson::Document& doc, std::string& problem) {
    if (rel != "databases/lang.json") return true;
    auto entry = doc.FindMember("entry");
    if (entry == doc.MemberEnd()) return true;
    auto checkObject = [&](const rapidjson::Value& obj) {
        if (!obj.IsObject()) return true;
        for (const auto& m : obj.GetObject()) {
            if (!m.value.IsString()) continue;
            const std::string key = m.name.GetString();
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
