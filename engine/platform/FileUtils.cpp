/*
 * Turns file names into full paths, reads and replaces whole files, and parses XML property lists
 * into Value trees. A read goes from the name through fullPathForFilename() and its caches to
 * resolve(), which probes the disk, and then to readWholeFile(); plist text goes on to
 * PlistReader. Writes meet in writeBytes(), which fills a temporary file and renames it over the
 * target. The caches are mutable, so even const lookups change them. Code that creates, removes or
 * moves a file has to drop the matching entries afterwards, or later lookups answer from the old
 * state.
 */
#include "engine/platform/FileUtils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <tinyxml2.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/base/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Rejects embedded NULs too: C file calls would silently cut the name there.
bool isValidUtf8(const std::string& s) {
    // Bytes are read as unsigned, since the masks and range checks below would go wrong with
    // negative char values.
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const size_t n = s.size();
    size_t i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c == 0)
            return false;
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t len;
        uint32_t cp;
        // The lead byte gives the sequence length and the top bits of the code point. Bytes C3 A9:
        // C3 gives len 2 and cp 3, then A9 adds 0x29, so cp = (3 << 6) | 0x29 = 0xE9.
        if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the string is refused before its missing bytes are
        // read.
        if (i + len > n)
            return false;
        for (size_t k = 1; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        // Smallest code point that needs each length, indexed by len; slots 0 and 1 are fillers.
        // It refuses overlong forms: C0 80 decodes to 0, which is below 0x80. The same test
        // refuses UTF-16 surrogates and values past the end of Unicode.
        static const uint32_t minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < minimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

// The name as a log line can carry it: bytes outside printable ASCII become \xNN.
std::string printable(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            // Four characters and the terminator are needed, as in \xC3, so eight bytes are
            // enough.
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        }
    }
    return out;
}

// Common gate for paths handed in by callers; op is the operation name shown in the log. The
// rejected path goes through printable() because its bytes may not be valid text.
bool checkPath(const std::string& path, const char* op) {
    if (path.empty()) {
        log("FileUtils::%s: empty path", op);
        return false;
    }
    if (!isValidUtf8(path)) {
        log("FileUtils::%s: not a valid UTF-8 path: %s", op, printable(path).c_str());
        return false;
    }
    return true;
}

// Compares whole components between slashes, so "a/../b" is caught while "a..b" and "..." pass.
// The loop also runs with start equal to the size, which covers the last, possibly empty,
// component; the step to end + 1 then ends it.
bool hasParentComponent(const std::string& name) {
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0 && end - start == 2)
            return true;
        start = end + 1;
    }
    return false;
}

// stat() follows symbolic links, so a link to a regular file counts, while a directory or a
// dangling link does not.
bool isRegularFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// An empty dir leaves the name as it is, so with no root set a relative name is taken from the
// process's working directory.
std::string join(const std::string& dir, const std::string& name) {
    if (dir.empty())
        return name;
    if (dir.back() == '/')
        return dir + name;
    return dir + "/" + name;
}

// An empty path stays empty; adding a slash would turn "not set" into the filesystem root.
std::string withTrailingSlash(const std::string& path) {
    if (path.empty() || path.back() == '/')
        return path;
    return path + "/";
}

// Appends to out without clearing it first, so callers pass an empty vector. On a read error out
// is emptied, so that no caller takes a partial file for a whole one.
bool readWholeFile(const std::string& path, std::vector<uint8_t>& out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        log("FileUtils: cannot open %s: %s", path.c_str(), std::strerror(errno));
        return false;
    }
    // The size is only a hint to save reallocations. The loop below reads until read() returns 0,
    // so a file that reports size 0 or changes its length meanwhile is still read to its end.
    struct stat st;
    if (::fstat(fd, &st) == 0 && st.st_size > 0)
        out.reserve(static_cast<size_t>(st.st_size));
    uint8_t buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            // A signal interrupted the call before any data arrived; this is no error, so the read
            // is repeated.
            if (errno == EINTR)
                continue;
            log("FileUtils: cannot read %s: %s", path.c_str(), std::strerror(errno));
            ::close(fd);
            out.clear();
            return false;
        }
        if (n == 0)
            break;
        out.insert(out.end(), buf, buf + n);
    }
    ::close(fd);
    return true;
}

