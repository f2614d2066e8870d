#include "platform/spreadsheet/xls/shared_strings.h"

#include <algorithm>

#include "platform/spreadsheet/xls/biff_records.h"

namespace conferencia::spreadsheet::xls {
namespace {

constexpr std::size_t kStringHeaderSize = 3;  // character count and flags
constexpr std::uint8_t kHighByteFlag = 0x01;
constexpr std::size_t kMinStringsPerBucket = 8;
constexpr std::size_t kMaxBuckets = 128;

// Writes a run of records of one type, opening a CONTINUE whenever the
// current one is full, and keeping each record's length up to date.
class ContinuedRecord {
public:
    ContinuedRecord(ByteBuffer &out, std::uint16_t type) : out_(out) { open(type); }
    ~ContinuedRecord() { close(); }

    std::size_t room() const { return kMaxRecordData - used_; }
    void next() {
        close();
        open(record::kContinue);
    }
    void u8(std::uint8_t value) { out_.u8(value), used_ += 1; }
    void u16(std::uint16_t value) { out_.u16(value), used_ += 2; }
    void u32(std::uint32_t value) { out_.u32(value), used_ += 4; }
    void bytes(const char *data, std::size_t size) { out_.bytes(data, size), used_ += size; }

    std::size_t recordStart() const { return headerAt_; }

private:
    void open(std::uint16_t type) {
        headerAt_ = out_.size();
        recordHeader(out_, type, 0);
        used_ = 0;
    }
    void close() { out_.patchU16(headerAt_ + 2, static_cast<std::uint16_t>(used_)); }

    ByteBuffer &out_;
    std::size_t headerAt_ = 0;
    std::size_t used_ = 0;
};

struct Bucket {
    std::uint32_t streamPosition;  // of the bucket's first string
    std::uint16_t offsetInRecord;  // from the start of the record holding it, header included
};

}  // namespace

std::uint32_t SharedStrings::indexOf(std::string_view utf8) {
    ++uses_;
    auto found = index_.find(utf8);
    if (found != index_.end()) return found->second;
    const auto index = static_cast<std::uint32_t>(strings_.size());
    index_.emplace(std::string(utf8), index);
    strings_.push_back(encodeXlsString(utf8));
    return index;
}

void SharedStrings::writeRecords(ByteBuffer &out, std::size_t streamOffset) const {
    const std::size_t perBucket = std::max(kMinStringsPerBucket, (strings_.size() + kMaxBuckets - 1) / kMaxBuckets);
    std::vector<Bucket> buckets;
    {
        ContinuedRecord sst(out, record::kSst);
        sst.u32(static_cast<std::uint32_t>(uses_));
        sst.u32(static_cast<std::uint32_t>(strings_.size()));
        for (std::size_t i = 0; i < strings_.size(); ++i) {
            const XlsString &text = strings_[i];
            const std::size_t charSize = text.charSize();
            // The header and the first character stay together.
            if (sst.room() < kStringHeaderSize + (text.length ? charSize : 0)) sst.next();
            if (i % perBucket == 0)
                buckets.push_back({static_cast<std::uint32_t>(streamOffset + out.size()),
                                   static_cast<std::uint16_t>(out.size() - sst.recordStart())});
            sst.u16(static_cast<std::uint16_t>(text.length));
            sst.u8(text.wide ? kHighByteFlag : 0);
            std::size_t written = 0;
            while (written < text.bytes.size()) {
                std::size_t chunk = std::min(text.bytes.size() - written, sst.room() / charSize * charSize);
                if (chunk == 0) {
                    sst.next();
                    sst.u8(text.wide ? kHighByteFlag : 0);
                    continue;
                }
                sst.bytes(text.bytes.data() + written, chunk);
                written += chunk;
            }
        }
    }
    recordHeader(out, record::kExtSst, static_cast<std::uint16_t>(2 + 8 * buckets.size()));
    out.u16(static_cast<std::uint16_t>(perBucket));
    for (const Bucket &bucket : buckets) {
        out.u32(bucket.streamPosition);
        out.u16(bucket.offsetInRecord);
        out.u16(0);  // reserved
    }
}

}  // namespace conferencia::spreadsheet::xls
