#pragma once
#include <rapidjson/document.h>

#include <string>

#include "testing/EngineTest.h"
#include "testing/TempDir.h"

// Campaign tests run on an asset folder: the built sample campaign as it ships, or a fixture campaign
// (the sample's tables with tests/fixtures/data/campaign laid over them), with the game's order of
// the writable folder and the asset folder in the search paths.
class CampaignTest : public engine::testing::EngineTest {
protected:
    CampaignTest();
    ~CampaignTest() override;

    void useSampleCampaign();
    void useFixtureCampaign();
    // Plain JSON written encrypted over the current asset folder (only after useFixtureCampaign()).
    void writeAsset(const std::string& name, const std::string& json);
    // Plain JSON written encrypted into the writable folder.
    void writeSave(const std::string& name, const std::string& json);
    void writeRaw(const std::string& path, const std::string& bytes);
    // The writable file decrypted and parsed; a document without root when it is missing.
    rapidjson::Document readSave(const std::string& name) const;
    bool saveExists(const std::string& name) const;

    // The game's data singletons forget everything: the next use reads the files again, as at a new
    // start of the game.
    static void newStart();

    std::string assetRoot_;

private:
    void pointEngineAt(const std::string& root);

    engine::testing::TempDir assets_{"gf-campaign-assets"};
};

// "a.b.c" paths into a document for compact assertions: "entry.0.red1Lock".
const rapidjson::Value* jsonAt(const rapidjson::Value& root, const std::string& path);
std::string compactJson(const rapidjson::Value& value);
