/*
 * Reads and writes the game's files, mostly JSON, with optional encryption. Writes go to the
 * writable folder: JSON is turned to text, encrypted if asked, and passed to writeDataToFile,
 * which makes the subfolder and saves. Reads go through readJson, which decrypts, trims and
 * parses, and tells the caller whether the file was sound. loadSaveFile joins both: it copies a
 * missing save from the asset folder, and moves an unreadable one aside before the default takes
 * its place. A failed read still returns a document, one with a parse error, so callers must check
 * it before use.
 */
#include "utils/GFFileUtils.h"

#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cstdint>
#include <ctime>

#include "engine/base/Clock.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "utils/GFCrypto.h"

namespace {

engine::FileUtils* files() {
    return engine::FileUtils::getInstance();
}

// Splits at both kinds of slash and compares whole parts, so "a/../b" is caught while "a..b"
// passes.
bool hasDotDotComponent(const std::string& name) {
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos)
            end = name.size();
        if (end - start == 2 && name.compare(start, 2, "..") == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// Names are built from data in places; they must stay inside the folders they are meant for.
bool checkName(const std::string& name, const char* op) {
    // Counts a leading slash of either kind and a drive such as "C:" as absolute; joined to a
    // folder, such names could point elsewhere.
    const bool absolute =
        !name.empty() && (name[0] == '/' || name[0] == '\\' || (name.size() > 1 && name[1] == ':'));
    if (name.empty() || absolute || hasDotDotComponent(name)) {
        engine::log("%s Error: refused file name \"%s\"", op, name.c_str());
        return false;
    }
    return true;
}

// The state of a missing file: no root, parse error code 1.
rapidjson::Document unreadDocument() {
    rapidjson::Document doc;
    doc.Parse("");
    return doc;
}

std::string writablePath(const char* op) {
    std::string path = files()->getWritablePath();
    if (path.empty())
        engine::log("%s Error: no writable folder", op);
    return path;
}

// A fixed-width UTC stamp without characters that file names forbid, so files of one name sort by
// time.
std::string utcStamp() {
    const auto seconds = static_cast<int64_t>(engine::Clock::get().nowUnixSeconds());
    const std::tm t = engine::Clock::get().utcTime(seconds);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &t);
    return buf;
}

}  // namespace

GFFileUtils* GFFileUtils::getInstance() {
    static GFFileUtils instance;
    return &instance;
}

std::string GFFileUtils::getFSPath() const {
    return files()->getWritablePath();
}

// Finds the asset folder by looking up a file expected in it: "/assets/master.json" gives
// "/assets/". A result that does not end in that name counts as not found and gives an empty
// string.
std::string GFFileUtils::getDirPath() const {
    std::string path = files()->fullPathForFilename("master.json");
    const size_t sep = path.find_last_of('/');
    if (sep == std::string::npos || path.compare(sep + 1, std::string::npos, "master.json") != 0)
        return "";
    path.erase(sep + 1);
    return path;
}

bool GFFileUtils::copyFileFromDirPathToFSPath(const std::string& name, engine::Data* copied) {
    const char* op = "GFFileUtils::copyFileFromDirPathToFSPath()";
    if (!checkName(name, op))
        return false;
    const std::string dir = getDirPath();
    if (dir.empty()) {
        engine::log("%s Error: no asset folder (master.json not found) for %s", op, name.c_str());
        return false;
    }
    const std::string source = dir + name;
    if (!files()->isFileExist(source)) {
        engine::log("%s Error: no default %s", op, source.c_str());
        return false;
    }
    // The bytes are copied as they are, so an encrypted default stays encrypted in the writable
    // folder.
    engine::Data bytes = files()->getDataFromFile(source);
    // A name looked up before that resolved to the asset folder is forgotten by the write itself.
    if (!writeDataToFile(bytes, name))
        return false;
    // Handed over only after the write, which still needed the bytes; on failure the caller's
    // object is untouched.
    if (copied != nullptr)
        *copied = std::move(bytes);
    return true;
}

bool GFFileUtils::writeStringToFile(const std::string& text, const std::string& name) {
    return writeDataToFile(engine::Data(reinterpret_cast<const uint8_t*>(text.data()), text.size()), name);
}

