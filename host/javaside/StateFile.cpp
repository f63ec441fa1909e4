#include "javaside/StateFile.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <system_error>

#include "engine/base/Json.h"
#include "engine/base/Log.h"

namespace fs = std::filesystem;

namespace javaside {

namespace {

constexpr std::uintmax_t kMaxStateBytes = 64u << 20;

bool readBytes(const std::string& path, std::string& out) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec || size > kMaxStateBytes)
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool writeBytes(const std::string& path, const std::string& bytes) {
    std::error_code ec;
    const fs::path target(path);
    fs::create_directories(target.parent_path(), ec);
    const fs::path temporary = target.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) {
            engine::log("javaside: %s could not be written", target.filename().c_str());
            fs::remove(temporary, ec);
            return false;
        }
    }
    fs::rename(temporary, target, ec);
    if (ec) {
        engine::log("javaside: %s could not be replaced", target.filename().c_str());
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

bool isNumber(const engine::Value& v) {
    switch (v.getType()) {
        case engine::Value::Type::INTEGER:
        case engine::Value::Type::FLOAT:
        case engine::Value::Type::DOUBLE:
            return std::isfinite(v.asDouble());
        default:
            return false;
    }
}

}  // namespace

engine::Value readStateFile(const std::string& path) {
    std::error_code ec;
    if (!fs::exists(path, ec))
        return engine::Value();
    std::string text;
    if (!readBytes(path, text)) {
        engine::log("javaside: %s could not be read", fs::path(path).filename().c_str());
        return engine::Value();
    }
    return engine::json::toValue(text);
}

bool writeStateFile(const std::string& path, const engine::Value& value) {
    return writeBytes(path, engine::json::toText(value));
}

bool copyStateFile(const std::string& from, const std::string& to) {
    std::string bytes;
    if (!readBytes(from, bytes)) {
        engine::log("javaside: %s could not be read for a copy", fs::path(from).filename().c_str());
        return false;
    }
    return writeBytes(to, bytes);
}

std::string textOf(const engine::ValueMap& map, const std::string& key, const std::string& fallback) {
    const engine::Value& v = engine::lookup(map, key);
    return v.getType() == engine::Value::Type::STRING ? v.asString() : fallback;
}

int intOf(const engine::ValueMap& map, const std::string& key, int fallback) {
    const engine::Value& v = engine::lookup(map, key);
    if (!isNumber(v))
        return fallback;
    const double d = v.asDouble();
    if (d >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (d <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(d);
}

double numberOf(const engine::ValueMap& map, const std::string& key, double fallback) {
    const engine::Value& v = engine::lookup(map, key);
    return isNumber(v) ? v.asDouble() : fallback;
}

bool flagOf(const engine::ValueMap& map, const std::string& key) {
    const engine::Value& v = engine::lookup(map, key);
    return v.getType() == engine::Value::Type::BOOLEAN && v.asBool();
}

const engine::ValueMap& mapOf(const engine::ValueMap& map, const std::string& key) {
    return engine::lookup(map, key).asValueMap();
}

const engine::ValueVector& listOf(const engine::ValueMap& map, const std::string& key) {
    return engine::lookup(map, key).asValueVector();
}

}  // namespace javaside
