/*
 * Gives a social test its own copy of the asset tables and reads and writes the game's encrypted
 * JSON files for it. The constructor copies the tables into a temporary folder and points the file
 * lookup there, so writeAsset changes the copy and not the built assets. Writes and reads of saves
 * pass through the same crypt helper in opposite directions. Each write or removal then purges the
 * cached entries of FileUtils, so that a later lookup does not rest on the old state.
 */
#include "SocialTest.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/platform/FileUtils.h"
#include "utils/GFCrypto.h"
#include "utils/GFJson.h"

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const fs::path& path, const std::string& bytes) {
    // An output stream does not create missing folders, so they are made first.
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The length comes back through n, so zero bytes inside the cipher text are kept. A null result
// turns into an empty string.
std::string crypt(const std::string& bytes, bool encrypt) {
    int n = 0;
    const engine::Data data(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    const auto out = encrypt ? GFCrypto::encrypt(data, n) : GFCrypto::decrypt(data, n);
    return out ? std::string(reinterpret_cast<const char*>(out.get()), static_cast<size_t>(n))
               : std::string();
}

}  // namespace

SocialTest::SocialTest() {
    fs::copy(fs::path(GF_BUILT_ASSETS_DIR) / "databases", fs::path(assets_.path()) / "databases",
             fs::copy_options::recursive);
    auto* files = engine::FileUtils::getInstance();
    files->setDefaultResourceRootPath(assets_.path());
    files->setSearchPaths({writablePath(), "databases"});
}

void SocialTest::writeAsset(const std::string& name, const std::string& json) {
    writeFile(fs::path(assets_.path()) / "databases" / name, crypt(json, true));
    engine::FileUtils::getInstance()->purgeCachedEntries();
}

void SocialTest::writeSave(const std::string& name, const std::string& json) {
    writeFile(fs::path(writablePath()) / name, crypt(json, true));
    engine::FileUtils::getInstance()->purgeCachedEntries();
}

std::string SocialTest::readSaveText(const std::string& name) const {
    const fs::path path = fs::path(writablePath()) / name;
    if (!fs::exists(path))
        return "";
    std::string text = crypt(readFile(path), false);
    // The cipher text may carry padding past the document's last brace.
    const size_t end = text.find_last_of("}]");
    // Keeps the closing brace itself: for {"a":1} plus padding, end is 6 and seven characters
    // remain. Text without a brace is returned as decrypted.
    return end == std::string::npos ? text : text.substr(0, end + 1);
}

// A missing or empty save leaves the document null, so a caller must know the file is there before
// indexing into it.
rapidjson::Document SocialTest::readSave(const std::string& name) const {
    rapidjson::Document doc;
    const std::string text = readSaveText(name);
    doc.Parse(text.c_str(), text.size());
    return doc;
}

bool SocialTest::saveExists(const std::string& name) const {
    return fs::exists(fs::path(writablePath()) / name);
}

void SocialTest::removeSave(const std::string& name) {
    fs::remove(fs::path(writablePath()) / name);
    engine::FileUtils::getInstance()->purgeCachedEntries();
}

// The id is pasted into the JSON unescaped, so it must not hold quotes or backslashes.
void SocialTest::connectAs(const std::string& id) {
    writeSave("settings.json",
              R"({"entry":[{"Music":1,"Sound":1,"FBConnect":1,"Notifications":1,"StarterPicked":1,)"
              R"("FirstTimeTutorial":0,"DuskfangFree":1}]})");
    writeSave(
        "id.json",
        R"({"entry":[{"fbId":")" + id +
            R"(","fbName":"Ann Lee","fbFirstName":"Ann","fbEmail":"ann@example.org","fbGender":"female"}]})");
}

// Members are written in their stored order without spaces, so two equal objects with different
// member order give different text.
std::string SocialTest::compact(const rapidjson::Value& json) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    json.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}

std::string SocialTest::text(const engine::Value& v) {
    rapidjson::Document doc;
    return compact(GFJson::value2jsonValue(v, doc.GetAllocator()));
}

// Text that does not parse leaves doc null, and that null is what gets converted.
engine::Value SocialTest::value(const std::string& json) {
    rapidjson::Document doc;
    doc.Parse(json.c_str(), json.size());
    return GFJson::convertJson2Value(doc);
}