bool GFFileUtils::writeDataToFile(const engine::Data& data, const std::string& name) {
    const char* op = "GFFileUtils::writeDataToFile()";
    if (!checkName(name, op))
        return false;
    const std::string dir = writablePath(op);
    if (dir.empty())
        return false;
    // The result is not looked at here; success is judged by the write below.
    createFileDirectory(name);
    const std::string full = dir + name;
    // Most launches save what they just read; an unchanged file costs no write and no sync.
    if (!files()->writeDataToFileIfChanged(data, full)) {
        engine::log("can not create file %s", full.c_str());
        return false;
    }
    return true;
}

rapidjson::Value GFFileUtils::getJsonStringValue(const std::string& text,
                                                 rapidjson::Document::AllocatorType& allocator) {
    // Passing the allocator makes RapidJSON copy the text, so the value outlives the string but
    // not the allocator. The explicit size keeps zero characters inside the text.
    return rapidjson::Value(text.c_str(), static_cast<rapidjson::SizeType>(text.size()), allocator);
}

bool GFFileUtils::writeJsonToFile(const std::string& name, const rapidjson::Value& document, bool encrypt) {
    const char* op = "GFFileUtils::writeJsonToFile()";
    if (!checkName(name, op))
        return false;
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    // RapidJSON's writer by default refuses NaN and infinity, and then stops partway through the
    // text.
    if (!document.Accept(writer)) {
        // A cut-off text would replace a good save with one that no longer parses.
        engine::log("%s Error: %s holds a value JSON cannot carry; the file is left as it was", op,
                    name.c_str());
        return false;
    }
    const engine::Data text(reinterpret_cast<const uint8_t*>(buffer.GetString()), buffer.GetSize());
    if (!encrypt)
        return writeDataToFile(text, name);
    int length = 0;
    const GFCrypto::Buffer cipher = GFCrypto::encrypt(text, length);
    if (!cipher) {
        engine::log("%s Error: %s could not be encrypted", op, name.c_str());
        return false;
    }
    return writeDataToFile(engine::Data(cipher.get(), static_cast<size_t>(length)), name);
}

rapidjson::Document GFFileUtils::loadJsonFromFile(const std::string& name, bool encrypted, bool* readable) {
    // Set before the name check, so that an early return also reports the file as unreadable.
    if (readable != nullptr)
        *readable = false;
    if (!checkName(name, "GFFileUtils::loadJsonFromFile()"))
        return unreadDocument();
    // Uses the engine's file look-up, whereas loadSaveFile names the writable folder itself.
    return readJson(files()->fullPathForFilename(name), name, encrypted, readable);
}

// An empty path or an empty file leaves the text empty, which ends as a parse error rather than as
// a special case.
rapidjson::Document GFFileUtils::readJson(const std::string& fullPath, const std::string& name,
                                          bool encrypted, bool* readable) const {
    std::string text;
    // Starts true so that a plain file, which has no cipher step, is judged by its parsing alone.
    bool decrypted = true;
    if (!fullPath.empty() && encrypted) {
        const engine::Data data = files()->getDataFromFile(fullPath);
        if (!data.isNull()) {
            int length = 0;
            const GFCrypto::Buffer plain = GFCrypto::decrypt(data, length, &decrypted);
            // Even when the final step failed, the leading blocks are taken, so that what can be
            // read of a damaged file still reaches the parser.
            if (plain)
                text.assign(reinterpret_cast<const char*>(plain.get()), static_cast<size_t>(length));
            if (!decrypted) {
                engine::log("GFFileUtils::loadJsonFromFile() WARN: %s did not decrypt cleanly", name.c_str());
            }
        }
        // Drops what follows the last closing brace: {"a":1}xx becomes {"a":1}. Text without a
        // brace is emptied and fails to parse.
        const size_t close = text.rfind('}');
        text.erase(close == std::string::npos ? 0 : close + 1);
    } else if (!fullPath.empty()) {
        text = files()->getStringFromFile(fullPath);
    }
    rapidjson::Document doc = parseJson(text);
    if (doc.HasParseError())
        logJsonError(name, doc, text);
    // Both conditions count, because trimmed text can parse well although the cipher's final step
    // failed.
    if (readable)
        *readable = decrypted && !doc.HasParseError();
    return doc;
}

