#include "platform/spreadsheet/xlsx/zip_archive.h"

#include <zlib.h>

#include <cstring>
#include <ctime>

namespace conferencia::spreadsheet::xlsx {
namespace {

constexpr std::size_t kChunkSize = 256 * 1024;
constexpr std::size_t kMaxChunks = 4;  // bounds the bytes waiting for the compressor
constexpr std::uint64_t k32BitLimit = 0xFFFFFFFFu;

class Bytes {
public:
    Bytes &u16(unsigned value) {
        data_.push_back(static_cast<char>(value & 0xFF));
        data_.push_back(static_cast<char>((value >> 8) & 0xFF));
        return *this;
    }
    Bytes &u32(std::uint64_t value) {
        for (int i = 0; i < 4; ++i) data_.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
        return *this;
    }
    Bytes &u64(std::uint64_t value) {
        for (int i = 0; i < 8; ++i) data_.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
        return *this;
    }
    Bytes &text(std::string_view value) {
        data_.insert(data_.end(), value.begin(), value.end());
        return *this;
    }
    const char *data() const { return data_.data(); }
    std::size_t size() const { return data_.size(); }

private:
    std::vector<char> data_;
};

void dosNow(std::uint16_t &time, std::uint16_t &date) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    if (local.tm_year < 80) local = std::tm{0, 0, 0, 1, 0, 80, 0, 0, 0, 0, nullptr};
    time = static_cast<std::uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
    date = static_cast<std::uint16_t>(((local.tm_year - 80) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
}

}  // namespace

// zlib's raw deflate state for the entry being compressed, with its CRC and sizes.
struct ZipArchive::Deflater {
    z_stream stream{};
    std::vector<unsigned char> out = std::vector<unsigned char>(kChunkSize);
    std::uint32_t crc = 0;
    std::uint64_t size = 0;
    std::uint64_t compressedSize = 0;

    explicit Deflater(int level) {
        if (deflateInit2(&stream, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            throw xls::IoError("o zlib não conseguiu iniciar a compressão");
    }
    ~Deflater() { deflateEnd(&stream); }

    void reset() {
        deflateReset(&stream);
        crc = static_cast<std::uint32_t>(::crc32(0, nullptr, 0));
        size = compressedSize = 0;
    }
};

ZipArchive::ZipArchive(const std::filesystem::path &file, int level)
    : file_(&file), chunk_(std::make_unique<Chunk>(kChunkSize)), deflater_(std::make_unique<Deflater>(level)) {
    dosNow(dosTime_, dosDate_);
    worker_ = std::thread([this] { compressLoop(); });
}

ZipArchive::~ZipArchive() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    worker_.join();
}

void ZipArchive::beginEntry(std::string name) {
    Entry entry;
    entry.name = std::move(name);
    entry.headerOffset = position_;
    Bytes header;
    header.u32(0x04034b50).u16(20).u16(0).u16(8).u16(dosTime_).u16(dosDate_);
    header.u32(0).u32(0).u32(0);  // CRC and sizes, patched by endEntry
    header.u16(static_cast<unsigned>(entry.name.size())).u16(0).text(entry.name);
    file_.write(header.data(), header.size());
    position_ += header.size();
    entries_.push_back(std::move(entry));
    inEntry_ = true;
    {
        std::lock_guard lock(mutex_);
        deflater_->reset();
    }
}

void ZipArchive::append(std::string_view bytes) {
    while (!bytes.empty()) {
        std::size_t room = chunk_->size() - used_;
        if (room == 0) {
            handOver();
            continue;
        }
        std::size_t n = std::min(room, bytes.size());
        std::memcpy(chunk_->data() + used_, bytes.data(), n);
        used_ += n;
        bytes.remove_prefix(n);
    }
}

void ZipArchive::handOver(bool last) {
    std::unique_lock lock(mutex_);
    rethrowWorkerError();
    queue_.push_back(Job{std::move(chunk_), used_, last});
    used_ = 0;
    changed_.notify_all();
    // Take a spare chunk, make one while fewer than the bound exist, else
    // wait for the compressor to give one back.
    changed_.wait(lock, [this] { return !spare_.empty() || chunks_ < kMaxChunks || !workerError_.empty(); });
    rethrowWorkerError();
    if (!spare_.empty()) {
        chunk_ = std::move(spare_.back());
        spare_.pop_back();
    } else {
        chunk_ = std::make_unique<Chunk>(kChunkSize);
        ++chunks_;
    }
}

void ZipArchive::endEntry() {
    handOver(true);
    std::uint32_t crc = 0;
    std::uint64_t size = 0, compressedSize = 0;
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return (queue_.empty() && !busy_) || !workerError_.empty(); });
        rethrowWorkerError();
        crc = deflater_->crc;
        size = deflater_->size;
        compressedSize = deflater_->compressedSize;
    }
    Entry &entry = entries_.back();
    if (size >= k32BitLimit || compressedSize >= k32BitLimit)
        throw xls::IoError("a parte " + entry.name + " passa de 4 GiB");
    entry.crc = crc;
    entry.size = size;
    entry.compressedSize = compressedSize;
    position_ += compressedSize;
    Bytes patch;
    patch.u32(crc).u32(compressedSize).u32(size);
    file_.seek(entry.headerOffset + 14);
    file_.write(patch.data(), patch.size());
    file_.seek(position_);
    inEntry_ = false;
}

