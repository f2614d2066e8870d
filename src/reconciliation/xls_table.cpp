#include <vector>

#include "platform/text/utf8.h"
#include "reconciliation/byte_reading.h"
#include "reconciliation/cell_grid.h"
#include "reconciliation/compound_file_reader.h"
#include "reconciliation/import_budget.h"
#include "reconciliation/table_readers.h"

namespace conferencia::reconciliation {
namespace {

// BIFF8 record types read here.
constexpr uint16_t kBof = 0x0809, kEof = 0x000A, kBoundSheet = 0x0085, kSst = 0x00FC, kContinue = 0x003C;
constexpr uint16_t kLabelSst = 0x00FD, kLabel = 0x0204, kNumber = 0x0203, kRk = 0x027E, kMulRk = 0x00BD;
constexpr uint16_t kFormula = 0x0006, kString = 0x0207, kBoolErr = 0x0205, kFilePass = 0x002F;

// Being noreturn, it lets callers go on using a value right after the check that guards it. The
// text leaves out the file's name, as table_readers.h promises.
[[noreturn]] void damaged(const std::string &why) { throw TableFileError("não é um XLS legível (" + why + ")"); }

// `data` is a view into the workbook stream and is valid only while that stream is alive.
struct Record {
    uint16_t type = 0;
    std::string_view data;
    size_t offset = 0;
};

// Records of the stream one after another, from an offset.
class Records {
public:
    Records(std::string_view stream, size_t offset) : stream_(stream), pos_(offset) {}
    bool next(Record &r) {
        // Fewer than four bytes left cannot hold a record header, so the walk simply ends there,
        // while a length that runs past the stream is treated as damage.
        if (pos_ + 4 > stream_.size()) return false;
        r.offset = pos_;
        r.type = le16(stream_, pos_);
        const uint16_t length = le16(stream_, pos_ + 2);
        if (pos_ + 4 + length > stream_.size()) damaged("registro cortado");
        r.data = stream_.substr(pos_ + 4, length);
        pos_ += 4 + size_t{length};
        return true;
    }
    // Lets a caller look for a CONTINUE or STRING record and leave anything else for its main
    // loop. A cut record throws here too.
    bool peek(Record &r) {
        const size_t keep = pos_;
        const bool ok = next(r);
        pos_ = keep;
        return ok;
    }

private:
    std::string_view stream_;
    size_t pos_;
};

// Bytes of a record and the CONTINUE records after it, as the SST and
// long strings are split; character data that crosses into the next part
// starts there with a fresh option byte.
class SplitReader {
public:
    explicit SplitReader(std::vector<std::string_view> parts) : parts_(std::move(parts)) {}

    uint8_t byte() {
        // A loop rather than a single test, so that empty parts are passed over as well. Crossing
        // here consumes no option byte; only character data has one, and string() handles it.
        while (part_ < parts_.size() && pos_ >= parts_[part_].size()) {
            ++part_;
            pos_ = 0;
        }
        if (part_ >= parts_.size()) damaged("texto cortado");
        return static_cast<uint8_t>(parts_[part_][pos_++]);
    }
    uint16_t u16() { return static_cast<uint16_t>(byte() | byte() << 8); }
    uint32_t u32() { return static_cast<uint32_t>(u16()) | static_cast<uint32_t>(u16()) << 16; }
    void skip(size_t n) {
        for (size_t i = 0; i < n; ++i) byte();
    }