// write() may accept fewer bytes than asked, so the loop goes on from done until the whole size is
// out. With size 0 it succeeds without touching bytes, which leaves an empty file.
bool writeAll(int fd, const uint8_t* bytes, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, bytes + done, size - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Best effort: makes the rename itself durable. False when the folder could not be opened.
bool syncDirectoryOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    // "/d/a.txt" gives "/d", "/a.txt" gives "/", and a bare "a.txt" gives the working directory.
    const std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::fsync(fd);
    ::close(fd);
    return true;
}

// ---------------------------------------------------------------- plist reader

struct PlistReader {
    // Used in log lines only. It is a reference, so the string must outlive the reader.
    const std::string& name;

    bool parseInteger(const char* text, Value& out) const {
        if (!text)
            return false;
        // strtoll() sets errno on overflow but does not reset it on success, so a value left by an
        // earlier call would look like a range error.
        errno = 0;
        char* end = nullptr;
        const long long v = std::strtoll(text, &end, 10);
        // end == text means no digits were found. Whitespace after the number is allowed below,
        // but nothing else: "42 " reads as 42 and "42px" is refused.
        if (end == text || errno == ERANGE)
            return false;
        while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r')
            ++end;
        if (*end != '\0')
            return false;
        // Beyond int32 it reads as a double, as JSON numbers do.
        out = (v >= INT_MIN && v <= INT_MAX) ? Value(static_cast<int>(v)) : Value(static_cast<double>(v));
        return true;
    }

    // Same rules for surrounding whitespace and trailing text as parseInteger(); exponents work
    // too, so "1e3" reads as 1000.
    bool parseReal(const char* text, Value& out) const {
        if (!text)
            return false;
        char* end = nullptr;
        const double v = std::strtod(text, &end);
        if (end == text)
            return false;
        while (*end == ' ' || *end == '\t' || *end == '\n' || *end == '\r')
            ++end;
        if (*end != '\0')
            return false;
        out = Value(v);
        return true;
    }

    // False when the element is not part of the subset or its text does not parse.
    bool element(const tinyxml2::XMLElement* e, Value& out) const {
        // Dispatches on the tag name and recurses through dict() and array() for containers. When
        // it returns false, out keeps its former value and the reason has been logged, so callers
        // just leave the entry out.
        const std::string tag = e->Name();
        if (tag == "dict") {
            out = Value(dict(e));
            return true;
        }
        if (tag == "array") {
            out = Value(array(e));
            return true;
        }
        if (tag == "string") {
            // GetText() is null for an element without text, so <string/> becomes an empty string
            // and not a failure.
            const char* text = e->GetText();
            out = Value(text ? text : "");
            return true;
        }
        if (tag == "integer") {
            if (parseInteger(e->GetText(), out))
                return true;
            log("FileUtils: %s: line %d: bad integer skipped", name.c_str(), e->GetLineNum());
            return false;
        }
        if (tag == "real") {
            if (parseReal(e->GetText(), out))
                return true;
            log("FileUtils: %s: line %d: bad real skipped", name.c_str(), e->GetLineNum());
            return false;
        }
        if (tag == "true" || tag == "false") {
            out = Value(tag == "true");
            return true;
        }
        log("FileUtils: %s: line %d: element <%s> skipped", name.c_str(), e->GetLineNum(), tag.c_str());
        return false;
    }

