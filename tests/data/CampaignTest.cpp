/*
 * Sets up the campaign folders that tests read, and gives them ways to write game files and read
 * saves back. A test first picks a campaign, which points the engine's file lookup at its folder;
 * the data singletons then load from there on first use. Tables and saves are encrypted on the way
 * out and decrypted on the way in, so tests deal in plain JSON. Singletons and cached lookups
 * outlive a single test, so they are reset before and after each one.
 */
#include "CampaignTest.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "data/BlastCache.h"
#include "data/EnemyMaster.h"
#include "data/ItemDetailContainer.h"
#include "data/ItemDrop.h"
#include "data/LevelZoneContainer.h"
#include "data/PetBlastArea.h"
#include "data/PetDrop.h"
#include "data/PetMaster.h"
#include "data/PetTrait.h"
#include "data/StageInfoContainer.h"
#include "data/TypeFactorMap.h"
#include "data/WorldObjectContainer.h"
#include "data/ZoneLockContainer.h"
#include "engine/platform/FileUtils.h"
#include "utils/GFCrypto.h"
#include "utils/GFFileUtils.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string, not an error. Binary mode keeps encrypted
// bytes unchanged.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The cipher reports its output length through n. The string is built with that length because
// encrypted bytes may contain zeros.
std::string encrypted(const std::string& text) {
    int n = 0;
    const auto out =
        GFCrypto::encrypt(engine::Data(reinterpret_cast<const uint8_t*>(text.data()), text.size()), n);
    return std::string(reinterpret_cast<const char*>(out.get()), static_cast<size_t>(n));
}

}  // namespace

CampaignTest::CampaignTest() {
    newStart();
}

// Resetting here as well keeps tables of this campaign from reaching a later test that does not
// use this fixture.
CampaignTest::~CampaignTest() {
    newStart();
}

// A data singleton missing from this list would carry its tables from one test into the next, so
// new ones have to be added here.
void CampaignTest::newStart() {
    LevelZoneContainer::resetInstance();
    ZoneLockContainer::resetInstance();
    WorldObjectContainer::resetInstance();
    StageInfoContainer::resetInstance();
    EnemyMaster::resetInstance();
    ItemDrop::resetInstance();
    PetDrop::resetInstance();
    ItemDetailContainer::resetInstance();
    PetBlastCache::resetInstance();
    EnemyBlastCache::resetInstance();
    PetBlastArea::resetInstance();
    PetMaster::resetInstance();
    PetTrait::resetInstance();
    TypeFactorMap::resetInstance();
    engine::FileUtils::getInstance()->purgeCachedEntries();
}

void CampaignTest::pointEngineAt(const std::string& root) {
    assetRoot_ = root;
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setDefaultResourceRootPath(root);
    // Order decides which file wins: a name present in both the writable folder and "databases" is
    // taken from the writable one. The relative entries are looked up under the root set above.
    files->setSearchPaths({writablePath(), "databases", "BlastsJSON", "BlastsJSONEnemy"});
    files->purgeCachedEntries();
}

void CampaignTest::useSampleCampaign() {
    pointEngineAt(GF_BUILT_ASSETS_DIR);
}

// Meant to be called once per test: fs::copy without an overwrite option throws when a target file
// already exists.
void CampaignTest::useFixtureCampaign() {
    const fs::path built(GF_BUILT_ASSETS_DIR);
    for (const char* folder : {"databases", "BlastsJSON", "BlastsJSONEnemy"})
        fs::copy(built / folder, fs::path(assets_.path()) / folder, fs::copy_options::recursive);
    // Fixture files are kept as plain text and encrypted as they are laid over the copy. Each
    // keeps its relative path, so databases/x.json replaces the sample's table of that name; the
    // copy therefore has to come first.
    const fs::path fixture = fs::path(GF_FIXTURES_DIR) / "data" / "campaign";
    for (const auto& e : fs::recursive_directory_iterator(fixture)) {
        if (e.is_regular_file())
            writeRaw(assets_.file(fs::relative(e.path(), fixture).string()), encrypted(readFile(e.path())));
    }
    pointEngineAt(assets_.path());
}

// Purging makes the engine look the name up again. A table that a singleton has already loaded
// stays as it was until newStart().
void CampaignTest::writeAsset(const std::string& name, const std::string& json) {
    writeRaw(assets_.file("databases/" + name), encrypted(json));
    engine::FileUtils::getInstance()->purgeCachedEntries();
}

void CampaignTest::writeSave(const std::string& name, const std::string& json) {
    writeRaw(writablePath() + name, encrypted(json));
    engine::FileUtils::getInstance()->purgeCachedEntries();
}

// Writes the bytes as given, creating parent folders and replacing an old file. Unlike writeAsset
// and writeSave it neither encrypts nor purges cached lookups.
void CampaignTest::writeRaw(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

rapidjson::Document CampaignTest::readSave(const std::string& name) const {
    rapidjson::Document doc;
    const std::string bytes = readFile(writablePath() + name);
    int n = 0;
    const auto plain =
        GFCrypto::decrypt(engine::Data(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), n);
    // When decryption yields nothing, the empty text fails to parse and the document stays null,
    // so callers can test for that.
    const std::string text =
        plain ? std::string(reinterpret_cast<const char*>(plain.get()), static_cast<size_t>(n))
              : std::string();
    doc.Parse(text.c_str());
    return doc;
}

bool CampaignTest::saveExists(const std::string& name) const {
    return fs::exists(writablePath() + name);
}

// Walks one part per step: "entry.0.red1Lock" takes member entry, element 0, then member red1Lock.
// A missing member, an index past the end or a step into a plain value gives null. The result
// points into root and is valid only as long as root is.
const rapidjson::Value* jsonAt(const rapidjson::Value& root, const std::string& path) {
    const rapidjson::Value* at = &root;
    size_t start = 0;
    while (at != nullptr && start <= path.size()) {
        const size_t dot = path.find('.', start);
        const std::string part =
            path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (at->IsArray()) {
            // std::stoul throws if the part is not a number, so a path must give an index wherever
            // the document has an array.
            const size_t i = std::stoul(part);
            at = i < at->Size() ? &(*at)[static_cast<rapidjson::SizeType>(i)] : nullptr;
        } else if (at->IsObject()) {
            const auto it = at->FindMember(part.c_str());
            at = it == at->MemberEnd() ? nullptr : &it->value;
        } else {
            at = nullptr;
        }
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
    return at;
}

// The writer adds no whitespace and keeps member order, so the result can be compared with a
// one-line string.
std::string compactJson(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return std::string(buffer.GetString(), buffer.GetSize());
}
