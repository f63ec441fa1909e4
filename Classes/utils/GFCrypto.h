#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "engine/base/Data.h"

// AES-256-CBC with PKCS#7 padding and the build's key and IV. The cipher text is the raw cipher output:
// no header, no length, no stored IV; n bytes become 16 * (n / 16 + 1). Each call sets up and cleans up
// its own cipher context.
class GFCrypto {
public:
    using Buffer = std::unique_ptr<unsigned char[]>;

    struct Key {
        std::array<uint8_t, 32> key{};
        std::array<uint8_t, 16> iv{};
    };

    // Null with outLength 0 when the cipher cannot run.
    static Buffer encrypt(const engine::Data& input, int& outLength);
    // When the final step fails (bad padding, a length that is no multiple of 16) the result still
    // holds the leading blocks; finalOk tells whether the final step succeeded.
    static Buffer decrypt(const engine::Data& input, int& outLength, bool* finalOk = nullptr);

    // The same with another key (published test vectors).
    static Buffer encryptWithKey(const Key& key, const engine::Data& input, int& outLength);
    static Buffer decryptWithKey(const Key& key, const engine::Data& input, int& outLength,
                                 bool* finalOk = nullptr);

    // From the build settings: the key zero-filled to 32 bytes.
    static const Key& buildKey();
};
