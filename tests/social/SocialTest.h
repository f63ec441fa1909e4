#pragma once
#include <rapidjson/document.h>

#include <string>

#include "engine/base/Value.h"
#include "testing/EngineTest.h"
#include "testing/ScriptedJavaSide.h"
#include "testing/TempDir.h"

// Social tests run on a copy of the built asset folder's tables, with the game's order of the
// writable folder and "databases" in the search paths, and a scripted Java side (offline profile).
class SocialTest : public engine::testing::EngineTest {
protected:
    SocialTest();

    // Plain JSON written encrypted into the asset folder's "databases" or into the writable folder.
    void writeAsset(const std::string& name, const std::string& json);
    void writeSave(const std::string& name, const std::string& json);
    // The writable file decrypted; "" when it is missing.
    std::string readSaveText(const std::string& name) const;
    rapidjson::Document readSave(const std::string& name) const;
    bool saveExists(const std::string& name) const;
    void removeSave(const std::string& name);

    // Saved as the logged-in player with that id (first name "Ann") before anything reads the files.
    void connectAs(const std::string& id);

    static std::string compact(const rapidjson::Value& json);
    // Compact JSON of an engine value.
    static std::string text(const engine::Value& value);
    // An engine value from JSON text (numbers kept as ints where they are whole).
    static engine::Value value(const std::string& json);

    engine::testing::ScriptedJavaSide js_;

private:
    engine::testing::TempDir assets_{"gf-social-assets"};
};
