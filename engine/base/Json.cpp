/*
 * Converts between JSON text and the engine's Value tree by way of RapidJSON. Reading first scans
 * the raw text for excessive nesting, then parses it, then copies the parsed document recursively
 * into Values. Writing walks a Value recursively and streams it into a buffer. Read failures are
 * logged and come back as an empty Value, just as a JSON null does, so a caller cannot tell the
 * two apart by the result.
 */
#include "engine/base/Json.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <climits>
#include <cmath>

#include "engine/base/Log.h"

namespace engine::json {

namespace {

Value fromJson(const rapidjson::Value& j) {
    switch (j.GetType()) {
        case rapidjson::kNullType: return Value();
        case rapidjson::kFalseType: return Value(false);
        case rapidjson::kTrueType: return Value(true);
        case rapidjson::kNumberType:
            // Integers outside the int range take the double path: 3000000000 becomes a DOUBLE,
            // and beyond 2^53 neighbouring integers may merge.
            if (j.IsInt()) return Value(j.GetInt());
            return Value(j.GetDouble());
        // The explicit length keeps strings that contain a NUL character whole.
        case rapidjson::kStringType: return Value(std::string(j.GetString(), j.GetStringLength()));
        case rapidjson::kArrayType: {
            ValueVector out;
            out.reserve(j.Size());
            for (const auto& e : j.GetArray()) out.push_back(fromJson(e));
            return Value(std::move(out));
        }
        case rapidjson::kObjectType: {
            ValueMap out;
            for (const auto& m : j.GetObject()) {
                out.emplace(std::string(m.name.GetString(), m.name.GetStringLength()), fromJson(m.value));
            }
            return Value(std::move(out));
        }
    }
    return Value();
}

void write(rapidjson::Writer<rapidjson::StringBuffer>& w, const Value& v) {
    switch (v.getType()) {
        case Value::Type::NONE: w.Null(); break;
        case Value::Type::BYTE:
        case Value::Type::INTEGER: w.Int(v.asInt()); break;
        case Value::Type::FLOAT:
        case Value::Type::DOUBLE: {
            double d = v.asDouble();
            // JSON has no NaN or infinity, and the writer refuses them without emitting a value,
            // which would leave a key or an array slot unfilled.
            if (std::isfinite(d)) {
                w.Double(d);
            } else {
                w.Null();
            }
            break;
        }
        case Value::Type::BOOLEAN: w.Bool(v.asBool()); break;
        case Value::Type::STRING: {
            const std::string s = v.asString();
            w.String(s.c_str(), static_cast<rapidjson::SizeType>(s.size()));
            break;
        }
        case Value::Type::VECTOR:
            w.StartArray();
            for (const Value& e : v.asValueVector()) write(w, e);
            w.EndArray();
            break;
        case Value::Type::MAP:
            w.StartObject();
            for (const auto& [k, e] : v.asValueMap()) {
                w.Key(k.c_str(), static_cast<rapidjson::SizeType>(k.size()));
                write(w, e);
            }
            w.EndObject();
            break;
        case Value::Type::INT_KEY_MAP:
            w.StartObject();
            for (const auto& [k, e] : v.asIntKeyMap()) {
                // JSON keys must be strings, so reading the text back gives a MAP, not an
                // INT_KEY_MAP.
                const std::string key = std::to_string(k);
                w.Key(key.c_str(), static_cast<rapidjson::SizeType>(key.size()));
                write(w, e);
            }
            w.EndObject();
            break;
    }
}

}  // namespace

// Works without recursion, so hostile depth costs it no stack. It only counts brackets and does
// not check that they match; finding malformed text is left to the parser.
size_t findTooDeep(std::string_view text, int maxDepth) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so that \" does not end the string and brackets after
            // it are not counted by mistake.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        const bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r';
        if (depth == 0 && !space && c != '[' && c != '{')
            return std::string_view::npos;  // a scalar root nests nothing
        switch (c) {
            case '"':
                inString = true;
                break;
            case '[':
            case '{':
                // With maxDepth 2, "[[[" reaches depth 3 at the third bracket and returns offset
                // 2.
                if (++depth > maxDepth)
                    return i;
                break;
            case ']':
            case '}':
                // The root value has closed, so the scan ends here.
                if (--depth <= 0)
                    return std::string_view::npos;
                break;
            default:
                break;
        }
    }
    return std::string_view::npos;
}

Value toValue(std::string_view text) {
    // Must come before the parse, because both the parser and fromJson() recurse once per level.
    const size_t tooDeep = findTooDeep(text);
    if (tooDeep != std::string_view::npos) {
        log("json::toValue() Error: nested deeper than %d levels at offset %zu", kMaxDepth, tooDeep);
        return Value();
    }
    rapidjson::Document doc;
    // The length is passed because a string_view need not end in NUL. Empty text, or anything but
    // white space after the root, is a parse error.
    doc.Parse<rapidjson::kParseFullPrecisionFlag>(text.data(), text.size());
    if (doc.HasParseError()) {
        log("json::toValue() Error: %s at offset %zu", rapidjson::GetParseError_En(doc.GetParseError()),
            doc.GetErrorOffset());
        return Value();
    }
    return fromJson(doc);
}

std::string toText(const Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    // Nothing limits the depth here, so a tree nested deeper than kMaxDepth is written but cannot
    // be read back by toValue().
    write(writer, value);
    return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace engine::json
