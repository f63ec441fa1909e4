/*
 * Gives every harness the same starting point and the small file helpers it needs. freshEngine()
 * resets the engine and then installs a virtual clock, fixed seeds, the writable folder and a fake
 * HTTP client, so that an input repeats its behaviour. The scratch folder, the stepper and the
 * one-time setup last for the whole process, while the fake client is replaced on each reset. Call
 * freshEngine() before stepFrames() or fakeHttp().
 */
#include "harness/FuzzWorld.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/network/HttpClient.h"
#include "engine/platform/FileUtils.h"
#include "game/GameReset.h"
#include "testing/FakeHttpClient.h"
#include "testing/RandomDevices.h"
#include "testing/ResetEngine.h"
#include "testing/Stepper.h"
#include "testing/TempDir.h"
#include "utils/GFCrypto.h"

namespace fs = std::filesystem;

namespace gffuzz {

const char* builtAssets() {
    // The two literals join at compile time, so the macro has to expand to a string literal.
    return GF_BUILT_ASSETS_DIR "/";
}

const std::string& scratch() {
    // Lives for the process; its destructor removes the folder at exit.
    static engine::testing::TempDir dir("gf-fuzz");
    // A static initialiser runs once, so the subfolders are made on the first call only.
    static const bool made = [] {
        std::error_code ec;
        fs::create_directories(dir.path() + "assets", ec);
        fs::create_directories(dir.path() + "writable", ec);
        return true;
    }();
    (void)made;
    return dir.path();
}

std::string scratchAssets() {
    return scratch() + "assets/";
}

std::string scratchWritable() {
    return scratch() + "writable/";
}

namespace {

engine::testing::Stepper& stepper() {
    static engine::testing::Stepper s;
    return s;
}

engine::testing::FakeHttpClient* gFake = nullptr;

}  // namespace

void freshEngine() {
    static const bool quiet = [] {
        const char* keep = std::getenv("GF_FUZZ_LOG");
        // Only the exact value "1" keeps the log; unset, empty or "0" silences it.
        if (keep == nullptr || std::string(keep) != "1")
            engine::setLogSink([](std::string_view) {});
        // Has to be in place before the first resetEngine() below, which runs the game's reset
        // too.
        gftest::installGameReset(true);
        return true;
    }();
    (void)quiet;
    engine::testing::resetEngine();
    engine::Clock::install(std::make_unique<engine::VirtualClock>());
    engine::Random::seed(1);
    engine::RandomDevice::install(std::make_unique<engine::testing::SeededRandomDevice>(1));
    engine::FileUtils::getInstance()->setWritablePath(scratchWritable());
    auto fake = std::make_unique<engine::testing::FakeHttpClient>();
    // The raw pointer is taken before the move gives the client away. It does not own the client,
    // and each freshEngine() points it at a new one, so don't keep a fakeHttp() reference across
    // resets.
    gFake = fake.get();
    engine::HttpClient::install(std::move(fake));
    stepper().prepare();
}

engine::testing::FakeHttpClient& fakeHttp() {
    return *gFake;
}

std::string encryptedSave(std::string_view text) {
    // encrypt() reports the output length through n; a null buffer becomes an empty string.
    int n = 0;
    const engine::Data data(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    const GFCrypto::Buffer out = GFCrypto::encrypt(data, n);
    return out ? std::string(reinterpret_cast<const char*>(out.get()), static_cast<size_t>(n))
               : std::string();
}

void stepFrames(int n) {
    stepper().runFrames(n);
}

bool writeFile(const std::string& fullPath, std::string_view bytes) {
    std::error_code ec;
    // An error here is not checked, since the open below then fails and the result is false.
    fs::create_directories(fs::path(fullPath).parent_path(), ec);
    std::ofstream out(fullPath, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

void emptyFolder(const std::string& fullPath) {
    std::error_code ec;
    // With the error code overload a missing folder yields an empty range, so nothing happens.
    for (const auto& entry : fs::directory_iterator(fullPath, ec))
        fs::remove_all(entry.path(), ec);
}

std::string_view asText(const uint8_t* data, size_t size) {
    // The view copies nothing and is valid only as long as the input buffer.
    return std::string_view(reinterpret_cast<const char*>(data), size);
}

}  // namespace gffuzz
