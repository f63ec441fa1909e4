/*
 * Checks the AES-CBC helpers for padding length, exact round trips, a published vector and
 * behaviour on damaged input. The tests encrypt first and then feed the whole, an altered or a
 * shortened cipher text to decryption, which reports the plain length through an int argument and
 * the state of the padding through finalOk. Buffers carry no length of their own, so the lengths
 * travel beside them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "utils/GFCrypto.h"

namespace {

engine::Data bytesOf(const std::string& text) {
    return engine::Data(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// Reads two digits per byte, so "60" gives 96; an odd digit at the end is ignored.
std::vector<uint8_t> fromHex(const std::string& hex) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return out;
}

// The length is passed on its own because the text may hold zero bytes, as the case of 32 zeros
// does.
std::string toText(const GFCrypto::Buffer& buf, int n) {
    return std::string(reinterpret_cast<const char*>(buf.get()), static_cast<size_t>(n));
}

}  // namespace

TEST(GFCryptoTest, CipherTextIsOneBlockLongerThanTheWholeBlocksOfThePlaintext) {
    // Padding adds 1 to 16 bytes, so the size is (in / 16 + 1) × 16: 100 gives 7 × 16 = 112, and
    // 16 gives 32 because a full block still gets another.
    const struct {
        size_t in;
        int out;
    } cases[] = {{0, 16}, {15, 16}, {16, 32}, {17, 32}, {100, 112}};
    for (const auto& c : cases) {
        int n = -1;
        auto out = GFCrypto::encrypt(bytesOf(std::string(c.in, 'x')), n);
        ASSERT_NE(out, nullptr) << c.in;
        EXPECT_EQ(n, c.out) << "plaintext of " << c.in << " bytes";
    }
}

TEST(GFCryptoTest, DecryptionReturnsExactlyTheEncryptedText) {
    for (const std::string& text : {std::string(), std::string("{\"entry\":[{\"Lives\":5}]}"),
                                    std::string(32, '\0'), std::string("sixteen bytes!!!")}) {
        int n = 0;
        auto cipher = GFCrypto::encrypt(bytesOf(text), n);
        ASSERT_NE(cipher, nullptr);
        int m = -1;
        bool finalOk = false;
        auto plain = GFCrypto::decrypt(engine::Data(cipher.get(), static_cast<size_t>(n)), m, &finalOk);
        ASSERT_NE(plain, nullptr);
        EXPECT_TRUE(finalOk);
        EXPECT_EQ(toText(plain, m), text);
    }
}

// NIST SP 800-38A, F.2.5 CBC-AES256.Encrypt, blocks 1 and 2 (our padding adds a third block).
TEST(GFCryptoTest, MatchesThePublishedAes256CbcVector) {
    GFCrypto::Key key;
    const auto k = fromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
    const auto iv = fromHex("000102030405060708090a0b0c0d0e0f");
    std::copy(k.begin(), k.end(), key.key.begin());
    std::copy(iv.begin(), iv.end(), key.iv.begin());
    const auto plain = fromHex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51");
    const auto expected = fromHex("f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d");

    int n = 0;
    auto cipher = GFCrypto::encryptWithKey(key, engine::Data(plain), n);
    ASSERT_EQ(n, 48);
    // Just the 32 published bytes are compared; the other 16 are the padding block.
    EXPECT_EQ(std::vector<uint8_t>(cipher.get(), cipher.get() + 32), expected);

    int m = 0;
    auto back = GFCrypto::decryptWithKey(key, engine::Data(cipher.get(), 48), m);
    EXPECT_EQ(std::vector<uint8_t>(back.get(), back.get() + m), plain);
}

TEST(GFCryptoTest, AlteredLastBlockGivesTheLeadingBlocksAndReportsTheFailure) {
    const std::string text = "0123456789abcdef0123456789abcdef{\"entry\":1}";  // 44 bytes: 48 of cipher
    int n = 0;
    auto cipher = GFCrypto::encrypt(bytesOf(text), n);
    ASSERT_EQ(n, 48);
    // A flip in the last block gives valid padding for one value in about 256; try until it does not.
    for (uint8_t flip = 1; flip != 0; ++flip) {
        engine::Data tampered(cipher.get(), 48);
        // Byte 40 is in the third block (32 to 47). CBC decrypts a block from itself and the one
        // before, so the first two blocks stay intact.
        tampered.bytes()[40] ^= flip;
        int m = -1;
        bool finalOk = true;
        auto plain = GFCrypto::decrypt(tampered, m, &finalOk);
        if (finalOk)
            continue;
        ASSERT_NE(plain, nullptr);
        EXPECT_EQ(m, 32);
        EXPECT_EQ(toText(plain, m), text.substr(0, 32));
        return;
    }
    FAIL() << "no flip broke the padding";
}

TEST(GFCryptoTest, BytesPastTheLastWholeBlockAreDropped) {
    const std::string text = "0123456789abcdef0123456789abcdef";
    int n = 0;
    auto cipher = GFCrypto::encrypt(bytesOf(text), n);
    ASSERT_EQ(n, 48);

    // 20 bytes hold one whole block, so 16 come back and 4 are dropped; 10 bytes hold none.
    // finalOk is false in each row, since the block that carries the padding is absent.
    const struct {
        size_t size;
        int plainLength;
    } cases[] = {{20, 16}, {10, 0}, {0, 0}};
    for (const auto& c : cases) {
        int m = -1;
        bool finalOk = true;
        auto plain = GFCrypto::decrypt(engine::Data(cipher.get(), c.size), m, &finalOk);
        EXPECT_FALSE(finalOk) << c.size;
        EXPECT_EQ(m, c.plainLength) << c.size;
        if (m > 0) {
            EXPECT_EQ(toText(plain, m), text.substr(0, 16));
        }
    }
}
