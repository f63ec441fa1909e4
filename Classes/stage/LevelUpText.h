#pragma once
#include <string>

#include "utils/LangDict.h"

// Texts of the result scene. Localised formats are data, so they are filled by replacing their
// placeholders instead of going through printf.
namespace LevelUpText {

inline std::string tr(const std::string& key) {
    return LangDict::Instance()->getLocalizedString(key);
}

// The first occurrence of the placeholder replaced; the text as it is without one.
inline std::string fill(const std::string& format, const std::string& placeholder, const std::string& value) {
    const size_t at = format.find(placeholder);
    if (at == std::string::npos)
        return format;
    return format.substr(0, at) + value + format.substr(at + placeholder.size());
}

inline std::string fill(const std::string& format, long long value) {
    return fill(format, "%d", std::to_string(value));
}

}  // namespace LevelUpText
