// Builds the shipped asset folder from assets/: the JSON files under databases/ (design tables,
// default save files, texts, tutorial data) are checked, compacted and encrypted with the build's
// cipher; every other file is copied as it is. Each hd/csb/<Name>.csb without a hand-written
// sd/csb/<Name>.csb also gets a derived one at half the pixel size.
//
//   gf_assets SOURCE_DIR OUTPUT_DIR
#include <openssl/evp.h>
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "BuildSettings.h"
#include "AssetRules.h"

namespace fs = std::filesystem;

namespace {

// The result has exactly `size` bytes. Missing digits leave zeros at the end and surplus ones are
// ignored: "0aff" with size 4 gives 0a ff 00 00.
std::vector<unsigned char> fromHex(const char* hex, size_t size) {
    std::vector<unsigned char> out(size, 0);
    std::string h(hex);
    for (size_t i = 0; i + 1 < h.size() && i / 2 < size; i += 2) {
        out[i / 2] = static_cast<unsigned char>(std::stoi(h.substr(i, 2), nullptr, 16));
    }
    return out;
}

bool readFile(const fs::path& p, std::string& out) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool writeFile(const fs::path& p, const std::string& bytes) {
    // Opening a stream does not create folders, so the parent has to exist first.
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing before the test lets a write error that was still buffered show up in the result.
    return static_cast<bool>(out.flush());
}

bool encrypt(const std::string& plain, std::string& out) {
    const auto key = fromHex(BuildSettings::kCipherKeyHex, 32);
    const auto iv = fromHex(BuildSettings::kCipherIvHex, 16);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    if (!ctx) return false;
    // The cipher's default padding adds 1 to 16 bytes to fill the last block: 20 bytes become 32,
    // and 32 become 48. The extra 16 bytes cover the largest case.
    std::vector<unsigned char> buf(plain.size() + 16);
    int n1 = 0, n2 = 0;
    // The chain stops at the first step that fails. The final step writes the padded last block
    // right behind the n1 bytes already produced, and the context is freed on either outcome.
    bool ok = EVP_EncryptInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key.data(), iv.data()) == 1 &&
              EVP_EncryptUpdate(ctx, buf.data(), &n1, reinterpret_cast<const unsigned char*>(plain.data()),
                                static_cast<int>(plain.size())) == 1 &&
              EVP_EncryptFinal_ex(ctx, buf.data() + n1, &n2) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (ok) out.assign(reinterpret_cast<const char*>(buf.data()), static_cast<size_t>(n1 + n2));
    return ok;
}

// Parsing, checking and encrypting all come before the write, so a table that fails one of them
// leaves no output file.
bool buildTable(const fs::path& src, const std::string& rel, const fs::path& dst) {
    std::string text;
    if (!readFile(src, text)) {
        std::fprintf(stderr, "gf_assets: cannot read %s\n", rel.c_str());
        return false;
    }
    rapidjson::Document doc;
    doc.Parse(text.c_str(), text.size());
    if (doc.HasParseError()) {
        std::fprintf(stderr, "gf_assets: %s does not parse: %s at offset %zu\n", rel.c_str(),
                     rapidjson::GetParseError_En(doc.GetParseError()), doc.GetErrorOffset());
        return false;
    }
    if (!doc.IsObject()) {
        std::fprintf(stderr, "gf_assets: %s: the root is not an object\n", rel.c_str());
        return false;
    }
    std::string problem;
    if (!assetrules::checkTable(rel, doc, problem)) {
        std::fprintf(stderr, "gf_assets: %s: %s\n", rel.c_str(), problem.c_str());
        return false;
    }
    // This writer adds no spaces or line breaks, which is what compacts the table.
    rapidjson::StringBuffer sb;
    rapidjson::Writer<rapidjson::StringBuffer> w(sb);
    doc.Accept(w);
    std::string cipher;
    if (!encrypt(std::string(sb.GetString(), sb.GetSize()), cipher)) {
        std::fprintf(stderr, "gf_assets: cannot encrypt %s\n", rel.c_str());
        return false;
    }
    return writeFile(dst, cipher);
}

bool buildSdLayout(const fs::path& src, const std::string& rel, const fs::path& dst) {
    std::string text;
    if (!readFile(src, text)) {
        std::fprintf(stderr, "gf_assets: cannot read %s\n", rel.c_str());
        return false;
    }
    rapidjson::Document doc;
    // The iterative parser does not recurse, so deep nesting cannot exhaust the stack here;
    // halveLayout applies its own depth limit afterwards.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    if (doc.HasParseError()) {
        std::fprintf(stderr, "gf_assets: %s does not parse: %s at offset %zu\n", rel.c_str(),
                     rapidjson::GetParseError_En(doc.GetParseError()), doc.GetErrorOffset());
        return false;
    }
    std::string problem;
    if (!assetrules::halveLayout(doc, problem)) {
        std::fprintf(stderr, "gf_assets: %s: %s\n", rel.c_str(), problem.c_str());
        return false;
    }
    rapidjson::StringBuffer sb;
    rapidjson::Writer<rapidjson::StringBuffer> w(sb);
    doc.Accept(w);
    // The derived layout is written as plain JSON, since layouts are not encrypted.
    return writeFile(dst, std::string(sb.GetString(), sb.GetSize()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: gf_assets SOURCE_DIR OUTPUT_DIR\n");
        // Wrong usage returns 2, which sets it apart from the 1 for failed files.
        return 2;
    }
    const fs::path src = argv[1];
    const fs::path out = argv[2];
    std::error_code ec;
    // The output is rebuilt from nothing, so files whose source was removed do not linger.
    // Whatever the folder held before is lost.
    fs::remove_all(out, ec);
    fs::create_directories(out);
    int failures = 0;
    // The paths are collected before anything is written, so the walk cannot pick up files this
    // run produces.
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
    }
    for (const fs::path& file : files) {
        // The generic form uses forward slashes on each platform, which the prefix tests in
        // assetrules rely on.
        const std::string rel = fs::relative(file, src).generic_string();
        const fs::path dst = out / rel;
        if (assetrules::isEncryptedTable(rel)) {
            // A failure is counted and the loop goes on, so one run reports all the files that
            // fail.
            if (!buildTable(file, rel, dst)) ++failures;
            continue;
        }
        fs::create_directories(dst.parent_path());
        // With the error code passed in, a failed copy becomes a message and a count instead of an
        // exception. The call clears the code on success, so an earlier error does not carry over.
        fs::copy_file(file, dst, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            std::fprintf(stderr, "gf_assets: cannot copy %s: %s\n", rel.c_str(), ec.message().c_str());
            ++failures;
        }
        const std::string sdRel = assetrules::sdLayoutFor(rel);
        // The hand-written layout is looked for in the source tree, not the output, because it may
        // not have been copied yet. The result therefore does not depend on the order of the walk.
        if (!sdRel.empty() && !fs::exists(src / sdRel) && !buildSdLayout(file, rel, out / sdRel)) ++failures;
    }
    // The non-zero exit status lets a calling build step stop on incomplete output.
    if (failures) {
        std::fprintf(stderr, "gf_assets: %d file(s) failed\n", failures);
        return 1;
    }
    return 0;
}
