/*
 * Holds the shown texts and picks font names, behind one instance built on first use. The
 * constructor does the loading: loadJson refreshes the writable copy from the asset folder,
 * decrypts it and fills the dictionary, then a marker file decides the language font. Text lookups
 * afterwards use only memory.
 */
#include "utils/LangDict.h"

#include <rapidjson/document.h>

#include <new>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "utils/GFFileUtils.h"

namespace {

constexpr const char* kLangFile = "lang.json";

// A bare file name: no folder part, nothing that climbs out of the folder.
bool isBareName(const std::string& name) {
    // The name is appended to a folder path later, so separators are refused, and so is the colon
    // of a Windows drive.
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\:") == std::string::npos;
}

LangDict* gInstance = nullptr;
}  // namespace

LangDict* LangDict::Instance() {
    // A failed allocation leaves the pointer null, so the next call tries again.
    if (gInstance == nullptr)
        gInstance = new (std::nothrow) LangDict();
    return gInstance;
}

// Pointers obtained from Instance() earlier dangle after this and must be fetched again.
void LangDict::resetInstance() {
    delete gInstance;
    gInstance = nullptr;
}

LangDict::LangDict() {
    loaded_ = loadJson();
    const std::string dir = GFFileUtils::getInstance()->getDirPath();
    simplifiedChinese_ = !dir.empty() && engine::FileUtils::getInstance()->isFileExist(dir + "sc_CN.json");
}

// Calling it again adds new keys but keeps the texts already held, because emplace never
// overwrites.
bool LangDict::loadJson() {
    GFFileUtils* files = GFFileUtils::getInstance();
    auto* engineFiles = engine::FileUtils::getInstance();
    const std::string dir = files->getDirPath();
    if (dir.empty() || !engineFiles->isFileExist(dir + kLangFile)) {
        engine::log("LangDict::loadJson() no %s in the asset folder", kLangFile);
        return false;
    }
    // The result is not needed: if the copy fails, a writable file from an earlier start still
    // serves, and the check below catches having none.
    files->copyFileFromDirPathToFSPath(kLangFile);
    const std::string fs = files->getFSPath();
    if (fs.empty() || !engineFiles->isFileExist(fs + kLangFile)) {
        engine::log("LangDict::loadJson() no writable %s", kLangFile);
        return false;
    }
    const rapidjson::Document doc = files->loadJsonFromFile(kLangFile, true);
    // Points into doc, so doc must stay alive through the loop.
    const rapidjson::Value* texts = GFFileUtils::firstRecord(doc);
    if (texts == nullptr) {
        engine::log("LangDict::loadJson() WARN: %s holds no texts", kLangFile);
        // Still counts as loaded, so each lookup then logs its missing key and returns it.
        return true;
    }
    for (const auto& member : texts->GetObject()) {
        const std::string key(member.name.GetString(), member.name.GetStringLength());
        if (!member.value.IsString()) {
            engine::log("LangDict::loadJson() WARN: the text of \"%s\" is no string; skipped", key.c_str());
            continue;
        }
        // The first of a duplicated key stays.
        dictionary_.emplace(key, std::string(member.value.GetString(), member.value.GetStringLength()));
    }
    return true;
}

std::string LangDict::getLocalizedString(const std::string& key) const {
    if (!loaded_)
        return key;
    const auto it = dictionary_.find(key);
    if (it == dictionary_.end()) {
        engine::log("LangDict::getLocalizedString key: %s not found", key.c_str());
        return key;
    }
    return it->second;
}

std::string LangDict::getLocalizedFontsTT() const {
    return simplifiedChinese_ ? kFontSimplifiedChinese : kFontLatin;
}

std::string LangDict::getLocalizedFontsTT(const std::string& fontName, const std::string& fallback) const {
    std::string dir = GFFileUtils::getInstance()->getDirPath();
    if (dir.empty() || !isBareName(fontName))
        return fallback;
    // The folder beside the asset folder, without a ".." the file utilities would refuse.
    dir.pop_back();
    // For "/app/res/" the trimmed "/app/res" has its last slash at index 4, giving "/app/FontsTT/"
    // plus the name. With no slash left there is no parent folder to search.
    const size_t sep = dir.find_last_of('/');
    if (sep == std::string::npos)
        return fallback;
    const std::string path = dir.substr(0, sep + 1) + "FontsTT/" + fontName;
    // Returns the bare name, not the tested path, while the two font constants include their
    // "FontsTT/" folder.
    return engine::FileUtils::getInstance()->isFileExist(path) ? fontName : fallback;
}

std::string GFFONT(const std::string& fileName) {
    return "fonts/" + fileName;
}