    // A BIFF8 unicode string with a 16-bit character count.
    std::string string() {
        const uint16_t count = u16();
        uint8_t flags = byte();
        const uint16_t runs = (flags & 0x08) ? u16() : 0;
        const uint32_t extension = (flags & 0x04) ? u32() : 0;
        std::string text;
        uint32_t pending = 0;  // a high surrogate waiting for its pair
        for (uint16_t i = 0; i < count; ++i) {
            if (part_ < parts_.size() && pos_ >= parts_[part_].size() && part_ + 1 < parts_.size()) {
                ++part_;
                pos_ = 0;
                flags = byte();  // the continued characters' own width
            }
            uint32_t c = (flags & 0x01) ? u16() : byte();
            // A surrogate without its pair is a character that cannot be
            // read: it shows as U+FFFD rather than vanish.
            if (c >= 0xDC00 && c <= 0xDFFF && pending) {
                c = 0x10000 + ((pending - 0xD800) << 10) + (c - 0xDC00);
                pending = 0;
            } else if (pending) {
                conferencia::text::appendUtf8(text, conferencia::text::kReplacementCharacter);
                pending = 0;
            }
            if (c >= 0xD800 && c <= 0xDBFF) {
                pending = c;
                continue;
            }
            if (c >= 0xD800 && c <= 0xDFFF) c = conferencia::text::kReplacementCharacter;
            conferencia::text::appendUtf8(text, c);
        }
        if (pending) conferencia::text::appendUtf8(text, conferencia::text::kReplacementCharacter);
        skip(size_t{runs} * 4);
        skip(extension);
        return text;
    }

