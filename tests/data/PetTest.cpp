/*
 * Builds the surroundings each pet test runs in: a private copy of the asset tables, a writable
 * folder searched before it, a fixed random seed and table singletons that hold nothing yet.
 * Helpers encrypt JSON on the way to disk and decrypt it on the way back, so tests can work with
 * plain text. Whatever a helper writes is followed by a purge of the file lookup cache, and a
 * changed table also by a reset of the singletons.
 */
#include "PetTest.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "data/PetCardLevel.h"
#include "data/PetDex.h"
#include "data/PetMaster.h"
#include "data/PetTrait.h"
#include "data/ShopPet.h"
#include "data/TypeFactorMap.h"
#include "engine/base/Random.h"
#include "engine/platform/FileUtils.h"
#include "utils/GFCrypto.h"
#include "utils/GFFileUtils.h"

namespace fs = std::filesystem;

namespace {

// Reads in binary mode because encrypted bytes must not go through newline translation. A file
// that cannot be opened gives an empty string.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Creates the parent folders when needed and replaces earlier content completely.
void writeFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string encrypted(const std::string& text) {
    int n = 0;
    const auto out =
        GFCrypto::encrypt(engine::Data(reinterpret_cast<const uint8_t*>(text.data()), text.size()), n);
    // Built with an explicit length, since encrypted bytes may contain zeros that would end a C
    // string early.
    return std::string(reinterpret_cast<const char*>(out.get()), static_cast<size_t>(n));
}

// A null result from the decryption becomes an empty string.
std::string decrypted(const std::string& bytes) {
    int n = 0;
    const auto out =
        GFCrypto::decrypt(engine::Data(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), n);
    return out ? std::string(reinterpret_cast<const char*>(out.get()), static_cast<size_t>(n))
               : std::string();
}

}  // namespace

PetTest::PetTest() {
    fs::copy(fs::path(GF_BUILT_ASSETS_DIR) / "databases", fs::path(assets_.path()) / "databases",
             fs::copy_options::recursive);
    auto* files = engine::FileUtils::getInstance();
    files->setDefaultResourceRootPath(assets_.path());
    // The writable folder comes first, so a save there wins over an asset of the same name.
    files->setSearchPaths({writablePath(), "databases", "BlastsJSON"});
    // Makes random traits and ratios repeatable from run to run.
    engine::Random::seed(20240503);
    // A test that ran earlier in the same process may have left tables loaded from its own folder.
    forgetTables();
}

// Runs before the assets_ member is destroyed, so no table read from the temporary folder outlives
// it.
PetTest::~PetTest() {
    forgetTables();
}

// A new table singleton has to be added here, or its contents would carry over from one test to
// the next.
void PetTest::forgetTables() {
    PetMaster::resetInstance();
    PetTrait::resetInstance();
    PetCardLevel::resetInstance();
    TypeFactorMap::resetInstance();
    PetDex::resetInstance();
    ShopPet::resetInstance();
}

// The order counts: the file must be in place before the tables are forgotten, so that the next
// Instance() call reads the new content.
void PetTest::writeAsset(const std::string& name, const std::string& json) {
    writeFile(fs::path(assets_.path()) / "databases" / name, encrypted(json));
    engine::FileUtils::getInstance()->purgeCachedEntries();
    forgetTables();
}

void PetTest::writeSave(const std::string& name, const std::string& json) {
    writeRawSave(name, encrypted(json));
}

void PetTest::writeRawSave(const std::string& name, const std::string& bytes) {
    writeFile(fs::path(writablePath()) / name, bytes);
    engine::FileUtils::getInstance()->purgeCachedEntries();
}

// A file that is absent and one that does not decrypt both give an empty string; saveExists tells
// them apart.
std::string PetTest::readSaveText(const std::string& name) const {
    const fs::path path = fs::path(writablePath()) / name;
    return fs::exists(path) ? decrypted(readFile(path)) : std::string();
}

rapidjson::Document PetTest::readSave(const std::string& name) const {
    rapidjson::Document doc;
    const std::string text = readSaveText(name);
    if (!text.empty())
        doc.Parse(text.c_str());
    return doc;
}

bool PetTest::saveExists(const std::string& name) const {
    return fs::exists(fs::path(writablePath()) / name);
}

// Hit points, defence and moves have equal ends to their ranges, so they stay 100, 10 and 6
// whatever the ratio; only attack follows it.
PetMember PetTest::makePet(float minAtk, float maxAtk, double ratio) {
    PetMember pet;
    pet.master.ID = 900;
    pet.master.Type = PetTypeRed;
    pet.master.PetRarity = 1;
    pet.master.Level = 1;
    pet.master.StageMultiplier = 100;
    pet.master.BaseMinAtk = minAtk;
    pet.master.BaseMaxAtk = maxAtk;
    pet.master.BaseMinHp = pet.master.BaseMaxHp = 100;
    pet.master.BaseMinDef = pet.master.BaseMaxDef = 10;
    pet.master.BaseMinMove = pet.master.BaseMaxMove = 6;
    pet.master.AddAttack = 5;
    pet.master.AddDef = 3;
    pet.master.AddMove = 1;
    pet.Version = 4;
    pet.ExpLevel = 1;
    pet.EndDrewAtkRatio = pet.EndDrewCritRatio = pet.EndDrewHpRatio = pet.EndDrewDefRatio =
        pet.EndDrewMoveRatio = ratio;
    pet.CardLevel = 1;
    pet.CardAddAtk = pet.CardAddCrit = pet.CardAddHp = pet.CardAddDef = pet.CardAddMove = 0;
    // Comes last because the battle values are derived from the fields set above.
    pet.resetForBattle();
    return pet;
}

// Writes without any whitespace, which lets tests compare JSON as exact text.
std::string PetTest::compact(const rapidjson::Value& value) {
    rapidjson::StringBuffer buf;
    rapidjson::Writer<rapidjson::StringBuffer> w(buf);
    value.Accept(w);
    return std::string(buf.GetString(), buf.GetSize());
}
