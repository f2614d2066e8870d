#pragma once
// Little-endian integers at an offset of a byte buffer, for the workbook
// readers; the caller checks the bounds first.

#include <cstdint>
#include <cstring>
#include <string_view>

namespace conferencia::reconciliation {

inline uint16_t le16(std::string_view b, size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

inline uint32_t le32(std::string_view b, size_t at) {
    return static_cast<uint32_t>(le16(b, at)) | static_cast<uint32_t>(le16(b, at + 2)) << 16;
}

inline double leDouble(std::string_view b, size_t at) {
    const uint64_t bits = static_cast<uint64_t>(le32(b, at)) | static_cast<uint64_t>(le32(b, at + 4)) << 32;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

}  // namespace conferencia::reconciliation
