#pragma once
// A ZIP archive written front to back, as an XLSX package needs it: each
// entry's bytes are deflated on a thread of its own while the caller makes
// the next ones, so producing the XML and compressing it overlap. Entries
// are written one at a time; a local header gets its sizes and CRC patched
// in once its entry is complete. ZIP64 records appear only when the archive
// passes 4 GiB; a single entry must stay below 4 GiB uncompressed.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/spreadsheet/xls/file_sink.h"

namespace conferencia::spreadsheet::xlsx {

class ZipArchive {
public:
    /// Opens (and truncates) the file. `level` is zlib's compression level.
    /// Throws xls::IoError.
    ZipArchive(const std::filesystem::path &file, int level);
    /// Stops the compressing thread; an archive not closed is left incomplete.
    ~ZipArchive();
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    /// Starts the next entry (the previous one must be ended).
    void beginEntry(std::string name);

    /// Room for at least `size` more bytes of the current entry; fill some of
    /// it and tell how much with commit(). `size` at most kMaxReserve.
    char *reserve(std::size_t size) {
        if (chunk_->size() - used_ < size) handOver();
        return chunk_->data() + used_;
    }
    void commit(std::size_t size) { used_ += size; }
    void append(std::string_view bytes);

    /// Waits until the entry is compressed and written, then fixes its local header.
    void endEntry();
    /// Writes the central directory and closes the file. Throws xls::IoError.
    void close();

    static constexpr std::size_t kMaxReserve = 64 * 1024;

private:
    struct Entry {
        std::string name;
        std::uint64_t headerOffset = 0;
        std::uint32_t crc = 0;
        std::uint64_t compressedSize = 0;
        std::uint64_t size = 0;
    };
    using Chunk = std::vector<char>;
    struct Job {
        std::unique_ptr<Chunk> chunk;
        std::size_t size = 0;
        bool last = false;  // the entry's final bytes: finish the deflate stream
    };

    void handOver(bool last = false);
    void compressLoop();
    void compress(const Job &job);
    void rethrowWorkerError();
    void writeCentralDirectory();

    xls::FileSink file_;
    std::uint64_t position_ = 0;  // bytes written so far, as the main thread sees them between entries
    std::vector<Entry> entries_;
    bool inEntry_ = false;
    std::uint16_t dosTime_ = 0, dosDate_ = 0;

    // The chunk being filled by the caller.
    std::unique_ptr<Chunk> chunk_;
    std::size_t used_ = 0;

    // Shared with the compressing thread.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> queue_;
    std::vector<std::unique_ptr<Chunk>> spare_;
    std::size_t chunks_ = 1;  // chunks in existence
    bool busy_ = false;
    bool stopping_ = false;
    std::string workerError_;

    // Owned by the compressing thread while an entry is open.
    struct Deflater;
    std::unique_ptr<Deflater> deflater_;
    std::thread worker_;
};

}  // namespace conferencia::spreadsheet::xlsx
