#pragma once
#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/platform/FileUtils.h"
#include "testing/EngineTest.h"
#include "testing/TempDir.h"
#include "utils/GFCrypto.h"

// A clean engine with a virtual clock, a fresh writable folder and a fixture asset folder of our own
// ("databases/" holds a "master.json" and whatever the test puts there, encrypted), searched in the
// game's order: the writable folder first, then "databases".
class ShellFixture : public engine::testing::EngineTest {
protected:
    ShellFixture() {
        auto* files = engine::FileUtils::getInstance();
        files->setDefaultResourceRootPath(assets_.path());
        files->setSearchPaths({writablePath(), "databases"});
        writeAsset("master.json", R"({"entry":[]})");
    }

    static std::string encrypt(const std::string& text) {
        int n = 0;
        const auto out =
            GFCrypto::encrypt(engine::Data(reinterpret_cast<const uint8_t*>(text.data()), text.size()), n);
        return std::string(reinterpret_cast<const char*>(out.get()), static_cast<size_t>(n));
    }
    static std::string decrypt(const std::string& bytes) {
        int n = 0;
        const auto out =
            GFCrypto::decrypt(engine::Data(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), n);
        return out ? std::string(reinterpret_cast<const char*>(out.get()), static_cast<size_t>(n)) : "";
    }
    static std::string readRaw(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void writeRaw(const std::string& path, const std::string& bytes) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        engine::FileUtils::getInstance()->purgeCachedEntries();
    }

    std::string assetPath(const std::string& name) const { return assets_.file("databases/" + name); }
    std::string savePath(const std::string& name) const { return writablePath() + name; }

    void writeAsset(const std::string& name, const std::string& json) {
        writeRaw(assetPath(name), encrypt(json));
    }
    // A sample default of assets/databases/, encrypted into the fixture asset folder.
    void useSampleAsset(const std::string& name) {
        writeAsset(name, readRaw(std::string(GF_SOURCE_ASSETS_DIR) + "/databases/" + name));
    }
    void writeSave(const std::string& name, const std::string& json) {
        writeRaw(savePath(name), encrypt(json));
    }
    bool saveExists(const std::string& name) const { return std::filesystem::exists(savePath(name)); }
    void removeSave(const std::string& name) {
        std::filesystem::remove(savePath(name));
        engine::FileUtils::getInstance()->purgeCachedEntries();
    }
    // The writable copy, decrypted and parsed (no root when it is missing).
    rapidjson::Document readSave(const std::string& name) const {
        rapidjson::Document doc;
        doc.Parse(decrypt(readRaw(savePath(name))).c_str());
        return doc;
    }

private:
    engine::testing::TempDir assets_{"gf-assets"};
};
