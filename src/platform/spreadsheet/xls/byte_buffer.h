#pragma once
// A growing byte buffer whose integers are always stored little-endian, the
// byte order of every field in BIFF records and compound-file headers.

#include <cstdint>
#include <cstring>
#include <vector>

namespace conferencia::spreadsheet::xls {

inline void storeU16(std::uint8_t *at, std::uint16_t value) {
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

inline void storeU32(std::uint8_t *at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

inline void storeU64(std::uint8_t *at, std::uint64_t value) {
    for (int i = 0; i < 8; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

class ByteBuffer {
public:
    void u8(std::uint8_t value) { bytes_.push_back(value); }
    void u16(std::uint16_t value) { storeU16(grow(2), value); }
    void u32(std::uint32_t value) { storeU32(grow(4), value); }
    void u64(std::uint64_t value) { storeU64(grow(8), value); }
    /// An IEEE 754 double, as BIFF's NUMBER record stores it.
    void f64(double value) {
        std::uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        u64(bits);
    }
    void bytes(const void *data, std::size_t size) {
        if (size) std::memcpy(grow(size), data, size);
    }
    void zeros(std::size_t count) { bytes_.resize(bytes_.size() + count, 0); }

    void patchU16(std::size_t offset, std::uint16_t value) { storeU16(bytes_.data() + offset, value); }
    void patchU32(std::size_t offset, std::uint32_t value) { storeU32(bytes_.data() + offset, value); }

    std::size_t size() const { return bytes_.size(); }
    const std::uint8_t *data() const { return bytes_.data(); }
    void clear() { bytes_.clear(); }
    void reserve(std::size_t size) { bytes_.reserve(size); }

private:
    std::uint8_t *grow(std::size_t count) {
        bytes_.resize(bytes_.size() + count);
        return bytes_.data() + bytes_.size() - count;
    }

    std::vector<std::uint8_t> bytes_;
};

}  // namespace conferencia::spreadsheet::xls
