#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine::testing {
class FakeHttpClient;
}

namespace gffuzz {

// The asset folder the build made from assets/.
const char* builtAssets();

// This process's scratch folder, removed at exit; ends in "/". Its "assets/" and "writable/" folders
// exist.
const std::string& scratch();
std::string scratchAssets();
std::string scratchWritable();

// The engine and the game back to their first state (engine::testing::resetEngine with the game's
// reset; the design tables of the built asset folder stay read), a virtual clock at its default date, Random
// and the random device seeded with 1, the writable folder set to scratchWritable(), a 640 × 960 view and the
// log silenced (GF_FUZZ_LOG=1 keeps it).
void freshEngine();
// Steps the director n frames of 1/60 s.
void stepFrames(int n);
// The fake HTTP client freshEngine() installs: nothing reaches the network.
engine::testing::FakeHttpClient& fakeHttp();

// The text encrypted as the game encrypts its save files.
std::string encryptedSave(std::string_view text);

// Creates the folders on the way. False when the file cannot be written.
bool writeFile(const std::string& fullPath, std::string_view bytes);
// Every file and folder under the path goes; the folder stays.
void emptyFolder(const std::string& fullPath);

std::string_view asText(const uint8_t* data, size_t size);

}  // namespace gffuzz
