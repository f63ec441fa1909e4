#pragma once
#include <rapidjson/document.h>

#include <string>

#include "data/PetMember.h"
#include "testing/EngineTest.h"
#include "testing/TempDir.h"

// Pet tests run on a copy of the built asset folder (the sample tables as they ship), over which a
// test may write its own tables, with the game's order of the writable folder and the asset folder in
// the search paths. The process-wide generator starts from a fixed seed.
class PetTest : public engine::testing::EngineTest {
protected:
    PetTest();
    ~PetTest() override;

    // Plain JSON written encrypted into the asset folder's "databases"; the table singletons forget
    // what they read.
    void writeAsset(const std::string& name, const std::string& json);
    // Plain JSON written encrypted into the writable folder.
    void writeSave(const std::string& name, const std::string& json);
    void writeRawSave(const std::string& name, const std::string& bytes);
    // The writable file decrypted and parsed; a null document when it is missing.
    rapidjson::Document readSave(const std::string& name) const;
    std::string readSaveText(const std::string& name) const;
    bool saveExists(const std::string& name) const;

    // The table singletons forget everything, as at a new start.
    static void forgetTables();

    // A pet of a made-up kind with fixed ranges, for formulas.
    static PetMember makePet(float minAtk, float maxAtk, double ratio);
    static std::string compact(const rapidjson::Value& value);

private:
    engine::testing::TempDir assets_{"gf-pet-assets"};
};
