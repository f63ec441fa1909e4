/*
 * Makes a uniquely named folder and deletes it on destruction.
 */
#include "engine/testing/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace engine::testing {

TempDir::TempDir(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp() writes the chosen name over the X characters, so it needs a writable,
    // null-terminated buffer.
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    const char* made = mkdtemp(buf.data());
    path_ = made ? std::string(made) : pattern;
    if (path_.back() != '/') path_ += '/';
}

TempDir::~TempDir() {
    // With an error code, remove_all() reports failures without throwing from the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

}  // namespace engine::testing