// Returns the save as a document, making sure first that there is one. The order matters: the
// damaged file must be out of the way before the default is copied, or the copy would overwrite
// it.
rapidjson::Document GFFileUtils::loadSaveFile(const std::string& name) {
    const char* op = "GFFileUtils::loadSaveFile()";
    if (!checkName(name, op))
        return unreadDocument();
    const std::string dir = writablePath(op);
    if (dir.empty())
        return unreadDocument();
    const std::string full = dir + name;
    // True only when there was no save before and the default has just been written; it decides
    // below whether a bad file is worth keeping.
    const bool copied = !files()->isFileExist(full) && copyDefault(name);
    if (!files()->isFileExist(full)) {
        engine::log("%s %s has no copy and no default", op, name.c_str());
        return unreadDocument();
    }
    bool readable = false;
    rapidjson::Document doc = readJson(full, name, true, &readable);
    // A fresh copy of a broken default is no loss of the player's; keep nothing aside for it.
    if (readable || copied)
        return doc;

    std::string asideName;
    // If the file can't be moved, the default is not copied over it, and the caller gets whatever
    // was read.
    if (!keepAside(name, asideName)) {
        engine::log("%s Error: %s is unreadable and could not be kept aside; it is left in place", op,
                    name.c_str());
        return doc;
    }
    engine::log("%s Error: %s was unreadable and is lost; kept as %s, the default replaces it", op,
                name.c_str(), asideName.c_str());
    if (!copyDefault(name)) {
        engine::log("%s %s has no default", op, name.c_str());
        return unreadDocument();
    }
    // Read once and returned as it is, so a broken default can't start another round of recovery.
    return readJson(full, name, true, nullptr);
}

bool GFFileUtils::copyDefault(const std::string& name) {
    const std::string dir = getDirPath();
    // Looks for the default first, so a save that has none does not log the copy's error.
    return !dir.empty() && files()->isFileExist(dir + name) && copyFileFromDirPathToFSPath(name);
}

// Renames the file within its own folder: "save/a.json" becomes "save/a.json.<stamp>.corrupt".
// asideName is set only on success and is relative to the writable folder.
bool GFFileUtils::keepAside(const std::string& name, std::string& asideName) {
    const std::string dir = getFSPath();
    const size_t sep = name.find_last_of('/');
    const std::string folder = sep == std::string::npos ? dir : dir + name.substr(0, sep + 1);
    const std::string leaf = sep == std::string::npos ? name : name.substr(sep + 1);
    const std::string base = leaf + "." + utcStamp();
    std::string aside = base + ".corrupt";
    // A second file within the same second gets "-2", the next "-3", up to "-99"; after that it
    // gives up rather than overwrite an older one.
    for (int n = 2; files()->isFileExist(folder + aside); ++n) {
        if (n > 99)
            return false;
        aside = base + "-" + std::to_string(n) + ".corrupt";
    }
    if (!files()->renameFile(folder, leaf, aside))
        return false;
    asideName = (sep == std::string::npos ? "" : name.substr(0, sep + 1)) + aside;
    return true;
}

// The pointer leads into the document, so it is good only while the document lives and is not
// changed.
const rapidjson::Value* GFFileUtils::findEntry(const rapidjson::Value& document) {
    if (!document.IsObject())
        return nullptr;
    const auto it = document.FindMember("entry");
    return it == document.MemberEnd() ? nullptr : &it->value;
}

const rapidjson::Value* GFFileUtils::firstRecord(const rapidjson::Value& document) {
    const rapidjson::Value* entry = findEntry(document);
    // The order of the tests matters: Empty and the index are valid only on an array, and the
    // first element only when there is one.
    if (entry == nullptr || !entry->IsArray() || entry->Empty() || !(*entry)[0].IsObject())
        return nullptr;
    return &(*entry)[0];
}

const rapidjson::Value& GFFileUtils::emptyRecord() {
    // One shared object that lasts for the whole run, so the reference may be kept; it belongs to
    // no document.
    static const rapidjson::Value kEmpty(rapidjson::kObjectType);
    return kEmpty;
}

