#pragma once
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/Data.h"
#include "engine/base/Value.h"

namespace engine {

// Files of the asset root and the writable folder. Relative names resolve through the search paths
// (kept exactly as given, duplicates included), then under the asset root itself.
class FileUtils {
public:
    static FileUtils* getInstance();

    void setDefaultResourceRootPath(const std::string& path);
    const std::string& getDefaultResourceRootPath() const { return resourceRoot_; }
    // Always ends in "/"; "" until set.
    std::string getWritablePath() const;
    void setWritablePath(const std::string& path);

    void setSearchPaths(const std::vector<std::string>& paths);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }
    void addSearchPath(const std::string& path, bool front = false);

    // "" when nothing is found. A relative name with a ".." component is refused and logged; an
    // absolute name is used as it stands. A relative name is searched once: what was found is kept
    // until purgeCachedEntries(), what was not until the search paths or the roots change; either is
    // forgotten when a write or rename through this class creates a file the name could resolve to.
    // An absolute name that is missing is looked at again after purgeCachedEntries() or once this
    // class writes or renames that file.
    std::string fullPathForFilename(const std::string& name) const;
    void purgeCachedEntries();
    void setCacheEnabled(bool enabled);

    bool isFileExist(const std::string& name) const;
    bool isDirectoryExist(const std::string& fullPath) const;
    bool isAbsolutePath(const std::string& path) const;

    // These act on full paths; each returns false on failure and logs why.
    bool createDirectory(const std::string& fullPath);
    bool removeFile(const std::string& fullPath);
    bool removeDirectory(const std::string& fullPath);
    bool renameFile(const std::string& dir, const std::string& from, const std::string& to);

    // Missing files give an empty result.
    Data getDataFromFile(const std::string& name) const;
    std::string getStringFromFile(const std::string& name) const;

    // Checked and atomic: "fullPath.tmp" is written, checked, flushed and renamed over the target.
    // Missing folders are not created.
    bool writeDataToFile(const Data& data, const std::string& fullPath);
    bool writeStringToFile(const std::string& text, const std::string& fullPath);
    // The same, but a file that already holds exactly these bytes is left alone (no write, no sync).
    // A file that is missing, of another size, unreadable or different is written as above.
    bool writeDataToFileIfChanged(const Data& data, const std::string& fullPath);

    // The XML property-list subset (dict, array, key, string, integer, real, true, false). A missing
    // or broken file gives an empty container and a log line.
    ValueMap getValueMapFromFile(const std::string& plist) const;
    ValueVector getValueVectorFromFile(const std::string& plist) const;
    // The same reader on text already in memory.
    static Value parsePlist(const std::string& xml, const std::string& nameForLog);

    // What reaches the disk, for benchmarks and tools: each read of a whole file, each sync (of a
    // file or of its folder), each rename, each search that found nothing (with the name asked), and
    // each read of a file to see whether a write would change it.
    enum class IoEvent { Read, Sync, Rename, FailedLookup, Compare };
    using IoObserver = std::function<void(IoEvent, const std::string& path)>;
    void setIoObserver(IoObserver observer) { ioObserver_ = std::move(observer); }

    // Back to the first state (tests).
    void reset();

private:
    FileUtils();
    std::string resolve(const std::string& name) const;
    // Drops cached names that resolved to this file (or to anything under this directory).
    void forgetCachedPathsUnder(const std::string& fullPath, bool asDirectory);
    // Drops what was remembered of names that could resolve to this new file.
    void forgetLookupsOf(const std::string& fullPath);
    void clearCaches();
    void note(IoEvent event, const std::string& path) const {
        if (ioObserver_)
            ioObserver_(event, path);
    }
    bool readFile(const std::string& fullPath, std::vector<uint8_t>& out) const;
    // A file of another size is not read.
    bool holdsBytes(const std::string& fullPath, const Data& data) const;
    bool writeBytes(const uint8_t* bytes, size_t size, const std::string& fullPath);
    Value readPlist(const std::string& plist) const;

    std::string resourceRoot_;
    std::string writablePath_;
    std::vector<std::string> searchPaths_;
    mutable std::unordered_map<std::string, std::string> cache_;
    mutable std::unordered_set<std::string> missing_;
    mutable std::unordered_set<std::string> missingFullPaths_;
    bool cacheEnabled_ = true;
    IoObserver ioObserver_;
};

}  // namespace engine
