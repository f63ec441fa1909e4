/*
 * Moves JSON values between memory and disk. Reading loads the whole text and then parses it;
 * writing puts the text beside the target under a second name and renames it over the old file.
 * The copy shares both byte helpers and never parses, so its source need not be valid JSON.
 */
#include "javaside/StateFile.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/base/Json.h"
#include "engine/base/Log.h"

namespace fs = std::filesystem;

namespace javaside {

namespace {

// 64 MiB, or 67,108,864 bytes; a file of exactly that size is still read.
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
    // An error here is passed over: a path without a folder has an empty parent, and a folder that
    // could not be made shows up below as a failed write.
    fs::create_directories(target.parent_path(), ec);
    const fs::path temporary = target.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // This also catches a failed open, as a stream in a failed state stays so through the
        // write and the flush.
        if (!out.flush()) {
            engine::log("javaside: %s could not be written", target.filename().c_str());
            fs::remove(temporary, ec);
            return false;
        }
    }
    // The block above has closed the stream, so only a finished file takes the target's name.
    fs::rename(temporary, target, ec);
    if (ec) {
        engine::log("javaside: %s could not be replaced", target.filename().c_str());
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

}  // namespace

engine::Value readStateFile(const std::string& path) {
    std::error_code ec;
    // A failed query counts as missing too, and gives NONE without a log line.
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

const engine::ValueMap& mapOf(const engine::ValueMap& map, const std::string& key) {
    return engine::lookup(map, key).asValueMap();
}

const engine::ValueVector& listOf(const engine::ValueMap& map, const std::string& key) {
    return engine::lookup(map, key).asValueVector();
}

}  // namespace javaside
