#pragma once
// The memory a trial balance import may take, derived from the file's size:
// the readers charge every buffer and cell they keep before making it, and a
// file whose contents would need more is refused. The import runs inside the
// ERP host's process, where running out of memory takes the host down.

#include <cstddef>
#include <string>

namespace conferencia::reconciliation {

class ImportBudget {
public:
    /// 32 MiB plus 128 bytes per byte of the file. A machine-written sheet
    /// inflates its XML ten to twenty times, a cell takes a byte or two of
    /// the file and about a hundred bytes here: a real trial balance takes
    /// half of it or less.
    static constexpr size_t kBase = size_t{32} << 20;
    static constexpr size_t kPerFileByte = 128;

    explicit ImportBudget(size_t fileSize);

    /// Counts `bytes` more; TableFileError when the total passes the limit.
    void charge(size_t bytes);
    /// Charges a text's heap bytes (none when it fits in the string itself).
    void chargeText(const std::string &text);
    /// Charges what transient copies of texts up to `bytes` long need (three
    /// copies: the text read, its decoded form and the one being built),
    /// once for the longest text seen.
    void chargeTransientText(size_t bytes);

    size_t charged() const { return charged_; }
    size_t limit() const { return limit_; }

private:
    size_t limit_;
    size_t charged_ = 0;
    size_t transient_ = 0;
};

}  // namespace conferencia::reconciliation