    // Keys and values are siblings in XML, so the loop consumes them in pairs and has no fixed
    // step; each branch sets the next child itself. If a key occurs twice, the last value that
    // parses wins.
    ValueMap dict(const tinyxml2::XMLElement* e) const {
        ValueMap out;
        for (auto* child = e->FirstChildElement(); child;) {
            if (std::strcmp(child->Name(), "key") != 0) {
                log("FileUtils: %s: line %d: <%s> where a key was expected, skipped", name.c_str(),
                    child->GetLineNum(), child->Name());
                child = child->NextSiblingElement();
                continue;
            }
            const char* keyText = child->GetText();
            const std::string key = keyText ? keyText : "";
            const tinyxml2::XMLElement* valueElement = child->NextSiblingElement();
            // A key followed by another key, or by nothing, has no value. The walk resumes at that
            // next key, so in key a, key b, integer 1 only a is lost and b still gets 1. A null
            // valueElement ends the loop.
            if (!valueElement || std::strcmp(valueElement->Name(), "key") == 0) {
                log("FileUtils: %s: line %d: key \"%s\" has no value", name.c_str(), child->GetLineNum(),
                    key.c_str());
                child = valueElement;
                continue;
            }
            Value v;
            if (element(valueElement, v))
                out[key] = std::move(v);
            // Steps past the value even when it did not parse, so the following key is still read
            // as a key.
            child = valueElement->NextSiblingElement();
        }
        return out;
    }

    // Skipped elements leave no gap: for integer 1, an unsupported element and integer 3, the
    // result has two entries and 3 sits at index 1.
    ValueVector array(const tinyxml2::XMLElement* e) const {
        ValueVector out;
        for (auto* child = e->FirstChildElement(); child; child = child->NextSiblingElement()) {
            Value v;
            if (element(child, v))
                out.push_back(std::move(v));
        }
        return out;
    }
};

}  // namespace

// ---------------------------------------------------------------- roots and search paths

FileUtils::FileUtils() = default;

FileUtils* FileUtils::getInstance() {
    // Built on the first call and shared by later ones; callers do not own the pointer and must
    // not delete it.
    static FileUtils instance;
    return &instance;
}

void FileUtils::reset() {
    resourceRoot_.clear();
    writablePath_.clear();
    searchPaths_.clear();
    clearCaches();
    cacheEnabled_ = true;
    ioObserver_ = nullptr;
}

// Needed whenever the places searched change, because both the hits and the misses were worked out
// from the old places.
void FileUtils::clearCaches() {
    cache_.clear();
    missing_.clear();
    missingFullPaths_.clear();
}

void FileUtils::setDefaultResourceRootPath(const std::string& path) {
    // The trailing slash lets join() and callers append names directly. Relative search paths hang
    // off this root as well, so a new root moves them too.
    resourceRoot_ = withTrailingSlash(path);
    clearCaches();
}

std::string FileUtils::getWritablePath() const {
    return writablePath_;
}

// resolve() does not consult this folder. Files in it are found by relative name only if it is
// also reached through a search path or the resource root.
void FileUtils::setWritablePath(const std::string& path) {
    writablePath_ = withTrailingSlash(path);
    clearCaches();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    searchPaths_ = paths;
    clearCaches();
}

// Order is priority: an entry put in front is tried before the others and can shadow files of the
// same name further on.
void FileUtils::addSearchPath(const std::string& path, bool front) {
    if (front) {
        searchPaths_.insert(searchPaths_.begin(), path);
    } else {
        searchPaths_.push_back(path);
    }
    clearCaches();
}

// ---------------------------------------------------------------- resolution

bool FileUtils::isAbsolutePath(const std::string& path) const {
    return !path.empty() && path[0] == '/';
}

// Checks run from cheap to costly: the name itself, then the caches, then the disk. An empty name
// returns "" without a log line.
std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty())
        return "";
    if (!checkPath(name, "fullPathForFilename"))
        return "";
    // Of absolute names only misses are remembered. An existing file is checked with stat() at
    // each call, so its removal by others is noticed at once.
    if (isAbsolutePath(name)) {
        if (cacheEnabled_ && missingFullPaths_.count(name) > 0)
            return "";
        if (isRegularFile(name))
            return name;
        note(IoEvent::FailedLookup, name);
        if (cacheEnabled_)
            missingFullPaths_.insert(name);
        return "";
    }
    // Tested before the caches and the search, so a refused name never gets an entry in either.
    if (hasParentComponent(name)) {
        log("FileUtils::fullPathForFilename: refused a name with \"..\": %s", name.c_str());
        return "";
    }
    if (cacheEnabled_) {
        // A hit is returned without looking at the disk again. A file deleted outside this class
        // therefore still resolves until the entry is purged.
        const auto it = cache_.find(name);
        if (it != cache_.end())
            return it->second;
        if (missing_.count(name) > 0)
            return "";
    }
    std::string found = resolve(name);
    // Reported only after a real search; an answer taken from the set of misses returned earlier
    // and raises no event.
    if (found.empty())
        note(IoEvent::FailedLookup, name);
    if (cacheEnabled_) {
        if (found.empty())
            missing_.insert(name);
        else
            cache_[name] = found;
    }
    return found;
}