    bool atEnd() const {
        // Works on copies of the position, so asking does not move the reader.
        size_t part = part_, pos = pos_;
        while (part < parts_.size() && pos >= parts_[part].size()) {
            ++part;
            pos = 0;
        }
        return part >= parts_.size();
    }

private:
    std::vector<std::string_view> parts_;
    size_t part_ = 0;
    size_t pos_ = 0;
};

std::string numberText(double value) { return numberCellText(value); }

// An RK packs a number into 32 bits: bit 0x02 marks a 30-bit integer, bit 0x01 a value stored
// times 100. 493827 has both bits set; shifted right by two it is 123456, which gives 1234.56.
double rkValue(uint32_t rk) {
    double value;
    if (rk & 0x02) {
        // Made signed before the shift so that negative integers keep their sign.
        value = static_cast<double>(static_cast<int32_t>(rk) >> 2);
    } else {
        // Without the integer bit, the upper 30 bits are the top of a double whose remaining bits
        // are zero.
        const uint64_t bits = static_cast<uint64_t>(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 0x01) ? value / 100.0 : value;
}

std::string errorText(uint8_t code) {
    switch (code) {
    case 0x00: return "#NULO!";
    case 0x07: return "#DIV/0!";
    case 0x0F: return "#VALOR!";
    case 0x17: return "#REF!";
    case 0x1D: return "#NOME?";
    case 0x24: return "#NÚM!";
    default: return "#N/D";
    }
}

// To be called before reading at fixed offsets, with the number of bytes those reads need.
void requireLength(const Record &r, size_t n) {
    if (r.data.size() < n) damaged("registro curto demais");
}

}  // namespace

Table parseXls(std::string_view bytes, size_t maxRows) {
    ImportBudget budget(bytes.size());
    return parseXls(bytes, maxRows, budget);
}

Table parseXls(std::string_view bytes, size_t maxRows, ImportBudget &budget) {
    const CompoundFile container(bytes, budget);
    // Excel names the stream Workbook; some writers of BIFF8 keep the name
    // Book of Excel 5, which the version in its first record tells apart.
    auto workbook = container.stream("Workbook");
    if (!workbook) workbook = container.stream("Book");
    if (!workbook) {
        if (container.hasStream("EncryptedPackage")) throw TableFileError(kPasswordProtected);
        damaged("sem a pasta de trabalho");
    }
    const std::string_view stream = *workbook;
    Records globals(stream, 0);
    Record r;
    if (!globals.next(r) || r.type != kBof || r.data.size() < 2) damaged("não é BIFF8 (Excel 97-2003)");
    if (le16(r.data, 0) != 0x0600) damaged("formato do Excel 5/95 ou anterior; salve como XLS 97-2003 ou XLSX");
    std::vector<std::string> strings;
    std::optional<uint32_t> sheetOffset;
    while (globals.next(r) && r.type != kEof) {
        if (r.type == kFilePass) throw TableFileError(kPasswordProtected);
        if (r.type == kBoundSheet && !sheetOffset) {
            requireLength(r, 6);
            if (static_cast<uint8_t>(r.data[5]) == 0) sheetOffset = le32(r.data, 0);
        } else if (r.type == kSst) {
            std::vector<std::string_view> parts = {r.data};
            Record c;
            while (globals.peek(c) && c.type == kContinue) {
                globals.next(c);
                parts.push_back(c.data);
            }
            SplitReader sst(std::move(parts));
            sst.u32();
            const uint32_t unique = sst.u32();
            for (uint32_t i = 0; i < unique && !sst.atEnd(); ++i) {
                std::string text = sst.string();
                budget.charge(3 * sizeof(std::string));
                budget.chargeText(text);
                strings.push_back(std::move(text));
            }
        }
    }
    if (!sheetOffset) damaged("sem planilha");
    if (*sheetOffset >= stream.size()) damaged("planilha fora do arquivo");

    CellGrid grid(budget);
    Records sheet(stream, *sheetOffset);
    if (!sheet.next(r) || r.type != kBof) damaged("início da planilha");
    int nested = 0;  // a chart drawn on the sheet is a substream of its own, BOF to EOF
    while (sheet.next(r) && (r.type != kEof || nested > 0)) {
        if (r.type == kBof) ++nested;
        if (nested > 0) {
            if (r.type == kEof) --nested;
            continue;
        }
        switch (r.type) {
        case kLabelSst: {
            requireLength(r, 10);
            const uint32_t index = le32(r.data, 6);
            if (index >= strings.size()) damaged("texto compartilhado inexistente");
            grid.set(le16(r.data, 0) + 1u, le16(r.data, 2) + 1u, strings[index]);
            break;
        }
        case kLabel: {
            requireLength(r, 9);
            SplitReader text({r.data.substr(6)});
            grid.set(le16(r.data, 0) + 1u, le16(r.data, 2) + 1u, text.string());
            break;
        }
        case kNumber:
            requireLength(r, 14);
            grid.set(le16(r.data, 0) + 1u, le16(r.data, 2) + 1u, numberText(leDouble(r.data, 6)));
            break;
        case kRk:
            requireLength(r, 10);
            grid.set(le16(r.data, 0) + 1u, le16(r.data, 2) + 1u, numberText(rkValue(le32(r.data, 6))));
            break;
        case kMulRk: {
            requireLength(r, 6);
            const uint16_t row = le16(r.data, 0);
            const uint16_t first = le16(r.data, 2);
            const size_t count = (r.data.size() - 6) / 6;
            for (size_t k = 0; k < count; ++k)
                grid.set(row + 1u, static_cast<uint32_t>(first + k + 1), numberText(rkValue(le32(r.data, 4 + k * 6 + 2))));
            break;
        }
        case kBoolErr: {
            requireLength(r, 8);
            const uint8_t value = static_cast<uint8_t>(r.data[6]);
            const bool isError = r.data[7] != 0;
            grid.set(le16(r.data, 0) + 1u, le16(r.data, 2) + 1u,
                     isError ? errorText(value) : (value ? "VERDADEIRO" : "FALSO"));
            break;
        }
        case kFormula: {
            requireLength(r, 14);
            const uint32_t row = le16(r.data, 0) + 1u, column = le16(r.data, 2) + 1u;
            if (le16(r.data, 12) != 0xFFFF) {
                grid.set(row, column, numberText(leDouble(r.data, 6)));
                break;
            }
            const uint8_t kind = static_cast<uint8_t>(r.data[6]);
            if (kind == 0) {  // a text result: the STRING record that follows holds it
                Record s;
                if (sheet.peek(s) && s.type == kString) {
                    sheet.next(s);
                    std::vector<std::string_view> parts = {s.data};
                    Record c;
                    while (sheet.peek(c) && c.type == kContinue) {
                        sheet.next(c);
                        parts.push_back(c.data);
                    }
                    grid.set(row, column, SplitReader(std::move(parts)).string());
                }
            } else if (kind == 1) {
                grid.set(row, column, r.data[8] ? "VERDADEIRO" : "FALSO");
            } else if (kind == 2) {
                grid.set(row, column, errorText(static_cast<uint8_t>(r.data[8])));
            }
            break;
        }
        default: break;
        }
    }
    return grid.table(maxRows);
}

}  // namespace conferencia::reconciliation
