#include "utils/GFJson.h"

#include <string>

using engine::Value;

Value GFJson::convertJson2Value(const rapidjson::Value& json) {
    if (json.IsObject())
        return Value(convertJson2Map(json));
    if (json.IsArray())
        return Value(convertJson2Vector(json));
    if (json.IsString())
        return convertJson2String(json);
    if (json.IsInt())
        return convertJson2Int(json);
    if (json.IsNumber())
        return convertJson2Double(json);
    if (json.IsBool())
        return convertJson2Bool(json);
    return convertJson2Null(json);
}

engine::ValueMap GFJson::convertJson2Map(const rapidjson::Value& json) {
    engine::ValueMap map;
    if (!json.IsObject())
        return map;
    for (const auto& member : json.GetObject()) {
        const std::string key(member.name.GetString(), member.name.GetStringLength());
        map.emplace(key, convertJson2Value(member.value));  // the first of duplicate keys stays
    }
    return map;
}

engine::ValueVector GFJson::convertJson2Vector(const rapidjson::Value& json) {
    engine::ValueVector vector;
    if (!json.IsArray())
        return vector;
    vector.reserve(json.Size());
    for (const auto& element : json.GetArray())
        vector.push_back(convertJson2Value(element));
    return vector;
}

Value GFJson::convertJson2String(const rapidjson::Value& json) {
    if (!json.IsString())
        return Value(std::string());
    return Value(std::string(json.GetString(), json.GetStringLength()));
}

Value GFJson::convertJson2Int(const rapidjson::Value& json) {
    if (json.IsInt())
        return Value(json.GetInt());
    if (json.IsNumber())
        return Value(Value(json.GetDouble()).asInt());
    return Value(0);
}

Value GFJson::convertJson2Double(const rapidjson::Value& json) {
    return Value(json.IsNumber() ? json.GetDouble() : 0.0);
}

Value GFJson::convertJson2Bool(const rapidjson::Value& json) {
    return Value(json.IsTrue());
}

Value GFJson::convertJson2Null(const rapidjson::Value&) {
    return Value();
}

Value GFJson::jsonValue2value(const rapidjson::Value& json) {
    switch (json.GetType()) {
        case rapidjson::kFalseType:
        case rapidjson::kTrueType:
            return Value(json.IsTrue());
        case rapidjson::kObjectType: {
            engine::ValueMap map;
            for (const auto& member : json.GetObject()) {
                const std::string key(member.name.GetString(), member.name.GetStringLength());
                map[key] = jsonValue2value(member.value);  // a later duplicate key overwrites
            }
            return Value(std::move(map));
        }
        case rapidjson::kArrayType: {
            engine::ValueVector vector;
            vector.reserve(json.Size());
            for (const auto& element : json.GetArray())
                vector.push_back(jsonValue2value(element));
            return Value(std::move(vector));
        }
        case rapidjson::kStringType:
            return Value(std::string(json.GetString(), json.GetStringLength()));
        case rapidjson::kNumberType:
            return Value(json.GetDouble());
        case rapidjson::kNullType:
            break;
    }
    return Value();
}

rapidjson::Value GFJson::value2jsonValue(const engine::Value& value,
                                         rapidjson::Document::AllocatorType& allocator) {
    switch (value.getType()) {
        case Value::Type::INTEGER:
            return rapidjson::Value(value.asInt());
        case Value::Type::FLOAT:
        case Value::Type::DOUBLE:
            return rapidjson::Value(value.asDouble());
        case Value::Type::BOOLEAN:
            return rapidjson::Value(value.asBool());
        case Value::Type::STRING: {
            const std::string text = value.asString();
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