// The first match wins. With root "/app/", search path "hd" and name "a.png" it tries
// "/app/hd/a.png" and then "/app/a.png". Absolute search paths are used without the root.
std::string FileUtils::resolve(const std::string& name) const {
    for (const auto& entry : searchPaths_) {
        const std::string dir = isAbsolutePath(entry) ? entry : join(resourceRoot_, entry);
        std::string candidate = join(dir, name);
        if (isRegularFile(candidate))
            return candidate;
    }
    std::string candidate = join(resourceRoot_, name);
    return isRegularFile(candidate) ? candidate : "";
}

void FileUtils::purgeCachedEntries() {
    // Misses of relative names stay: a file this class creates forgets its own, and the assets do not
    // change. A full name is what callers check after changing files themselves.
    cache_.clear();
    missingFullPaths_.clear();
}

void FileUtils::setCacheEnabled(bool enabled) {
    cacheEnabled_ = enabled;
    // Emptying the caches here means that switching them on again later cannot bring back answers
    // from before.
    if (!enabled)
        clearCaches();
}

// Called once a file exists at fullPath. Names that might now lead to it are forgotten, not
// re-resolved; the next lookup searches again.
void FileUtils::forgetLookupsOf(const std::string& fullPath) {
    missingFullPaths_.erase(fullPath);
    // True when name is a tail of fullPath that starts right after a slash. For "/data/ui/a.png"
    // both "a.png" and "ui/a.png" match, but "i/a.png" does not, because the character before it
    // is "u". It may match names that would not really resolve there, which costs only another
    // search.
    const auto couldResolveTo = [&fullPath](const std::string& name) {
        return fullPath.size() > name.size() &&
               fullPath.compare(fullPath.size() - name.size(), name.size(), name) == 0 &&
               fullPath[fullPath.size() - name.size() - 1] == '/';
    };
    for (auto it = missing_.begin(); it != missing_.end();)
        it = couldResolveTo(*it) ? missing_.erase(it) : std::next(it);
    // A name found under a later search path may now resolve to this file.
    for (auto it = cache_.begin(); it != cache_.end();)
        it = it->second != fullPath && couldResolveTo(it->first) ? cache_.erase(it) : std::next(it);
}

void FileUtils::forgetCachedPathsUnder(const std::string& fullPath, bool asDirectory) {
    // Comparing with the slash included keeps siblings apart: removing "/d/a" drops "/d/a/x" but
    // leaves "/d/ab/x" cached.
    const std::string prefix = withTrailingSlash(fullPath);
    for (auto it = cache_.begin(); it != cache_.end();) {
        const bool hit =
            it->second == fullPath || (asDirectory && it->second.compare(0, prefix.size(), prefix) == 0);
        it = hit ? cache_.erase(it) : std::next(it);
    }
}

// ---------------------------------------------------------------- queries and changes

bool FileUtils::isFileExist(const std::string& name) const {
    return !fullPathForFilename(name).empty();
}

