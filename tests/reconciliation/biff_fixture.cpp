#include "biff_fixture.h"

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <vector>

namespace testing {
namespace {

void put16(std::string &b, uint16_t v) {
    b += static_cast<char>(v & 0xFF);
    b += static_cast<char>(v >> 8);
}
void put32(std::string &b, uint32_t v) {
    put16(b, static_cast<uint16_t>(v & 0xFFFF));
    put16(b, static_cast<uint16_t>(v >> 16));
}
void putDouble(std::string &b, double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    put32(b, static_cast<uint32_t>(bits));
    put32(b, static_cast<uint32_t>(bits >> 32));
}
void record(std::string &stream, uint16_t type, const std::string &data) {
    put16(stream, type);
    put16(stream, static_cast<uint16_t>(data.size()));
    stream += data;
}
std::string cellHead(uint16_t row, uint16_t column) {
    std::string d;
    put16(d, row);
    put16(d, column);
    put16(d, 15);  // XF
    return d;
}
// A one-byte-character BIFF8 string with a 16-bit count.
std::string shortString(const std::string &latin1) {
    std::string d;
    put16(d, static_cast<uint16_t>(latin1.size()));
    d += '\0';
    return d + latin1;
}
uint32_t rkInteger(int32_t v) { return (static_cast<uint32_t>(v) << 2) | 0x02; }
uint32_t rkCents(int32_t cents) { return (static_cast<uint32_t>(cents) << 2) | 0x03; }

// Sixteen XF records, the cells' format 15 among them, as Excel writes at least.
std::string formats() {
    std::string xf;
    for (int i = 0; i < 16; ++i) record(xf, 0x00E0, std::string(20, '\0'));
    return xf;
}

std::string workbookStream(const std::u16string &wideLabel) {
    std::string globals, sheet;
    std::string bof;
    put16(bof, 0x0600);
    put16(bof, 0x0005);  // workbook globals
    bof += std::string(12, '\0');
    record(globals, 0x0809, bof);
    globals += formats();

    // SST: "Conta", "Descrição" (Latin-1), "Saldo", and "Clientes Ü"
    // whose last two characters continue, as UTF-16, in a CONTINUE record.
    std::string sst;
    put32(sst, 4);
    put32(sst, 4);
    sst += shortString("Conta");
    sst += shortString("Descri\xE7\xE3o");
    sst += shortString("Saldo");
    put16(sst, 10);
    sst += '\0';
    sst += "Clientes";
    std::string more;
    more += '\x01';  // the continued characters are two bytes each
    put16(more, ' ');
    put16(more, 0x00DC);

    std::string boundSheet;
    const size_t boundSheetAt = globals.size();
    put32(boundSheet, 0);  // offset, filled in below
    boundSheet += '\0';    // visible
    boundSheet += '\0';    // worksheet
    boundSheet += '\x09';  // the name, with an 8-bit count
    boundSheet += '\0';
    boundSheet += "Balancete";
    record(globals, 0x0085, boundSheet);
    record(globals, 0x00FC, sst);
    record(globals, 0x003C, more);
    record(globals, 0x000A, "");

    std::string sheetBof = bof;
    sheetBof[2] = 0x10;  // worksheet
    record(sheet, 0x0809, sheetBof);
    auto labelSst = [&](uint16_t row, uint16_t col, uint32_t index) {
        std::string d = cellHead(row, col);
        put32(d, index);
        record(sheet, 0x00FD, d);
    };
    labelSst(0, 0, 0);
    labelSst(0, 1, 1);
    labelSst(0, 2, 2);
    // Row 2: a LABEL account, the long shared string, an RK amount in cents.
    std::string label = cellHead(1, 0) + shortString("1.1.2.01");
    record(sheet, 0x0204, label);
    labelSst(1, 1, 3);
    std::string rk = cellHead(1, 2);
    put32(rk, rkCents(123456));
    record(sheet, 0x027E, rk);
    // Row 3: MULRK of account 11202 and -10 in columns A..C (B gets 7).
    std::string mulrk;
    put16(mulrk, 2);
    put16(mulrk, 0);
    for (int32_t v : {11202, 7, -10}) {
        put16(mulrk, 15);
        put32(mulrk, rkInteger(v));
    }
    put16(mulrk, 2);
    record(sheet, 0x00BD, mulrk);
    // Row 5: a formula whose text result follows in STRING, a boolean, a NUMBER.
    std::string formula = cellHead(4, 0);
    formula += std::string("\0\0\0\0\0\0", 6);
    put16(formula, 0xFFFF);
    put16(formula, 0);
    put32(formula, 0);
    put16(formula, 0);  // empty formula expression
    record(sheet, 0x0006, formula);
    record(sheet, 0x0207, shortString("2.1.1"));
    std::string boolErr = cellHead(4, 1);
    boolErr += '\x01';
    boolErr += '\0';
    record(sheet, 0x0205, boolErr);
    std::string number = cellHead(4, 2);
    putDouble(number, -7.5);
    record(sheet, 0x0203, number);
    if (!wideLabel.empty()) {
        std::string wide = cellHead(5, 0);
        put16(wide, static_cast<uint16_t>(wideLabel.size()));
        wide += '\x01';
        for (const char16_t unit : wideLabel) put16(wide, unit);
        record(sheet, 0x0204, wide);
    }
    record(sheet, 0x000A, "");

    // The sheet's offset in the BOUNDSHEET record.
    const uint32_t offset = static_cast<uint32_t>(globals.size());
    std::memcpy(&globals[boundSheetAt + 4], &offset, 4);  // little-endian host
    return globals + sheet;
}

}  // namespace

std::string biffRecord(uint16_t type, const std::string &data) {
    std::string r;
    record(r, type, data);
    return r;
}

std::string biffNumber(uint16_t row, uint16_t column, double value) {
    std::string d = cellHead(row, column);
    putDouble(d, value);
    return biffRecord(0x0203, d);
}

std::string biffLabel(uint16_t row, uint16_t column, const std::string &latin1) {
    return biffRecord(0x0204, cellHead(row, column) + shortString(latin1));
}

std::string biffBof(uint16_t kind, uint16_t version) {
    std::string bof;
    put16(bof, version);
    put16(bof, kind);
    bof += std::string(12, '\0');
    return biffRecord(0x0809, bof);
}

std::string biffWorkbook(const std::string &globalsRecords, const std::string &sheetRecords, uint16_t version) {
    std::string globals = biffBof(0x0005, version) + globalsRecords + formats();
    std::string boundSheet;
    put32(boundSheet, 0);  // offset, filled in below
    boundSheet += '\0';    // visible
    boundSheet += '\0';    // worksheet
    boundSheet += '\x05';
    boundSheet += '\0';
    boundSheet += "Plan1";
    const size_t boundSheetAt = globals.size() + 4;
    globals += biffRecord(0x0085, boundSheet) + biffRecord(0x000A, "");
    const uint32_t offset = static_cast<uint32_t>(globals.size());
    std::memcpy(&globals[boundSheetAt], &offset, 4);  // little-endian host
    return globals + biffBof(0x0010, version) + sheetRecords + biffRecord(0x000A, "");
}

std::string compoundFile(const std::vector<std::pair<std::string, std::string>> &streams) {
    // Sectors: the FAT first, then the directory, then each stream (made
    // at least 4096 bytes, past the mini stream cutoff: plain sectors).
    std::vector<std::string> padded;
    size_t dataSectors = 0;
    for (const auto &[name, bytes] : streams) {
        std::string b = bytes;
        b.resize(std::max<size_t>(4096, (b.size() + 511) / 512 * 512), '\0');
        dataSectors += b.size() / 512;
        padded.push_back(std::move(b));
    }
    const size_t directorySectors = (streams.size() + 1 + 3) / 4;
    size_t fatSectors = 1;
    while (fatSectors * 128 < fatSectors + directorySectors + dataSectors) ++fatSectors;
    std::string header;
    header += std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    header += std::string(16, '\0');
    put16(header, 0x003E);
    put16(header, 0x0003);
    put16(header, 0xFFFE);
    put16(header, 9);  // 512-byte sectors
    put16(header, 6);
    header += std::string(6, '\0');
    put32(header, 0);  // directory sectors (version 3)
    put32(header, static_cast<uint32_t>(fatSectors));
    put32(header, static_cast<uint32_t>(fatSectors));  // first directory sector
    put32(header, 0);
    put32(header, 4096);
    put32(header, 0xFFFFFFFE);  // no mini FAT
    put32(header, 0);
    put32(header, 0xFFFFFFFE);  // no DIFAT sectors
    put32(header, 0);
    for (uint32_t s = 0; s < fatSectors; ++s) put32(header, s);
    while (header.size() < 512) put32(header, 0xFFFFFFFF);

    std::string fat;
    for (size_t s = 0; s < fatSectors; ++s) put32(fat, 0xFFFFFFFD);
    auto chain = [&](size_t first, size_t count) {
        for (size_t s = 0; s < count; ++s)
            put32(fat, s + 1 < count ? static_cast<uint32_t>(first + s + 1) : 0xFFFFFFFE);
    };
    chain(fatSectors, directorySectors);
    std::vector<uint32_t> starts;
    size_t next = fatSectors + directorySectors;
    for (const std::string &b : padded) {
        starts.push_back(static_cast<uint32_t>(next));
        chain(next, b.size() / 512);
        next += b.size() / 512;
    }
    fat.resize(fatSectors * 512, '\xFF');

    auto entry = [](const std::string &name, uint8_t type, uint32_t start, uint32_t size, uint32_t right,
                    uint32_t child) {
        std::string e;
        for (const char c : name) put16(e, static_cast<uint8_t>(c));
        put16(e, 0);
        e.resize(64, '\0');
        put16(e, static_cast<uint16_t>((name.size() + 1) * 2));
        e += static_cast<char>(type);
        e += '\x01';  // black
        put32(e, 0xFFFFFFFF);
        put32(e, right);
        put32(e, child);
        e.resize(116, '\0');
        put32(e, start);
        put32(e, size);
        put32(e, 0);
        return e;
    };
    // The streams hang from the root as a chain of right siblings.
    std::string directory = entry("Root Entry", 5, 0xFFFFFFFE, 0, 0xFFFFFFFF, streams.empty() ? 0xFFFFFFFF : 1);
    for (size_t i = 0; i < streams.size(); ++i)
        directory += entry(streams[i].first, 2, starts[i], static_cast<uint32_t>(padded[i].size()),
                           i + 1 < streams.size() ? static_cast<uint32_t>(i + 2) : 0xFFFFFFFF, 0xFFFFFFFF);
    directory.resize(directorySectors * 512, '\0');
    std::string file = header + fat + directory;
    for (const std::string &b : padded) file += b;
    return file;
}

std::string handBuiltXls(const std::u16string &wideLabel) {
    std::string stream = workbookStream(wideLabel);
    stream.resize(4096 * 2, '\0');
    return compoundFile({{"Workbook", stream}});
}

}  // namespace testing
