/*
 * Tests how JSON files are read, saved and recovered, with defaults copied from the asset folder,
 * unreadable saves kept aside and some names refused. SetUp encrypts the plain fixture files into
 * a temporary asset folder and puts an empty writable folder ahead of databases in the search
 * paths, so a saved copy wins over its default. The raw helpers go around GFFileUtils and let a
 * test plant or inspect exact bytes on disk. FileUtils and the clock are process-wide, so TearDown
 * has to undo both.
 */
#include <gtest/gtest.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "BuildSettings.h"
#include "engine/base/Clock.h"
#include "engine/platform/FileUtils.h"
#include "testing/LogCapture.h"
#include "testing/TempDir.h"
#include "utils/GFCrypto.h"
#include "utils/GFFileUtils.h"
#include "utils/GFJson.h"

namespace fs = std::filesystem;

namespace {

// A missing file reads as an empty string. Binary mode keeps cipher bytes unchanged.
std::string readRaw(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeRaw(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Gives the same bytes for the same text, which the test on skipped writes relies on when it
// compares files with this result.
std::string encrypted(const std::string& text) {
    int n = 0;
    auto out = GFCrypto::encrypt(engine::Data(reinterpret_cast<const uint8_t*>(text.data()), text.size()), n);
    return std::string(reinterpret_cast<const char*>(out.get()), static_cast<size_t>(n));
}

// Writes without whitespace and in member order, so documents can be compared as plain strings.
std::string compact(const rapidjson::Value& v) {
    rapidjson::StringBuffer buf;
    rapidjson::Writer<rapidjson::StringBuffer> w(buf);
    v.Accept(w);
    return std::string(buf.GetString(), buf.GetSize());
}

// A writable folder and an asset folder built from tests/fixtures/utils (plain JSON in, encrypted out),
// with the game's order of the two in the search paths.
class GFFileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path source = fs::path(GF_FIXTURES_DIR) / "utils";
        for (const auto& e : fs::recursive_directory_iterator(source)) {
            if (!e.is_regular_file())
                continue;
            const std::string rel = fs::relative(e.path(), source).string();
            writeRaw(assets_.file(rel), encrypted(readRaw(e.path().string())));
        }
        useAssetRoot(assets_.path());
        // Files set aside carry a time stamp in their name; the expected 20260101-000000 needs a
        // clock that starts at a known time.
        engine::Clock::install(std::make_unique<engine::VirtualClock>());
    }
    void TearDown() override {
        // The singleton would otherwise keep paths to the temporary folders of a finished test.
        engine::FileUtils::getInstance()->reset();
        engine::Clock::install(nullptr);
    }

    void useAssetRoot(const std::string& root) {
        auto* fu = engine::FileUtils::getInstance();
        fu->reset();
        fu->setDefaultResourceRootPath(root);
        fu->setWritablePath(writable_.path());
        fu->setSearchPaths({writable_.path(), "databases"});
    }

    std::vector<std::string> writableFiles() const {
        std::vector<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(writable_.path())) {
            if (e.is_regular_file())
                out.push_back(fs::relative(e.path(), writable_.path()).string());
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    engine::testing::TempDir writable_{"gf-writable"};
    engine::testing::TempDir assets_{"gf-assets"};
    GFFileUtils& files_ = *GFFileUtils::getInstance();
};

}  // namespace

TEST_F(GFFileUtilsTest, RecoveryRulesOfTheReader) {
    // Text after a complete root does not cost the root: RapidJSON's code 2, more content after
    // the root, is logged and the root kept, while code 1, an empty document, leaves nothing. The
    // first string is built with an explicit length because its NUL byte would otherwise end it.
    const struct {
        const char* name;
        bool exists;
        std::string bytes;
        bool encrypt;
        std::string expected;  // compact JSON, or "" for a document without a root
        const char* logged;
    } cases[] = {
        {"stray.json", true, encrypted(std::string("{\"entry\":[1]}\x07\x00 junk\n", 19)), true,
         "{\"entry\":[1]}", nullptr},
        {"word.json", true, "{\"entry\":[2]} word", false, "{\"entry\":[2]}", "Parse Error Code: 2"},
        {"tworoots.json", true, encrypted("{\"entry\":[3]} {\"x\":0}"), true, "{\"entry\":[3]}",
         "Parse Error Code: 2"},
        {"empty.json", true, "", true, "", "Parse Error Code: 1"},
        // Only the root's nesting counts against the depth limit.
        {"deeptail.json", true, "{\"entry\":[4]} " + std::string(400000, '['), false, "{\"entry\":[4]}",
         "Parse Error Code: 2"},
        {"missing.json", false, "", true, "", "JS file: missing.json"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.exists)
            writeRaw(writable_.file(c.name), c.bytes);
        engine::testing::LogCapture log;
        rapidjson::Document doc = files_.loadJsonFromFile(c.name, c.encrypt);
        if (c.expected.empty()) {
            EXPECT_TRUE(doc.HasParseError());
            EXPECT_EQ(GFFileUtils::findEntry(doc), nullptr);
        } else {
            ASSERT_FALSE(doc.HasParseError());
            EXPECT_EQ(compact(doc), c.expected);
        }
        if (c.logged) {
            EXPECT_TRUE(log.contains(c.logged)) << log.text();
        } else {
            EXPECT_FALSE(log.contains("Parse Error")) << log.text();
        }
    }
}

TEST_F(GFFileUtilsTest, ParseErrorExcerptStaysInsideTheText) {
    // The excerpt shows up to ten characters before the error, a > at the error, then what
    // follows. In the second row the x is at offset 22, so the excerpt starts at 12, with the ten
    // 2s; 120 is the code of x. In the third the error is at the end of the text, so there is no
    // character to name.
    const struct {
        std::string text;
        const char* character;
        const char* excerpt;
    } cases[] = {
        {"[1,]", "Parse Error character: 93", "Error Part: [1,>]"},
        {"[1111111111,2222222222x]", "Parse Error character: 120", "Error Part: 2222222222>x]"},
        {"{", "Parse Error character: none", "Error Part: {>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        engine::testing::LogCapture log;
        rapidjson::Document doc = parseJson(c.text);
        ASSERT_TRUE(doc.HasParseError());
        logJsonError("t.json", doc, c.text);
        EXPECT_TRUE(log.contains("JS file: t.json"));
        EXPECT_TRUE(log.contains(c.character)) << log.text();
        EXPECT_EQ(log.lines().back(), c.excerpt);
    }
}

TEST_F(GFFileUtilsTest, SaveFileRoundTripCopiesTheDefaultFirst) {
    // Tables resolve to the asset folder through the search paths.
    EXPECT_EQ(compact(files_.loadJsonFromFile("master.json", true)),
              "{\"entry\":[{\"ID\":900,\"Name\":\"fixture\"}]}");

    // There is no saved copy yet, so this call copies the default to the writable folder and reads
    // it.
    rapidjson::Document doc = files_.loadSaveFile("player.json");
    const rapidjson::Value* entry = GFFileUtils::findEntry(doc);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(compact(*entry), "[{\"Lives\":5,\"Gems\":10}]");
    // The default is copied as stored: still the asset folder's cipher text.
    EXPECT_EQ(readRaw(writable_.file("player.json")), readRaw(assets_.file("databases/player.json")));

    doc["entry"][0]["Lives"].SetInt(4);
    ASSERT_TRUE(files_.writeJsonToFile("player.json", doc, true));
    // The writable copy comes first in the search paths, so the 4 is read back and not the default
    // 5. The temporary document lives to the end of the statement, so the pointer from findEntry
    // stays valid for compact.
    EXPECT_EQ(compact(*GFFileUtils::findEntry(files_.loadSaveFile("player.json"))),
              "[{\"Lives\":4,\"Gems\":10}]");

    // A name with a folder creates the folder under the writable folder.
    EXPECT_NE(GFFileUtils::findEntry(files_.loadSaveFile("Levels/zoneLock.json")), nullptr);
    EXPECT_TRUE(fs::is_regular_file(writable_.file("Levels/zoneLock.json")));
    // master.json is absent: loading a table with loadJsonFromFile makes no copy.
    EXPECT_EQ(writableFiles(), (std::vector<std::string>{"Levels/zoneLock.json", "player.json"}));
}

TEST_F(GFFileUtilsTest, ASaveOfTheBytesAlreadyOnDiskIsNotWritten) {
    rapidjson::Document doc;
    doc.Parse("{\"entry\":[{\"Lives\":3}]}");
    const std::string saved = encrypted(compact(doc));
    // Differs in one digit, so a check of the length alone would wrongly skip the write.
    const std::string sameLength = encrypted("{\"entry\":[{\"Lives\":4}]}");
    ASSERT_EQ(sameLength.size(), saved.size());
    // The write is skipped just when the file holds the very bytes to be saved; a shorter,
    // different or missing file is written.
    const struct {
        const char* onDisk;
        bool exists;
        std::string bytes;
        bool written;
    } cases[] = {
        {"the same bytes", true, saved, false},
        {"other bytes of the same length", true, sameLength, true},
        {"a cut copy", true, saved.substr(0, 16), true},
        {"nothing", false, "", true},
    };
    int syncs = 0;
    int renames = 0;
    // Counts file events through references to locals, so the observer has to be taken off before
    // the test returns.
    engine::FileUtils::getInstance()->setIoObserver(
        [&](engine::FileUtils::IoEvent event, const std::string&) {
            syncs += event == engine::FileUtils::IoEvent::Sync ? 1 : 0;
            renames += event == engine::FileUtils::IoEvent::Rename ? 1 : 0;
        });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.onDisk);
        fs::remove(writable_.file("saved.json"));
        // Looked up in vain first (it has no default): a skipped write must still make the file visible.
        EXPECT_FALSE(files_.loadJsonFromFile("saved.json", true).IsObject());
        if (c.exists)
            writeRaw(writable_.file("saved.json"), c.bytes);
        syncs = renames = 0;
        ASSERT_TRUE(files_.writeJsonToFile("saved.json", doc, true));
        EXPECT_EQ(renames, c.written ? 1 : 0);
        // A real write makes two syncs and one rename, a skipped one neither.
        EXPECT_EQ(syncs, c.written ? 2 : 0);
        EXPECT_EQ(readRaw(writable_.file("saved.json")), saved);
        EXPECT_EQ(compact(files_.loadJsonFromFile("saved.json", true)), compact(doc));
    }