// A relative path is tried under the resource root only, not the search paths, and the result is
// not cached.
bool FileUtils::isDirectoryExist(const std::string& fullPath) const {
    if (fullPath.empty() || !isValidUtf8(fullPath))
        return false;
    const std::string path = isAbsolutePath(fullPath) ? fullPath : join(resourceRoot_, fullPath);
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileUtils::createDirectory(const std::string& fullPath) {
    if (!checkPath(fullPath, "createDirectory"))
        return false;
    std::error_code ec;
    // Creates missing parents as well. Success is judged by whether the directory is there
    // afterwards, so one that already existed counts as success.
    fs::create_directories(fullPath, ec);
    if (fs::is_directory(fullPath))
        return true;
    log("FileUtils::createDirectory: cannot create %s: %s", fullPath.c_str(),
        ec ? ec.message().c_str() : "a file is in the way");
    return false;
}

bool FileUtils::removeFile(const std::string& fullPath) {
    if (!checkPath(fullPath, "removeFile"))
        return false;
    // unlink() removes a symbolic link itself and leaves its target alone.
    if (::unlink(fullPath.c_str()) != 0) {
        log("FileUtils::removeFile: cannot remove %s: %s", fullPath.c_str(), std::strerror(errno));
        return false;
    }
    forgetCachedPathsUnder(fullPath, false);
    return true;
}

bool FileUtils::removeDirectory(const std::string& fullPath) {
    if (!checkPath(fullPath, "removeDirectory"))
        return false;
    // symlink_status() does not follow links, so a link to a directory is refused here instead of
    // being treated as the directory.
    if (!fs::is_directory(fs::symlink_status(fullPath))) {
        log("FileUtils::removeDirectory: not a directory: %s", fullPath.c_str());
        return false;
    }
    std::error_code ec;
    fs::remove_all(fullPath, ec);
    // Done before ec is checked, because a removal that failed halfway may already have deleted
    // some of the files.
    forgetCachedPathsUnder(fullPath, true);
    if (ec) {
        log("FileUtils::removeDirectory: cannot remove %s: %s", fullPath.c_str(), ec.message().c_str());
        return false;
    }
    return true;
}

bool FileUtils::renameFile(const std::string& dir, const std::string& from, const std::string& to) {
    const std::string src = join(dir, from);
    const std::string dst = join(dir, to);
    if (!checkPath(src, "renameFile") || !checkPath(dst, "renameFile"))
        return false;
    // Raised before the attempt, so the observer also hears of renames that fail.
    note(IoEvent::Rename, dst);
    if (::rename(src.c_str(), dst.c_str()) != 0) {
        log("FileUtils::renameFile: cannot rename %s to %s: %s", src.c_str(), dst.c_str(),
            std::strerror(errno));
        return false;
    }
    // Both ends matter: names that resolved to src are stale now, and names that missed or
    // resolved elsewhere may now lead to dst.
    forgetCachedPathsUnder(src, false);
    forgetLookupsOf(dst);
    return true;
}

// ---------------------------------------------------------------- reads and writes

bool FileUtils::readFile(const std::string& fullPath, std::vector<uint8_t>& out) const {
    note(IoEvent::Read, fullPath);
    return readWholeFile(fullPath, out);
}

Data FileUtils::getDataFromFile(const std::string& name) const {
    const std::string path = fullPathForFilename(name);
    if (path.empty())
        return Data();
    std::vector<uint8_t> bytes;
    if (!readFile(path, bytes))
        return Data();
    return Data(std::move(bytes));
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
    const std::string path = fullPathForFilename(name);
    if (path.empty())
        return "";
    std::vector<uint8_t> bytes;
    if (!readFile(path, bytes))
        return "";
    return std::string(bytes.begin(), bytes.end());
}

// Compares sizes first, so the contents are read only when they could be equal. An invalid path
// gives false without a log line; the write that follows checks it again and logs.
bool FileUtils::holdsBytes(const std::string& fullPath, const Data& data) const {
    struct stat st;
    if (!isValidUtf8(fullPath) || ::stat(fullPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<uint64_t>(st.st_size) != data.getSize()) {
        return false;
    }
    note(IoEvent::Compare, fullPath);
    std::vector<uint8_t> bytes;
    return readWholeFile(fullPath, bytes) && bytes == data.bytes();
}

bool FileUtils::writeDataToFile(const Data& data, const std::string& fullPath) {
    return writeBytes(data.getBytes(), data.getSize(), fullPath);
}

bool FileUtils::writeDataToFileIfChanged(const Data& data, const std::string& fullPath) {
    if (!holdsBytes(fullPath, data))
        return writeDataToFile(data, fullPath);
    // As after a write: the file is there, whoever made it.
    forgetLookupsOf(fullPath);
    return true;
}

bool FileUtils::writeStringToFile(const std::string& text, const std::string& fullPath) {
    return writeBytes(reinterpret_cast<const uint8_t*>(text.data()), text.size(), fullPath);
}

// The target keeps its old content until the rename, which replaces it in one step, so a reader
// opening the path sees either the old file or the complete new one.
bool FileUtils::writeBytes(const uint8_t* bytes, size_t size, const std::string& fullPath) {
    if (!checkPath(fullPath, "writeToFile"))
        return false;
    // back() needs a non-empty string, which checkPath() has ensured.
    if (fullPath.back() == '/') {
        log("FileUtils::writeToFile: not a file path: %s", fullPath.c_str());
        return false;
    }
    // The temporary file lies in the same folder because rename() cannot move a file across
    // filesystems. O_TRUNC discards what an interrupted earlier write may have left under this
    // name.
    const std::string tmp = fullPath + ".tmp";
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        log("FileUtils::writeToFile: cannot create %s: %s", tmp.c_str(), std::strerror(errno));
        return false;
    }
    // Holds the name of the first step that failed; the later steps are then skipped, except
    // close(), which has to run in any case to release the descriptor.
    const char* failed = nullptr;
    if (!writeAll(fd, bytes, size))
        failed = "write";
    if (!failed) {
        note(IoEvent::Sync, tmp);
        // The data must be on disk before the rename. Otherwise a power loss could leave the new
        // name pointing at an incomplete file with the old content gone.
        if (::fsync(fd) != 0)
            failed = "flush";
    }
    if (::close(fd) != 0 && !failed)
        failed = "close";
    if (!failed) {
        note(IoEvent::Rename, fullPath);
        if (::rename(tmp.c_str(), fullPath.c_str()) != 0)
            failed = "rename";
    }
    if (failed) {
        log("FileUtils::writeToFile: %s failed for %s: %s", failed, fullPath.c_str(), std::strerror(errno));
        ::unlink(tmp.c_str());
        return false;
    }
    // The new file is already in place here, so a folder that cannot be opened does not turn the
    // write into a failure; it only goes without a Sync event.
    if (syncDirectoryOf(fullPath))
        note(IoEvent::Sync, fullPath);
    forgetLookupsOf(fullPath);
    return true;
}

// ---------------------------------------------------------------- plists

Value FileUtils::parsePlist(const std::string& xml, const std::string& nameForLog) {
    tinyxml2::XMLDocument doc;
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        log("FileUtils: %s: broken plist: %s", nameForLog.c_str(), doc.ErrorStr());
        return Value();
    }
    // The <plist> wrapper is optional: a bare <dict> or <array> as root is read the same way.
    // Inside a wrapper only the first element counts.
    const tinyxml2::XMLElement* root = doc.RootElement();
    if (root && std::strcmp(root->Name(), "plist") == 0)
        root = root->FirstChildElement();
    if (!root) {
        log("FileUtils: %s: empty plist", nameForLog.c_str());
        return Value();
    }
    PlistReader reader{nameForLog};
    Value out;
    if (!reader.element(root, out))
        return Value();
    return out;
}

