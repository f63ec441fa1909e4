/*
 * Tests FileUtils against real files in two temporary folders, one used as the resource root and
 * one as the writable path. It covers name lookup through search paths, the cache of found and
 * missing names, atomic writes, folder operations and plist parsing. FileUtils is one shared
 * instance, so the fixture resets it around each test. Files are placed either with put, which
 * goes past FileUtils and its cache, or with the write methods of FileUtils, which keep the cache
 * current; the caching test depends on that difference.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "testing/LogCapture.h"
#include "testing/TempDir.h"

using engine::FileUtils;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;

namespace {

// Writes a file without FileUtils knowing, creating missing parent folders. Binary mode keeps the
// bytes as given, and the stream is a temporary, so the file is closed when the statement ends.
void put(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Reads the bytes straight from disk, so a check does not depend on the code under test. A file
// that cannot be opened gives an empty string.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class PlatformFileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The shared instance may carry settings from another test, so the reset has to come
        // before the two paths are set.
        files->reset();
        files->setDefaultResourceRootPath(root.path());
        files->setWritablePath(writable.path());
    }
    void TearDown() override { files->reset(); }

    FileUtils* files = FileUtils::getInstance();
    // gtest builds a new fixture object for each test, so each gets its own pair of folders. Their
    // path() ends in a slash, which lets the tests append names directly.
    engine::testing::TempDir root{"gf-root"};
    engine::testing::TempDir writable{"gf-writable"};
};

}  // namespace

TEST_F(PlatformFileUtilsTest, RootsAlwaysEndInASlash) {
    // Cuts off the final slash; the getter has to return the path with it restored.
    files->setWritablePath(writable.path().substr(0, writable.path().size() - 1));
    EXPECT_EQ(files->getWritablePath(), writable.path());
    files->setDefaultResourceRootPath(root.path().substr(0, root.path().size() - 1));
    EXPECT_EQ(files->getDefaultResourceRootPath(), root.path());
}

TEST_F(PlatformFileUtilsTest, ResolvesThroughSearchPathsInOrderThenTheRoot) {
    put(root.file("Particles/both.plist"), "p");
    put(root.file("hd/both.plist"), "h");
    put(root.file("hd/gems.plist"), "h");
    put(root.file("gems.plist"), "root");  // the root comes after every search path
    put(root.file("databases/player.json"), "default");
    put(root.file("databases/Levels/zoneLock.json"), "default");
    put(writable.file("player.json"), "saved");
    put(root.file("databases/master.json"), "m");
    put(root.file("Shaders/Blur.fsh"), "s");
    // Entries relative to the root are mixed with an absolute one, the writable path. They are
    // tried from left to right and the root comes last: gems.plist is not in Particles, so the
    // copy in hd wins over the one in the root.
    files->setSearchPaths({"Particles", "hd", writable.path(), "databases", "Particles"});
    EXPECT_EQ(files->getSearchPaths().size(), 5u);  // duplicates kept as given

    struct Case {
        std::string name;
        std::string expected;
    };
    const Case cases[] = {
        {"both.plist", root.file("Particles/both.plist")},
        {"gems.plist", root.file("hd/gems.plist")},
        {"player.json", writable.file("player.json")},  // the absolute entry comes before databases
        {"Levels/zoneLock.json", root.file("databases/Levels/zoneLock.json")},
        {"master.json", root.file("databases/master.json")},
        {"Shaders/Blur.fsh", root.file("Shaders/Blur.fsh")},
        {"missing.png", ""},
        {"", ""},
        {root.file("Shaders/Blur.fsh"), root.file("Shaders/Blur.fsh")},
        {root.file("Shaders/none.fsh"), ""},
        {root.file("hd"), ""},  // a directory is not a file
    };
    // An empty expected path means not found, and isFileExist has to agree with the lookup on
    // that.
    for (const auto& c : cases) {
        EXPECT_EQ(files->fullPathForFilename(c.name), c.expected) << c.name;
        EXPECT_EQ(files->isFileExist(c.name), !c.expected.empty()) << c.name;
    }

    // Passing true puts the entry at the front. Blur.fsh can then be found without its folder
    // name.
    files->addSearchPath("Shaders", true);
    EXPECT_EQ(files->getSearchPaths().front(), "Shaders");
    EXPECT_EQ(files->fullPathForFilename("Blur.fsh"), root.file("Shaders/Blur.fsh"));
}

TEST_F(PlatformFileUtilsTest, RefusesRelativeNamesThatClimbOutAndNamesThatAreNotUtf8) {
    put(root.file("secret.txt"), "x");
    put(root.file("a/b.txt"), "x");
    put(root.file("a/..b"), "x");
    put(root.file("FontsTT/Roboto.ttf"), "x");
    put(root.file("databases/master.json"), "x");
    // With a as a search path, ../secret.txt would lead to a file that exists, so an empty result
    // shows a refusal and not a mere miss.
    files->setSearchPaths({"a"});
    engine::testing::LogCapture log;

    for (const char* name : {"../secret.txt", "a/../secret.txt", "..", "b.txt/.."}) {
        // Cleared for each name, so the message must come from the lookup of this very name.
        log.clear();
        EXPECT_EQ(files->fullPathForFilename(name), "") << name;
        EXPECT_TRUE(log.contains("..")) << name;
    }
    // Dots inside a component are not a parent reference.
    EXPECT_EQ(files->fullPathForFilename("..b"), root.file("a/..b"));
    // An absolute name stands as it is: the game reaches FontsTT/ beside databases/ this way.
    EXPECT_EQ(files->fullPathForFilename(root.file("databases/../FontsTT/Roboto.ttf")),
              root.file("databases/../FontsTT/Roboto.ttf"));

    log.clear();
    // The bytes 0xFF and 0xFE do not occur in UTF-8. Lookups and reads then give their empty
    // result, and a write returns false.
    const std::string bad = "b\xff\xfe.txt";
    EXPECT_EQ(files->fullPathForFilename(bad), "");
    EXPECT_TRUE(files->getDataFromFile(bad).isNull());
    EXPECT_TRUE(files->getValueMapFromFile(bad).empty());
    EXPECT_FALSE(files->writeStringToFile("x", writable.path() + bad));
    // The explicit length of 3 keeps the zero byte inside the name; without it the string would
    // end after the a.
    EXPECT_FALSE(files->writeStringToFile("x", writable.path() + std::string("a\0b", 3)));
    EXPECT_GE(log.count("UTF-8"), 3u);
}

TEST_F(PlatformFileUtilsTest, RemembersFoundAndMissingNamesUntilTheSearchChanges) {
    int searchesInVain = 0;
    // Counts searches that found nothing. An answer from the cache raises no such event, so the
    // count shows whether the disk was searched again.
    files->setIoObserver([&](FileUtils::IoEvent event, const std::string&) {
        searchesInVain += event == FileUtils::IoEvent::FailedLookup ? 1 : 0;
    });
    put(root.file("databases/player.json"), "default");
    files->setSearchPaths({writable.path(), "databases"});
    EXPECT_EQ(files->fullPathForFilename("player.json"), root.file("databases/player.json"));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(files->fullPathForFilename("late.json"), "");
    EXPECT_EQ(searchesInVain, 1) << "a missing name costs one search";

    // Both files arrive through put, so the cache does not notice them. player.json keeps
    // resolving to databases although the writable path comes earlier in the list.
    put(writable.file("player.json"), "saved");
    put(root.file("databases/late.json"), "x");  // not through the file layer
    EXPECT_EQ(files->fullPathForFilename("player.json"), root.file("databases/player.json"));  // cached
    EXPECT_EQ(files->fullPathForFilename("late.json"), "");
    // For these bare names a purge forgets what was found but not what was missing, so player.json
    // moves to the writable copy while late.json still gives an empty path.
    files->purgeCachedEntries();
    EXPECT_EQ(files->fullPathForFilename("player.json"), writable.file("player.json"));
    EXPECT_EQ(files->fullPathForFilename("late.json"), "") << "a purge keeps what was missing";

    // A file the layer writes or renames into place is found at once, also where the name resolved
    // to a later search path before.
    ASSERT_TRUE(files->writeStringToFile("copied", writable.file("late.json")));
    EXPECT_EQ(files->fullPathForFilename("late.json"), writable.file("late.json"));
    put(root.file("databases/shadowed.json"), "default");
    EXPECT_EQ(files->fullPathForFilename("shadowed.json"), root.file("databases/shadowed.json"));
    ASSERT_TRUE(files->writeStringToFile("copied", writable.file("shadowed.json")));
    EXPECT_EQ(files->fullPathForFilename("shadowed.json"), writable.file("shadowed.json"));
    // Looking up both names first stores them as missing, so the write and the rename below have
    // to clear those entries.
    EXPECT_EQ(files->fullPathForFilename("new.json"), "");
    EXPECT_EQ(files->fullPathForFilename("moved.json"), "");
    ASSERT_TRUE(files->writeStringToFile("n", writable.file("new.json")));
    EXPECT_EQ(files->fullPathForFilename("new.json"), writable.file("new.json"));
    // A rename changes the answer for two names: moved.json can now be found and new.json no
    // longer can.
    ASSERT_TRUE(files->renameFile(writable.path(), "new.json", "moved.json"));
    EXPECT_EQ(files->fullPathForFilename("moved.json"), writable.file("moved.json"));
    EXPECT_EQ(files->fullPathForFilename("new.json"), "");

    // Removing a file through the file layer forgets what resolved to it.
    ASSERT_TRUE(files->removeFile(writable.file("player.json")));
    EXPECT_EQ(files->fullPathForFilename("player.json"), root.file("databases/player.json"));

    // Changing the search paths starts over: the file that came later is found now.
    put(root.file("hd/player.json"), "odd");
    // hd now comes first and the writable path is no longer listed, so late.json falls back to the
    // copy put into databases earlier.
    files->setSearchPaths({"hd", "databases"});
    EXPECT_EQ(files->fullPathForFilename("player.json"), root.file("hd/player.json"));
    EXPECT_EQ(files->fullPathForFilename("late.json"), root.file("databases/late.json"));
    EXPECT_EQ(files->fullPathForFilename("later.json"), "");
    put(root.file("hd/later.json"), "x");
    // No file is put into sd. Adding it matters because the changed list clears the remembered
    // miss for later.json.
    files->addSearchPath("sd");
    EXPECT_EQ(files->fullPathForFilename("later.json"), root.file("hd/later.json"));
    EXPECT_EQ(files->fullPathForFilename("latest.json"), "");
    put(root.file("hd/latest.json"), "x");
    // Setting the same root again also clears remembered misses, so latest.json is searched for
    // once more.
    files->setDefaultResourceRootPath(root.path());
    EXPECT_EQ(files->fullPathForFilename("latest.json"), root.file("hd/latest.json"));

    // A full name is looked at once too; a write through the layer or a purge (what callers do after
    // changing files behind its back) makes it looked at again.
    searchesInVain = 0;
    const std::string borrowed = writable.file("borrowed.json");
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(files->isFileExist(borrowed));
    EXPECT_EQ(searchesInVain, 1);
    ASSERT_TRUE(files->writeStringToFile("b", borrowed));
    EXPECT_TRUE(files->isFileExist(borrowed));
    ASSERT_TRUE(files->removeFile(borrowed));
    EXPECT_FALSE(files->isFileExist(borrowed));
    put(borrowed, "b");
    // Unlike the bare name late.json above, a full path remembered as missing is looked at again
    // after a purge.
    files->purgeCachedEntries();
    EXPECT_TRUE(files->isFileExist(borrowed));

    // With the cache off, a lookup follows the disk: the removed file and the newly put one take
    // effect without a purge or a change of paths.
    files->setCacheEnabled(false);
    std::filesystem::remove(root.file("hd/player.json"));
    EXPECT_EQ(files->fullPathForFilename("player.json"), root.file("databases/player.json"));
    EXPECT_EQ(files->fullPathForFilename("gone.json"), "");
    put(root.file("hd/gone.json"), "x");
    EXPECT_EQ(files->fullPathForFilename("gone.json"), root.file("hd/gone.json"));
}

TEST_F(PlatformFileUtilsTest, WritesAreAtomicAndLeaveTheOldFileOnFailure) {
    const std::string target = writable.file("save.json");
    ASSERT_TRUE(files->writeStringToFile("old", target));
    EXPECT_EQ(slurp(target), "old");
    EXPECT_FALSE(std::filesystem::exists(target + ".tmp"));

    // The zero bytes and the 255 would show up any treatment of the data as text, such as stopping
    // at the first zero.
    const std::vector<uint8_t> bytes = {0, 1, 2, 255, 0};
    ASSERT_TRUE(files->writeDataToFile(engine::Data(bytes), writable.file("bin")));
    EXPECT_EQ(files->getDataFromFile(writable.file("bin")).bytes(), bytes);
    // Writing nothing still creates the file, so existence cannot be judged by whether the content
    // is empty.
    ASSERT_TRUE(files->writeStringToFile("", writable.file("empty")));
    EXPECT_TRUE(files->isFileExist(writable.file("empty")));
    EXPECT_EQ(files->getStringFromFile(writable.file("empty")), "");

    engine::testing::LogCapture log;
    // The temporary file cannot be created: the target is untouched.
    std::filesystem::create_directory(target + ".tmp");
    // New content goes to save.json.tmp and is renamed over the target afterwards, so a directory
    // of that name stops the write at its first step.
    EXPECT_FALSE(files->writeStringToFile("new", target));
    EXPECT_EQ(slurp(target), "old");
    std::filesystem::remove(target + ".tmp");

    // The rename fails (a directory is in the way): nothing is left behind.
    std::filesystem::create_directories(writable.file("dir/inner"));
    EXPECT_FALSE(files->writeStringToFile("new", writable.file("dir")));
    // Here the temporary file could be written, so it has to be deleted again after the failed
    // rename.
    EXPECT_FALSE(std::filesystem::exists(writable.file("dir.tmp")));
    EXPECT_TRUE(std::filesystem::is_directory(writable.file("dir/inner")));

    // Missing folders are not created.
    EXPECT_FALSE(files->writeStringToFile("new", writable.file("nowhere/save.json")));
    EXPECT_FALSE(std::filesystem::exists(writable.file("nowhere")));
    // One mention for each failed write: the blocked temporary file, the blocked rename and the
    // missing folder.
    EXPECT_EQ(log.count("FileUtils::writeToFile"), 3u);
}

TEST_F(PlatformFileUtilsTest, DirectoryOperationsReportFailures) {
    const std::string deep = writable.file("a/b/c");
    EXPECT_TRUE(files->createDirectory(deep));
    EXPECT_TRUE(files->createDirectory(deep));  // already there
    EXPECT_TRUE(files->isDirectoryExist(deep));
    ASSERT_TRUE(files->writeStringToFile("x", deep + "/f.txt"));
    EXPECT_TRUE(files->renameFile(deep, "f.txt", "g.txt"));
    EXPECT_TRUE(files->isFileExist(deep + "/g.txt"));
    EXPECT_FALSE(files->isFileExist(deep + "/f.txt"));

    engine::testing::LogCapture log;
    EXPECT_FALSE(files->createDirectory(deep + "/g.txt"));  // a file is in the way
    EXPECT_FALSE(files->renameFile(deep, "f.txt", "h.txt"));
    EXPECT_FALSE(files->removeFile(deep + "/f.txt"));
    EXPECT_FALSE(files->removeDirectory(deep + "/g.txt"));
    // Four failed calls and four lines: the expected failures are reported without extra messages.
    EXPECT_EQ(log.lines().size(), 4u);

    // The folder still holds b/c/g.txt, so the removal has to be recursive.
    EXPECT_TRUE(files->removeDirectory(writable.file("a")));
    EXPECT_FALSE(files->isDirectoryExist(writable.file("a")));
    // Removing a folder that is already gone counts as a failure, whereas createDirectory accepts
    // one that already exists.
    EXPECT_FALSE(files->removeDirectory(writable.file("a")));
}

TEST_F(PlatformFileUtilsTest, ReadsEveryPlistElementKind) {
    put(root.file("kinds.plist"), R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>name</key><string>gems.png</string>
  <key>empty</key><string/>
  <key>count</key><integer>-60</integer>
  <key>big</key><integer>4294967296</integer>
  <key>delay</key><real>0.25</real>
  <key>on</key><true/>
  <key>off</key><false/>
  <key>when</key><date>2026-01-01T00:00:00Z</date>
  <key>badInt</key><integer>12abc</integer>
  <key>frames</key>
  <array>
    <dict><key>x</key><integer>1</integer></dict>
    <array/>
    <data>AAAA</data>
    <string>last</string>
  </array>
  <key>nested</key><dict/>
</dict>
</plist>)");
    engine::testing::LogCapture log;
    const ValueMap m = files->getValueMapFromFile("kinds.plist");

    // Of the 11 keys in the file, when and badInt are left out together with their values, which
    // leaves 9.
    EXPECT_EQ(m.size(), 9u);
    EXPECT_EQ(engine::lookup(m, "name"), Value("gems.png"));
    EXPECT_EQ(engine::lookup(m, "empty"), Value(""));
    EXPECT_EQ(engine::lookup(m, "count"), Value(-60));
    // 4294967296 is 2 to the power of 32, too large for a 32-bit int, so this integer element
    // comes back as a double.
    EXPECT_EQ(engine::lookup(m, "big"), Value(4294967296.0));
    EXPECT_EQ(engine::lookup(m, "delay"), Value(0.25));
    EXPECT_EQ(engine::lookup(m, "on"), Value(true));
    EXPECT_EQ(engine::lookup(m, "off"), Value(false));
    EXPECT_EQ(engine::lookup(m, "nested"), Value(ValueMap{}));
    const ValueVector frames = engine::lookup(m, "frames").asValueVector();
    // The skipped data element leaves no gap: four children become three entries, and the last
    // string moves to index 2.
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0], Value(ValueMap{{"x", Value(1)}}));
    EXPECT_EQ(frames[1], Value(ValueVector{}));
    EXPECT_EQ(frames[2], Value("last"));
    EXPECT_TRUE(engine::lookup(m, "when").isNull());
    EXPECT_TRUE(log.contains("<date>"));
    EXPECT_TRUE(log.contains("<data>"));
    EXPECT_TRUE(log.contains("bad integer"));
}

TEST_F(PlatformFileUtilsTest, PlistArraysAndBrokenOrMissingFilesGiveEmptyContainers) {
    put(root.file("databases/sparkle.plist"),
        "<plist version=\"1.0\"><array><dict><key>x</key><integer>-60</integer><key>delay1</key>"
        "<real>0.2</real></dict></array></plist>");
    // This file closes the dict while its string is still open, so it is not well-formed XML. The
    // next one is well-formed but has a key without a value.
    put(root.file("broken.plist"), "<plist><dict><key>a</key><string>x</dict></plist>");
    put(root.file("nokey.plist"), "<plist><dict><key>a</key></dict></plist>");
    files->setSearchPaths({"databases"});

    const ValueVector sparkles = files->getValueVectorFromFile("sparkle.plist");
    ASSERT_EQ(sparkles.size(), 1u);
    EXPECT_EQ(engine::lookup(sparkles[0].asValueMap(), "x").asInt(), -60);
    EXPECT_FLOAT_EQ(engine::lookup(sparkles[0].asValueMap(), "delay1").asFloat(), 0.2f);

    engine::testing::LogCapture log;
    EXPECT_TRUE(files->getValueMapFromFile("sparkle.plist").empty());  // an array, not a dict
    EXPECT_TRUE(files->getValueMapFromFile("broken.plist").empty());
    EXPECT_TRUE(files->getValueVectorFromFile("broken.plist").empty());
    EXPECT_TRUE(files->getValueMapFromFile("missing.plist").empty());
    EXPECT_TRUE(files->getValueMapFromFile("nokey.plist").empty());
    EXPECT_TRUE(FileUtils::parsePlist("", "inline").isNull());
    std::string deep;
    // Thousands of nested arrays, none of them closed: the parser has to return a null value and
    // not run out of stack.
    for (int i = 0; i < 5000; ++i)
        deep += "<array>";
    EXPECT_TRUE(FileUtils::parsePlist(deep, "inline").isNull());
    // Seven reads were made since the log was opened, counting broken.plist twice because it is
    // asked for as a map and as an array.
    EXPECT_EQ(log.lines().size(), 7u) << log.text();
}