    // Copying a default over an identical copy does not write either.
    ASSERT_TRUE(files_.copyFileFromDirPathToFSPath("player.json"));
    syncs = renames = 0;
    ASSERT_TRUE(files_.copyFileFromDirPathToFSPath("player.json"));
    EXPECT_EQ(syncs + renames, 0);
    engine::FileUtils::getInstance()->setIoObserver(nullptr);
}

TEST_F(GFFileUtilsTest, SaveInterruptedBeforeTheRenameLeavesTheOldFileReadable) {
    rapidjson::Document doc;
    doc.Parse("{\"entry\":[{\"Lives\":3}]}");
    ASSERT_TRUE(files_.writeJsonToFile("player.json", doc, true));
    // Leaves what a save cut off midway would: partial text in the temporary file, with
    // player.json itself untouched.
    writeRaw(writable_.file("player.json.tmp"), "half a sa");

    EXPECT_EQ(compact(files_.loadSaveFile("player.json")), "{\"entry\":[{\"Lives\":3}]}");
    EXPECT_FALSE(fs::exists(writable_.file("player.json.20260101-000000.corrupt")));

    doc["entry"][0]["Lives"].SetInt(2);
    ASSERT_TRUE(files_.writeJsonToFile("player.json", doc, true));
    EXPECT_EQ(compact(files_.loadJsonFromFile("player.json", true)), "{\"entry\":[{\"Lives\":2}]}");
}

