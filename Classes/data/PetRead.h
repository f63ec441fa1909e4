#pragma once
#include <rapidjson/document.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/base/Value.h"

// Type-checked reads of the pet tables and records: a member that is missing, null or of another kind
// is reported absent, so callers keep their default and never reach the JSON library's unchecked
// getters.
namespace PetRead {

// The member when it is present and not null.
inline const rapidjson::Value* member(const rapidjson::Value& object, const char* key) {
    if (!object.IsObject())
        return nullptr;
    const auto it = object.FindMember(key);
    if (it == object.MemberEnd() || it->value.IsNull())
        return nullptr;
    return &it->value;
}

// A JSON integer (a real is a data error and reads as absent).
inline bool getInt(const rapidjson::Value& object, const char* key, int64_t& out) {
    const rapidjson::Value* v = member(object, key);
    if (v == nullptr)
        return false;
    if (v->IsInt64()) {
        out = v->GetInt64();
        return true;
    }
    return false;
}

inline int64_t intOr(const rapidjson::Value& object, const char* key, int64_t fallback) {
    int64_t v = fallback;
    return getInt(object, key, v) ? v : fallback;
}

// Any JSON number.
inline bool getNumber(const rapidjson::Value& object, const char* key, double& out) {
    const rapidjson::Value* v = member(object, key);
    if (v == nullptr || !v->IsNumber())
        return false;
    out = v->GetDouble();
    return true;
}

inline std::string stringOr(const rapidjson::Value& object, const char* key,
                            const std::string& fallback = "") {
    const rapidjson::Value* v = member(object, key);
    return v != nullptr && v->IsString() ? std::string(v->GetString(), v->GetStringLength()) : fallback;
}

inline const rapidjson::Value* array(const rapidjson::Value& object, const char* key) {
    const rapidjson::Value* v = member(object, key);
    return v != nullptr && v->IsArray() ? v : nullptr;
}

inline const rapidjson::Value* object(const rapidjson::Value& parent, const char* key) {
    const rapidjson::Value* v = member(parent, key);
    return v != nullptr && v->IsObject() ? v : nullptr;
}

// The value clamped into T's range.
template <class T>
T clampTo(int64_t v) {
    if (v < static_cast<int64_t>(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    if (v > static_cast<int64_t>(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return static_cast<T>(v);
}

// An engine value that holds a number; false for every other kind.
inline bool valueNumber(const engine::Value& v, double& out) {
    switch (v.getType()) {
        case engine::Value::Type::BYTE:
        case engine::Value::Type::INTEGER:
        case engine::Value::Type::FLOAT:
        case engine::Value::Type::DOUBLE:
            out = v.asDouble();
            return !std::isnan(out);
        default:
            return false;
    }
}

// A whole number of an engine value (a real is cut towards zero), saturated to the int64 range.
inline bool valueInt(const engine::Value& v, int64_t& out) {
    double d = 0;
    if (!valueNumber(v, d))
        return false;
    if (d >= 9.2e18)
        out = std::numeric_limits<int64_t>::max();
    else if (d <= -9.2e18)
        out = std::numeric_limits<int64_t>::min();
    else
        out = static_cast<int64_t>(d);
    return true;
}

}  // namespace PetRead