// Makes "entry" an array holding just this record. The record is moved, not copied, so the
// caller's value is null afterwards, and it must have been built with this document's allocator.
void GFFileUtils::setSingleRecord(rapidjson::Document& document, rapidjson::Value& record) {
    auto& a = document.GetAllocator();
    // A root of another type, such as null after a failed read, is replaced, since members can
    // only be added to an object.
    if (!document.IsObject())
        document.SetObject();
    rapidjson::Value entry(rapidjson::kArrayType);
    entry.PushBack(record, a);
    // AddMember does not replace a member of the same name, so the old one goes first to avoid two
    // entries.
    document.RemoveMember("entry");
    document.AddMember("entry", entry, a);
}

// Takes a file name, not a folder: "save/a.json" asks for "save", and a name without a slash needs
// nothing and succeeds.
bool createFileDirectory(const std::string& name) {
    const char* op = "createFileDirectory()";
    if (!checkName(name, op))
        return false;
    const size_t sep = name.find_last_of("/\\");
    if (sep == std::string::npos)
        return true;
    const std::string root = writablePath(op);
    if (root.empty())
        return false;
    const std::string dir = root + name.substr(0, sep);
    if (files()->isDirectoryExist(dir) || files()->createDirectory(dir))
        return true;
    engine::log("Failed to create directory %s", dir.c_str());
    return false;
}

// Parses the text and forgives extra content after a complete root by cutting it off and trying
// again: {"a":1}xx fails at offset 7, is cut there and parses in the second round. Other errors
// are returned in the document.
rapidjson::Document parseJson(std::string text) {
    for (;;) {
        rapidjson::Document doc;
        // Depth is checked before parsing, because RapidJSON's default parser recurses for each
        // level and deep nesting could exhaust the stack.
        const size_t tooDeep = engine::json::findTooDeep(text);
        if (tooDeep != std::string::npos) {
            // Parsing only what comes before the level too deep leaves the document with an error at
            // that offset, so every caller takes it as unreadable.
            engine::log("Parse Error: nested deeper than %d levels at offset %zu", engine::json::kMaxDepth,
                        tooDeep);
            doc.Parse<rapidjson::kParseFullPrecisionFlag>(text.c_str(), tooDeep);
            return doc;
        }
        doc.Parse<rapidjson::kParseFullPrecisionFlag>(text.c_str());  // saved doubles read back exactly
        if (!doc.HasParseError())
            return doc;
        engine::log("Parse Error Code: %d", static_cast<int>(doc.GetParseError()));
        engine::log("Parse Error: %s", rapidjson::GetParseError_En(doc.GetParseError()));
        engine::log("Parse Error offset: %ld", static_cast<long>(doc.GetErrorOffset()));
        const size_t offset = doc.GetErrorOffset();
        // Cuts only inside the text, so each round shortens it and the loop must end.
        if (doc.GetParseError() != rapidjson::kParseErrorDocumentRootNotSingular || offset == 0 ||
            offset >= text.size()) {
            return doc;
        }
        text.erase(offset);
    }
}

void logJsonError(const std::string& fileName, const rapidjson::Document& document, const std::string& text) {
    // Limited to the text's length because inserting the marker beyond the end would throw.
    const size_t offset = std::min(document.GetErrorOffset(), text.size());
    engine::log("JS file: %s", fileName.c_str());
    engine::log("Parse Error Code: %d", static_cast<int>(document.GetParseError()));
    engine::log("Parse Error: %s", rapidjson::GetParseError_En(document.GetParseError()));
    engine::log("Parse Error offset: %ld", static_cast<long>(document.GetErrorOffset()));
    if (offset < text.size()) {
        // Printed as a signed byte, so values above 127 show as negative: 233 appears as -23.
        engine::log("Parse Error character: %d", static_cast<int>(static_cast<signed char>(text[offset])));
    } else {
        engine::log("Parse Error character: none (end of text)");
    }
    std::string marked = text;
    marked.insert(offset, ">");
    // Shows up to ten characters on each side of the ">" marker: offset 25 gives positions 15 to
    // 35, the marker at 25. Near the start or end the part is shorter.
    const size_t start = offset > 10 ? offset - 10 : 0;
    const size_t end = std::min(marked.size(), offset + 1 + 10);
    engine::log("Error Part: %s", marked.substr(start, end - start).c_str());
}