TEST_F(GFFileUtilsTest, UnreadableSaveIsKeptAsideAndTheDefaultUsed) {
    // 37 bytes is two blocks of 16 and 5 over, so no valid cipher text. The second row decrypts
    // but lacks a value after Lives. The third has balanced brackets, so its depth of 400000 is
    // the reason it is refused.
    const struct {
        const char* why;
        std::string bytes;
    } cases[] = {
        {"does not decrypt", std::string(37, '\x5a')},
        {"does not parse", encrypted("{\"entry\":[{\"Lives\":}]}")},
        {"nests too deep",
         encrypted("{\"entry\":" + std::string(400000, '[') + std::string(400000, ']') + "}")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Also removes the file set aside by the last row, which would have the same name because
        // the time stamp is the same.
        fs::remove_all(writable_.path());
        fs::create_directories(writable_.path());
        writeRaw(writable_.file("player.json"), c.bytes);

        engine::testing::LogCapture log;
        rapidjson::Document doc = files_.loadSaveFile("player.json");
        ASSERT_NE(GFFileUtils::findEntry(doc), nullptr);
        EXPECT_EQ(compact(doc["entry"]), "[{\"Lives\":5,\"Gems\":10}]");
        // The unreadable bytes are kept unchanged, so nothing is lost when the default takes over.
        EXPECT_EQ(readRaw(writable_.file("player.json.20260101-000000.corrupt")), c.bytes);
        EXPECT_TRUE(log.contains("GFFileUtils::loadSaveFile() Error: player.json")) << log.text();
    }
}

TEST_F(GFFileUtilsTest, DocumentJsonCannotCarryLeavesTheOldSave) {
    rapidjson::Document doc;
    doc.Parse("{\"entry\":[1]}");
    ASSERT_TRUE(files_.writeJsonToFile("player.json", doc, true));
    const std::string before = readRaw(writable_.file("player.json"));
    // JSON has no form for NaN, so the document cannot be written out and the save must fail
    // before the old file is touched.
    doc["entry"].PushBack(GFJson::value2jsonValue(engine::Value(std::nan("")), doc.GetAllocator()),
                          doc.GetAllocator());
    EXPECT_FALSE(files_.writeJsonToFile("player.json", doc, true));
    EXPECT_EQ(readRaw(writable_.file("player.json")), before);
}

TEST_F(GFFileUtilsTest, DecryptionFailureIsWarnedWithTheFileName) {
    // The text has 29 characters, so 32 bytes of cipher. Cut by 3, 29 bytes remain, with one whole
    // block: it decrypts to the 13 characters of JSON and "012". The root is complete and comes
    // back; the failure at the end is logged with the file name.
    const std::string good = encrypted("{\"entry\":[1]}0123456789abcdef");
    writeRaw(writable_.file("cut.json"), good.substr(0, good.size() - 3));
    engine::testing::LogCapture log;
    EXPECT_EQ(compact(files_.loadJsonFromFile("cut.json", true)), "{\"entry\":[1]}");
    EXPECT_TRUE(log.contains("WARN: cut.json")) << log.text();
}

TEST_F(GFFileUtilsTest, NamesOutsideTheirFolderAreRefused) {
    // An absolute name is refused even though it points into the writable folder.
    const std::string outside = writable_.file("abs.json");
    // The relative names climb out with .. directly, after a folder, or with backslashes; the five
    // calls below must refuse them, readers and writers alike.
    for (const std::string& name : {std::string("../escape.json"), std::string("Levels/../../escape.json"),
                                    std::string("a\\..\\escape.json"), outside}) {
        SCOPED_TRACE(name);
        engine::testing::LogCapture log;
        EXPECT_FALSE(files_.writeStringToFile("{}", name));
        EXPECT_FALSE(files_.copyFileFromDirPathToFSPath(name));
        EXPECT_FALSE(createFileDirectory(name));
        EXPECT_FALSE(files_.loadJsonFromFile(name, false).IsObject());
        EXPECT_FALSE(files_.loadSaveFile(name).IsObject());
        EXPECT_TRUE(log.contains("refused file name"));
    }
    EXPECT_FALSE(fs::exists(outside));
    EXPECT_FALSE(fs::exists(fs::path(writable_.path()).parent_path().parent_path() / "escape.json"));
    EXPECT_TRUE(writableFiles().empty());
}

TEST_F(GFFileUtilsTest, AssetFolderIsTheFolderOfMasterJson) {
    // A folder that is itself called master.json must stay in the path.
    const std::string root = assets_.file("master.json/");
    fs::create_directories(root + "databases");
    fs::copy_file(assets_.file("databases/master.json"), root + "databases/master.json");
    useAssetRoot(root);
    EXPECT_EQ(files_.getDirPath(), root + "databases/");
    EXPECT_EQ(files_.getFSPath(), writable_.path());
}

TEST_F(GFFileUtilsTest, WrittenSaveDecryptsWithTheOpensslTool) {
    if (std::system("command -v openssl >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no openssl on PATH";
    rapidjson::Document doc;
    doc.Parse("{\"entry\":[{\"Lives\":5,\"Name\":\"Glim\"}]}");
    ASSERT_TRUE(files_.writeJsonToFile("settings.json", doc, true));

    const std::string out = writable_.file("settings.plain");
    // Passes the key and iv as hex instead of a passphrase, so the saved file has to be plain
    // AES-256-CBC output without a salt header.
    const std::string cmd = std::string("openssl enc -d -aes-256-cbc -K ") + BuildSettings::kCipherKeyHex +
                            " -iv " + BuildSettings::kCipherIvHex + " -in '" +
                            writable_.file("settings.json") + "' -out '" + out + "' 2>/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_EQ(readRaw(out), "{\"entry\":[{\"Lives\":5,\"Name\":\"Glim\"}]}");
}

// The one-record read behind every one-record save file: anything but an array whose first element is
// an object has no record, and what it writes reads back.
TEST(GFFileUtilsRecordTest, FirstRecordTakesOnlyAnObjectFirstInTheEntryArray) {
    // The first row returns the first of two objects. In the fourth the 3 comes first, and the
    // object after it is not searched for; an object under entry or an array as root does not
    // count either.
    const struct {
        const char* json;
        const char* record;  // null: no record
    } cases[] = {
        {R"({"entry":[{"a":1},{"a":2}]})", R"({"a":1})"},
        {R"({"entry":[{}]})", "{}"},
        {R"({"entry":[]})", nullptr},
        {R"({"entry":[3,{"a":1}]})", nullptr},
        {R"({"entry":{"a":1}})", nullptr},
        {R"({"other":[{"a":1}]})", nullptr},
        {R"([{"a":1}])", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        rapidjson::Document doc;
        doc.Parse(c.json);
        const rapidjson::Value* record = GFFileUtils::firstRecord(doc);
        if (c.record == nullptr)
            EXPECT_EQ(record, nullptr);
        else
            EXPECT_EQ(record != nullptr ? compact(*record) : "(none)", c.record);
    }

    // entry starts as an object, so this also shows that setSingleRecord replaces it with an array
    // of one record.
    rapidjson::Document doc(rapidjson::kObjectType);
    doc.AddMember("entry", rapidjson::Value(rapidjson::kObjectType), doc.GetAllocator());
    rapidjson::Value record(rapidjson::kObjectType);
    record.AddMember("Lives", 3, doc.GetAllocator());
    GFFileUtils::setSingleRecord(doc, record);
    EXPECT_EQ(compact(doc), R"({"entry":[{"Lives":3}]})");
    EXPECT_TRUE(GFFileUtils::emptyRecord().IsObject() && GFFileUtils::emptyRecord().ObjectEmpty());
}
