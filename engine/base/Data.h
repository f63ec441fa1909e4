/*
 * Wraps a byte vector that can be filled by copying, adopted from a caller or handed on without a
 * copy.
 */
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// An owned byte buffer.
class Data {
public:
    Data() = default;
    Data(const uint8_t* bytes, size_t n) { copy(bytes, n); }
    explicit Data(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

    // Null for an empty buffer; otherwise valid until the contents next change.
    const uint8_t* getBytes() const { return bytes_.empty() ? nullptr : bytes_.data(); }
    size_t getSize() const { return bytes_.size(); }
    bool isNull() const { return bytes_.empty(); }
    // Replaces the old contents. The source must not lie inside this buffer, as assign() may
    // overwrite or free it.
    void copy(const uint8_t* bytes, size_t n) { bytes_.assign(bytes, bytes + n); }
    // Hands the buffer over and leaves this one empty.
    std::vector<uint8_t> takeBuffer() {
        std::vector<uint8_t> out;
        out.swap(bytes_);
        return out;
    }
    std::vector<uint8_t>& bytes() { return bytes_; }
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    void clear() { bytes_.clear(); }

private:
    std::vector<uint8_t> bytes_;
};

}  // namespace engine
