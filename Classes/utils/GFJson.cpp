/*
 * Converts recursively between JSON trees and engine values, in both directions. Two separate
 * readers share only the depth guard: firstMapping, firstMap and firstVector call one another and
 * hand scalars to the public single-kind converters, while secondMapping handles each kind in one
 * switch. The public entry points start the depth at 1, and each step into an array or object adds
 * one. The way back, value2jsonValue, counts no depth and takes its memory from the caller's
 * allocator, so its result must not outlive that allocator.
 */
#include "utils/GFJson.h"

#include <string>

#include "engine/base/Json.h"
#include "engine/base/Log.h"

using engine::Value;

namespace {

// A document built without the parser's depth limit must not exhaust the stack either: what lies
// deeper than the limit converts to none.
bool tooDeep(int depth) {
    // The limit itself still converts: [[7]] reaches depth 2, so it would need a limit of at least
    // 2.
    if (depth <= engine::json::kMaxDepth)
        return false;
    engine::log("GFJson WARN: a value nested deeper than %d levels converts to none",
                engine::json::kMaxDepth);
    return true;
}

// Declared ahead because firstMap and firstVector call it for their elements and it calls them for
// nested containers.
Value firstMapping(const rapidjson::Value& json, int depth);

// Tests the kind but not the depth; firstMapping has checked the depth before a nested call, and
// the public entry passes 1.
engine::ValueMap firstMap(const rapidjson::Value& json, int depth) {
    engine::ValueMap map;
    if (!json.IsObject())
        return map;
    for (const auto& member : json.GetObject()) {
        // The explicit length keeps a key whole even when it contains a NUL character.
        const std::string key(member.name.GetString(), member.name.GetStringLength());
        // A duplicate's value is still converted before emplace drops it, so it can log a depth
        // warning although it is not kept.
        map.emplace(key, firstMapping(member.value, depth + 1));  // the first of duplicate keys stays
    }
    return map;
}

engine::ValueVector firstVector(const rapidjson::Value& json, int depth) {
    engine::ValueVector vector;
    if (!json.IsArray())
        return vector;
    vector.reserve(json.Size());
    for (const auto& element : json.GetArray())
        vector.push_back(firstMapping(element, depth + 1));
    return vector;
}

// `depth` counts the arrays and objects around the value, itself included.
Value firstMapping(const rapidjson::Value& json, int depth) {
    // Only containers are tested. A scalar inside the deepest allowed array arrives one level past
    // the limit and must still convert; it cannot recurse further.
    if ((json.IsObject() || json.IsArray()) && tooDeep(depth))
        return Value();
    if (json.IsObject())
        return Value(firstMap(json, depth));
    if (json.IsArray())
        return Value(firstVector(json, depth));
    if (json.IsString())
        return GFJson::convertJson2String(json);
    // Must come before IsNumber, which is true for integers too. So 5 stays an integer, while 5.0
    // and 3000000000 (beyond int32) become doubles.
    if (json.IsInt())
        return GFJson::convertJson2Int(json);
    if (json.IsNumber())
        return GFJson::convertJson2Double(json);
    if (json.IsBool())
        return GFJson::convertJson2Bool(json);
    return GFJson::convertJson2Null(json);
}

Value secondMapping(const rapidjson::Value& json, int depth) {
    switch (json.GetType()) {
        case rapidjson::kFalseType:
        case rapidjson::kTrueType:
            return Value(json.IsTrue());
        case rapidjson::kObjectType: {
            if (tooDeep(depth))
                return Value();
            engine::ValueMap map;
            for (const auto& member : json.GetObject()) {
                const std::string key(member.name.GetString(), member.name.GetStringLength());
                // Assignment instead of emplace: {"a":1,"a":2} gives 2.0 here, where firstMap
                // gives the integer 1.
                map[key] = secondMapping(member.value, depth + 1);  // a later duplicate key overwrites
            }
            return Value(std::move(map));
        }
        case rapidjson::kArrayType: {
            if (tooDeep(depth))
                return Value();
            engine::ValueVector vector;
            vector.reserve(json.Size());
            for (const auto& element : json.GetArray())
                vector.push_back(secondMapping(element, depth + 1));
            return Value(std::move(vector));
        }
        case rapidjson::kStringType:
            return Value(std::string(json.GetString(), json.GetStringLength()));
        case rapidjson::kNumberType:
            // Integers of any width become doubles too, so one beyond 2^53 can lose its last
            // digits: 9007199254740993 reads as 9007199254740992.
            return Value(json.GetDouble());
        case rapidjson::kNullType:
            break;
    }
    return Value();
}

}  // namespace