void ZipArchive::close() {
    writeCentralDirectory();
    file_.close();
}

void ZipArchive::writeCentralDirectory() {
    const std::uint64_t directoryOffset = position_;
    Bytes directory;
    for (const Entry &entry : entries_) {
        const bool farOffset = entry.headerOffset >= k32BitLimit;
        directory.u32(0x02014b50).u16(farOffset ? 45 : 20).u16(farOffset ? 45 : 20).u16(0).u16(8);
        directory.u16(dosTime_).u16(dosDate_).u32(entry.crc).u32(entry.compressedSize).u32(entry.size);
        directory.u16(static_cast<unsigned>(entry.name.size())).u16(farOffset ? 12 : 0).u16(0).u16(0).u16(0).u32(0);
        directory.u32(farOffset ? k32BitLimit : entry.headerOffset).text(entry.name);
        if (farOffset) directory.u16(0x0001).u16(8).u64(entry.headerOffset);
    }
    const std::uint64_t directorySize = directory.size();
    const std::uint64_t count = entries_.size();
    const bool zip64 = directoryOffset >= k32BitLimit || directorySize >= k32BitLimit || count >= 0xFFFF;
    if (zip64) {
        const std::uint64_t recordOffset = directoryOffset + directorySize;
        directory.u32(0x06064b50).u64(44).u16(45).u16(45).u32(0).u32(0).u64(count).u64(count);
        directory.u64(directorySize).u64(directoryOffset);
        directory.u32(0x07064b50).u32(0).u64(recordOffset).u32(1);
    }
    const unsigned shortCount = zip64 ? 0xFFFF : static_cast<unsigned>(count);
    directory.u32(0x06054b50).u16(0).u16(0).u16(shortCount).u16(shortCount);
    directory.u32(zip64 ? k32BitLimit : directorySize).u32(zip64 ? k32BitLimit : directoryOffset).u16(0);
    file_.write(directory.data(), directory.size());
    position_ += directory.size();
}

void ZipArchive::rethrowWorkerError() {
    if (!workerError_.empty()) throw xls::IoError(workerError_);
}

void ZipArchive::compressLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        Job job = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        const bool failed = !workerError_.empty();
        lock.unlock();
        std::string error;
        if (!failed) {
            try {
                compress(job);
            } catch (const std::exception &e) {
                error = e.what();
                if (error.empty()) error = "a compressão falhou";
            }
        }
        lock.lock();
        busy_ = false;
        if (!error.empty()) workerError_ = error;
        spare_.push_back(std::move(job.chunk));
        changed_.notify_all();
    }
}

void ZipArchive::compress(const Job &job) {
    Deflater &d = *deflater_;
    auto *input = reinterpret_cast<unsigned char *>(job.chunk->data());
    d.crc = static_cast<std::uint32_t>(::crc32(d.crc, input, static_cast<uInt>(job.size)));
    d.size += job.size;
    d.stream.next_in = input;
    d.stream.avail_in = static_cast<uInt>(job.size);
    const int flush = job.last ? Z_FINISH : Z_NO_FLUSH;
    for (;;) {
        d.stream.next_out = d.out.data();
        d.stream.avail_out = static_cast<uInt>(d.out.size());
        const int rc = deflate(&d.stream, flush);
        if (rc == Z_STREAM_ERROR) throw xls::IoError("o zlib falhou ao comprimir");
        const std::size_t produced = d.out.size() - d.stream.avail_out;
        file_.write(d.out.data(), produced);
        d.compressedSize += produced;
        if (job.last ? rc == Z_STREAM_END : (d.stream.avail_in == 0 && d.stream.avail_out != 0)) break;
    }
}

}  // namespace conferencia::spreadsheet::xlsx
