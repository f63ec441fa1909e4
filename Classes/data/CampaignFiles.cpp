/*
 * Reads encrypted campaign files straight from the asset folder and writes entry documents to the
 * writable one. On loading, the bytes are decrypted, trimmed and parsed in turn; a failure at an
 * early step leaves an empty text, so it surfaces as a parse error in the returned document.
 */
#include "data/CampaignFiles.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "utils/GFCrypto.h"
#include "utils/GFFileUtils.h"

namespace CampaignFiles {

rapidjson::Document loadAssetJson(const std::string& name, bool* readable, const engine::Data& bytes) {
    const std::string dir = GFFileUtils::getInstance()->getDirPath();
    std::string text;
    bool decrypted = false;
    // A name containing ".." is not read at all, which keeps the path from climbing out of the
    // asset folder.
    if (!dir.empty() && name.find("..") == std::string::npos) {
        const engine::Data data =
            bytes.isNull() ? engine::FileUtils::getInstance()->getDataFromFile(dir + name) : bytes;
        if (!data.isNull()) {
            int length = 0;
            const GFCrypto::Buffer plain = GFCrypto::decrypt(data, length, &decrypted);
            if (plain)
                text.assign(reinterpret_cast<const char*>(plain.get()), static_cast<size_t>(length));
        }
    }
    // Bytes after the last brace would break the parse, so {"a":1}xx is cut to {"a":1}; a text
    // with no closing brace is emptied.
    const size_t close = text.rfind('}');
    text.erase(close == std::string::npos ? 0 : close + 1);
    rapidjson::Document doc = parseJson(text);
    if (doc.HasParseError())
        logJsonError(name, doc, text);
    if (readable != nullptr)
        *readable = decrypted && !doc.HasParseError();
    return doc;
}

std::string withoutJsonSuffix(const std::string& name) {
    const std::string suffix = ".json";
    if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        return name.substr(0, name.size() - suffix.size());
    return name;
}

bool writableFileExists(const std::string& name) {
    const std::string dir = GFFileUtils::getInstance()->getFSPath();
    return !dir.empty() && engine::FileUtils::getInstance()->isFileExist(dir + name);
}

bool writeEntryFile(const std::string& name, rapidjson::Value& entry,
                    rapidjson::Document::AllocatorType& allocator) {
    // AddMember moves the value: the caller's entry is null afterwards and must not be read again.
    rapidjson::Value root(rapidjson::kObjectType);
    root.AddMember("entry", entry, allocator);
    return GFFileUtils::getInstance()->writeJsonToFile(name, root, true);
}

}  // namespace CampaignFiles