// A null Value means that readPlist() has already logged the cause, so only a plist with another
// kind of root is reported here.
ValueMap FileUtils::getValueMapFromFile(const std::string& plist) const {
    Value v = readPlist(plist);
    if (v.getType() == Value::Type::MAP)
        return std::move(v.asValueMap());
    if (!v.isNull())
        log("FileUtils::getValueMapFromFile: %s does not hold a dict", plist.c_str());
    return ValueMap();
}

ValueVector FileUtils::getValueVectorFromFile(const std::string& plist) const {
    Value v = readPlist(plist);
    if (v.getType() == Value::Type::VECTOR)
        return std::move(v.asValueVector());
    if (!v.isNull())
        log("FileUtils::getValueVectorFromFile: %s does not hold an array", plist.c_str());
    return ValueVector();
}

Value FileUtils::readPlist(const std::string& plist) const {
    const std::string path = fullPathForFilename(plist);
    if (path.empty()) {
        // The name may have been refused for its very bytes, so it is made printable first.
        log("FileUtils: plist not found: %s", printable(plist).c_str());
        return Value();
    }
    std::vector<uint8_t> bytes;
    if (!readFile(path, bytes))
        return Value();
    return parsePlist(std::string(bytes.begin(), bytes.end()), plist);
}

}  // namespace engine
