#pragma once
#include <rapidjson/document.h>

#include <cstdint>
#include <string>

// Type-checked reads of the campaign tables and save files: a member that is missing, null or of
// another JSON kind gives the default, so a damaged row never reaches the JSON library's unchecked
// getters.
namespace CampaignRead {

// The member when it is present and not null.
inline const rapidjson::Value* member(const rapidjson::Value& object, const char* key) {
    if (!object.IsObject())
        return nullptr;
    const auto it = object.FindMember(key);
    if (it == object.MemberEnd() || it->value.IsNull())
        return nullptr;
    return &it->value;
}

// A JSON integer (a real is a data error and gives the default).
inline int64_t getInt(const rapidjson::Value& object, const char* key, int64_t fallback = 0) {
    const rapidjson::Value* v = member(object, key);
    if (v == nullptr)
        return fallback;
    if (v->IsInt64())
        return v->GetInt64();
    if (v->IsUint64())
        return static_cast<int64_t>(v->GetUint64());
    return fallback;
}

// Any JSON number.
inline double getNumber(const rapidjson::Value& object, const char* key, double fallback = 0) {
    const rapidjson::Value* v = member(object, key);
    return v != nullptr && v->IsNumber() ? v->GetDouble() : fallback;
}

inline std::string getString(const rapidjson::Value& object, const char* key,
                             const std::string& fallback = "") {
    const rapidjson::Value* v = member(object, key);
    return v != nullptr && v->IsString() ? std::string(v->GetString(), v->GetStringLength()) : fallback;
}

// An integer where exactly 1 means true.
inline bool getBool01(const rapidjson::Value& object, const char* key) {
    return getInt(object, key, 0) == 1;
}

// A text where exactly "YES" means true.
inline bool getYes(const rapidjson::Value& object, const char* key) {
    return getString(object, key) == "YES";
}

inline bool hasNumber(const rapidjson::Value& object, const char* key) {
    const rapidjson::Value* v = member(object, key);
    return v != nullptr && v->IsNumber();
}

inline bool hasString(const rapidjson::Value& object, const char* key) {
    const rapidjson::Value* v = member(object, key);
    return v != nullptr && v->IsString();
}

// The array member, or null.
inline const rapidjson::Value* getArray(const rapidjson::Value& object, const char* key) {
    const rapidjson::Value* v = member(object, key);
    return v != nullptr && v->IsArray() ? v : nullptr;
}

// The "entry" array of a document, or null.
inline const rapidjson::Value* entryArray(const rapidjson::Value& document) {
    return getArray(document, "entry");
}

}  // namespace CampaignRead
