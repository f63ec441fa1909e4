/*
 * Encrypts and decrypts whole buffers in memory through OpenSSL. The public calls only choose the
 * key and the direction; the work is done in one routine that sizes the output, runs the update
 * and final steps and reports the length. The build's key and IV are hex text, checked at compile
 * time and turned into bytes on first use.
 */
#include "utils/GFCrypto.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <climits>
#include <cstddef>

#include "BuildSettings.h"
#include "engine/base/Log.h"

namespace {

constexpr int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A hand-written length, since the checks below need one that can run at compile time.
constexpr size_t textLength(const char* s) {
    size_t n = 0;
    while (s[n] != '\0')
        ++n;
    return n;
}

constexpr bool isHexOfBytes(const char* s, size_t minBytes, size_t maxBytes) {
    // Length comes first: "0a1" fails as an odd count before its digits are looked at.
    const size_t n = textLength(s);
    if (n % 2 != 0 || n < 2 * minBytes || n > 2 * maxBytes)
        return false;
    for (size_t i = 0; i < n; ++i) {
        if (hexDigit(s[i]) < 0)
            return false;
    }
    return true;
}

// A bad setting fails the build rather than giving files no other build can read.
static_assert(isHexOfBytes(BuildSettings::kCipherKeyHex, 0, 32),
              "CIPHER_KEY_HEX must be an even number of hex digits, at most 64");
// CBC takes an IV of exactly one block, so the least and the most are both 16 bytes.
static_assert(isHexOfBytes(BuildSettings::kCipherIvHex, 16, 16), "CIPHER_IV_HEX must be 32 hex digits");

// Two digits make one byte: "1f" gives 1 * 16 + 15 = 31. Digits are not checked here, so the text
// must have passed isHexOfBytes; bytes without digits stay zero.
template <size_t N>
std::array<uint8_t, N> fromHex(const char* hex) {
    std::array<uint8_t, N> out{};
    for (size_t i = 0; hex[i] != '\0' && hex[i + 1] != '\0' && i / 2 < N; i += 2) {
        out[i / 2] = static_cast<uint8_t>(hexDigit(hex[i]) * 16 + hexDigit(hex[i + 1]));
    }
    return out;
}

constexpr int kBlock = 16;

GFCrypto::Buffer runCipher(bool encrypting, const GFCrypto::Key& key, const engine::Data& input,
                           int& outLength, bool* finalOk, const char* op) {
    outLength = 0;
    if (finalOk)
        *finalOk = false;
    // OpenSSL takes lengths as int; this limit keeps both the cast and inLength + kBlock from
    // overflowing.
    if (input.getSize() > static_cast<size_t>(INT_MAX - kBlock)) {
        engine::log("%s Error: input of %zu bytes is too large", op, input.getSize());
        return nullptr;
    }
    const int inLength = static_cast<int>(input.getSize());
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    if (!ctx) {
        engine::log("%s Error: no cipher context", op);
        return nullptr;
    }
    // The library asks for a block of headroom in both directions.
    GFCrypto::Buffer out = std::make_unique<unsigned char[]>(static_cast<size_t>(inLength + kBlock));
    int updateLength = 0;
    int finalLength = 0;
    bool ok = EVP_CipherInit_ex(ctx, EVP_aes_256_cbc(), nullptr, key.key.data(), key.iv.data(),
                                encrypting ? 1 : 0) == 1;
    // Empty input skips the update; when encrypting, the final step still writes one full block of
    // padding.
    if (ok && inLength > 0) {
        ok = EVP_CipherUpdate(ctx, out.get(), &updateLength, input.getBytes(), inLength) == 1;
    }
    if (!ok) {
        EVP_CIPHER_CTX_free(ctx);
        ERR_clear_error();
        engine::log("%s Error: the cipher failed", op);
        return nullptr;
    }
    // Encrypting, this writes the last padded block; decrypting, it checks the padding and strips
    // it.
    const bool finalStep = EVP_CipherFinal_ex(ctx, out.get() + updateLength, &finalLength) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!finalStep) {
        finalLength = 0;
        // Left on the thread's queue, the error would be blamed on a later TLS call.
        ERR_clear_error();
    }
    // Cipher text without its last block is useless, so encryption fails as a whole, while
    // decryption goes on and returns the blocks it has.
    if (encrypting && !finalStep) {
        engine::log("%s Error: the cipher failed", op);
        return nullptr;
    }
    // Encrypting 20 bytes gives 16 from the update and 16 from the final step, 32 in all.
    outLength = updateLength + finalLength;
    if (finalOk)
        *finalOk = finalStep;
    return out;
}

}  // namespace

const GFCrypto::Key& GFCrypto::buildKey() {
    static const Key key{fromHex<32>(BuildSettings::kCipherKeyHex), fromHex<16>(BuildSettings::kCipherIvHex)};
    return key;
}

GFCrypto::Buffer GFCrypto::encrypt(const engine::Data& input, int& outLength) {
    return runCipher(true, buildKey(), input, outLength, nullptr, "GFCrypto::encrypt()");
}

GFCrypto::Buffer GFCrypto::decrypt(const engine::Data& input, int& outLength, bool* finalOk) {
    return runCipher(false, buildKey(), input, outLength, finalOk, "GFCrypto::decrypt()");
}

GFCrypto::Buffer GFCrypto::encryptWithKey(const Key& key, const engine::Data& input, int& outLength) {
    return runCipher(true, key, input, outLength, nullptr, "GFCrypto::encrypt()");
}

GFCrypto::Buffer GFCrypto::decryptWithKey(const Key& key, const engine::Data& input, int& outLength,
                                          bool* finalOk) {
    return runCipher(false, key, input, outLength, finalOk, "GFCrypto::decrypt()");
}