Value GFJson::convertJson2Value(const rapidjson::Value& json) {
    return firstMapping(json, 1);
}

engine::ValueMap GFJson::convertJson2Map(const rapidjson::Value& json) {
    return firstMap(json, 1);
}

engine::ValueVector GFJson::convertJson2Vector(const rapidjson::Value& json) {
    return firstVector(json, 1);
}

Value GFJson::convertJson2String(const rapidjson::Value& json) {
    if (!json.IsString())
        return Value(std::string());
    return Value(std::string(json.GetString(), json.GetStringLength()));
}

Value GFJson::convertJson2Int(const rapidjson::Value& json) {
    if (json.IsInt())
        return Value(json.GetInt());
    // Reached only by direct callers, since firstMapping sends int32 numbers here and no others.
    // For 2.5 or 3000000000 the engine value's own double-to-int conversion decides the result.
    if (json.IsNumber())
        return Value(Value(json.GetDouble()).asInt());
    return Value(0);
}

Value GFJson::convertJson2Double(const rapidjson::Value& json) {
    return Value(json.IsNumber() ? json.GetDouble() : 0.0);
}

Value GFJson::convertJson2Bool(const rapidjson::Value& json) {
    // IsTrue may be asked of any kind, whereas GetBool asserts on a value that is no boolean.
    return Value(json.IsTrue());
}

Value GFJson::convertJson2Null(const rapidjson::Value&) {
    return Value();
}

Value GFJson::jsonValue2value(const rapidjson::Value& json) {
    return secondMapping(json, 1);
}

rapidjson::Value GFJson::value2jsonValue(const engine::Value& value,
                                         rapidjson::Document::AllocatorType& allocator) {
    switch (value.getType()) {
        case Value::Type::INTEGER:
            return rapidjson::Value(value.asInt());
        case Value::Type::FLOAT:
        case Value::Type::DOUBLE:
            // NaN and infinity pass through here unchanged; GFFileUtils::writeJsonToFile later
            // refuses a document that holds one.
            return rapidjson::Value(value.asDouble());
        case Value::Type::BOOLEAN:
            return rapidjson::Value(value.asBool());
        case Value::Type::STRING: {
            const std::string text = value.asString();
            // Passing the allocator makes the JSON value copy the characters. Without it the value
            // would only point into text, which is gone on return.
            return rapidjson::Value(text.c_str(), static_cast<rapidjson::SizeType>(text.size()), allocator);
        }
        case Value::Type::VECTOR: {
            rapidjson::Value array(rapidjson::kArrayType);
            for (const auto& element : value.asValueVector()) {
                array.PushBack(value2jsonValue(element, allocator), allocator);
            }
            return array;
        }
        case Value::Type::MAP: {
            rapidjson::Value object(rapidjson::kObjectType);
            for (const auto& [key, element] : value.asValueMap()) {
                rapidjson::Value name(key.c_str(), static_cast<rapidjson::SizeType>(key.size()), allocator);
                // AddMember moves both name and value into the object and does not look for
                // duplicates; the map's unique keys rule them out.
                object.AddMember(name, value2jsonValue(element, allocator), allocator);
            }
            return object;
        }
        case Value::Type::NONE:
        case Value::Type::BYTE:
        case Value::Type::INT_KEY_MAP:
            break;
    }
    return rapidjson::Value();
}
