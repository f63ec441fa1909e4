#pragma once
#include <rapidjson/document.h>

#include "engine/base/Value.h"

// Conversions between JSON values and engine values (the bridge and the cloud save carry the latter).
// Two JSON-to-value mappings: convertJson2Value keeps int32 numbers as integers and lets the first of
// duplicate keys win; jsonValue2value makes every number a double and lets the last key win. A
// conversion given the wrong JSON kind gives its neutral value; arrays and objects nested deeper than
// engine::json::kMaxDepth give none, with a log line.
class GFJson {
public:
    static engine::Value convertJson2Value(const rapidjson::Value& json);
    static engine::ValueMap convertJson2Map(const rapidjson::Value& json);
    static engine::ValueVector convertJson2Vector(const rapidjson::Value& json);
    static engine::Value convertJson2String(const rapidjson::Value& json);
    static engine::Value convertJson2Int(const rapidjson::Value& json);
    static engine::Value convertJson2Double(const rapidjson::Value& json);
    // True only for JSON true.
    static engine::Value convertJson2Bool(const rapidjson::Value& json);
    static engine::Value convertJson2Null(const rapidjson::Value& json);

    static engine::Value jsonValue2value(const rapidjson::Value& json);

    // None, byte and int-keyed maps become null; a float is widened to a double.
    static rapidjson::Value value2jsonValue(const engine::Value& value,
                                            rapidjson::Document::AllocatorType& allocator);
};
