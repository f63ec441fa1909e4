#pragma once
#include <rapidjson/document.h>

#include <string>

#include "engine/base/Data.h"

// The game's file layer over the engine's file utilities. Two folders: the asset folder (the one that
// holds "master.json", with the tables and the default save files) and the writable folder (the
// player's files). Every name is relative to the writable folder ("settings.json",
// "Levels/zoneProgress.json"); absolute names and names with a ".." component are refused and logged.
//
// Save files: an object whose only member "entry" holds the record(s), encrypted, with a default of
// the same name in the asset folder. Owners load with loadSaveFile(name), read findEntry(document)
// and save with writeJsonToFile(name, document, true), which rewrites the whole file unless its bytes
// would not change.
class GFFileUtils {
public:
    static GFFileUtils* getInstance();

    // The writable folder, ending in "/".
    std::string getFSPath() const;
    // The asset folder, ending in "/"; "" when "master.json" cannot be found.
    std::string getDirPath() const;

    // Copies the asset folder's file byte for byte (an encrypted default stays encrypted); the name
    // resolves to the copy from then on.
    // `copied`, when given, receives the bytes (for a caller that reads the default too).
    bool copyFileFromDirPathToFSPath(const std::string& name, engine::Data* copied = nullptr);
    // Checked and atomic: a failed write leaves the old file as it was. A file that already holds
    // exactly these bytes is not written again.
    bool writeStringToFile(const std::string& text, const std::string& name);
    bool writeDataToFile(const engine::Data& data, const std::string& name);

    static rapidjson::Value getJsonStringValue(const std::string& text,
                                               rapidjson::Document::AllocatorType& allocator);

    // Compact JSON, encrypted when asked. False (and the old file kept) when the document holds a
    // value JSON cannot carry (NaN, infinity) or the write fails.
    bool writeJsonToFile(const std::string& name, const rapidjson::Value& document, bool encrypt);
    // Found through the search paths. An encrypted file is cut after its last "}" before parsing.
    // Errors are logged and left in the document; a missing file parses as empty text. `readable`,
    // when given: the file decrypted cleanly and parsed.
    rapidjson::Document loadJsonFromFile(const std::string& name, bool encrypted, bool* readable = nullptr);

    // The save-file load: copies the default when the writable copy is missing, then reads it. A
    // writable copy that does not decrypt or parse is renamed aside ("<name>.<UTC time>.corrupt"),
    // the loss is logged, and the default is copied and read in its place.
    rapidjson::Document loadSaveFile(const std::string& name);

    // The "entry" member, or null when the document is no object or has none.
    static const rapidjson::Value* findEntry(const rapidjson::Value& document);
    // The record of a one-record save file: the first element of "entry" when that is an array whose
    // first element is an object; null otherwise.
    static const rapidjson::Value* firstRecord(const rapidjson::Value& document);
    // An object without members, for a reader that takes a missing record as one with no members.
    static const rapidjson::Value& emptyRecord();
    // Makes the document {"entry": [record]} (the record is moved in).
    static void setSingleRecord(rapidjson::Document& document, rapidjson::Value& record);

private:
    GFFileUtils() = default;
    // readable: decrypted cleanly and parsed.
    rapidjson::Document readJson(const std::string& fullPath, const std::string& name, bool encrypted,
                                 bool* readable) const;
    // Quietly false when the asset folder has no default of that name.
    bool copyDefault(const std::string& name);
    bool keepAside(const std::string& name, std::string& asideName);
};

// Makes sure the folder part of a relative name exists under the writable folder.
bool createFileDirectory(const std::string& name);

// Parses, logging each failure; text after a complete root (error code 2) is dropped and the rest
// parsed again. A root nested deeper than engine::json::kMaxDepth fails where it goes too deep.
rapidjson::Document parseJson(std::string text);

// Logs the file, the error, the offending byte and an excerpt around the offset marked with ">".
void logJsonError(const std::string& fileName, const rapidjson::Document& document, const std::string& text);
