// XLS at the format's own limits: the real 65,536-row sheet and a workbook
// whose FAT outgrows the compound-file header.

#include <gtest/gtest.h>

#include <fstream>

#include "platform/spreadsheet/xls/file_sink.h"
#include "platform/spreadsheet/xls_writer.h"
#include "test_sources.h"
#include "workbook_dump.h"

namespace conferencia::spreadsheet {
namespace {

using namespace testing;
namespace fs = std::filesystem;

// Puts the four bytes together lowest first, so the result does not depend on the host's byte
// order. The top byte is widened before its shift because moving it 24 places as an int could
// reach the sign bit. If the file is missing or too short, the bytes that were not read stay zero.
std::uint32_t readU32At(const fs::path &path, std::size_t offset) {
    std::ifstream in(path, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(offset));
    unsigned char bytes[4] = {};
    in.read(reinterpret_cast<char *>(bytes), 4);
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

TEST(XlsLimits, RowsPastOneSheetContinueOnTheNext) {
    ScratchFolder folder;
    const fs::path path = folder / "grande.xls";
    // The header takes one of the 65,536 rows, so values 65,536 and 65,537 move to the second
    // sheet with the footer. The total is multiplied as double because 65,537 * 65,538 does not
    // fit in a 32-bit int.
    GeneratedSource source("Grande", {{"N", ColumnKind::Integer, 0}}, 65'537,
                           [](std::size_t row, std::size_t) { return num(static_cast<double>(row + 1)); },
                           {FooterCell::sum(65'537.0 * 65'538 / 2, ColumnKind::Number)});
    writeXls(path, {&source});

    const auto lines = dumpWorkbook(path);
    // First sheet's title and 65,536 rows, then the second title, repeated header, two values and
    // footer: 65,542 lines, so the last index is 65,541.
    ASSERT_EQ(lines.size(), 1u + 65'536 + 1 + 1 + 2 + 1);
    EXPECT_EQ(lines[0], "SHEET Grande");
    EXPECT_EQ(lines[1], "s:N*");
    EXPECT_EQ(lines[65'536], "n:65535.0|0");
    EXPECT_EQ(lines[65'537], "SHEET Grande (2)");
    EXPECT_EQ(lines[65'538], "s:N*");
    EXPECT_EQ(lines[65'539], "n:65536.0|0");
    EXPECT_EQ(lines[65'540], "n:65537.0|0");
    EXPECT_EQ(lines[65'541], "n:2147581953.0*");
}

TEST(XlsContainer, LargeWorkbookChainsItsFatThroughDifatSectors) {
    // 109 FAT sectors in the header map about 7 MB; 2,000 texts of 4,000
    // characters need more.
    constexpr std::size_t kHeaderDifatSectorsField = 0x48;
    ScratchFolder folder;
    const fs::path path = folder / "difat.xls";
    // The row number in front keeps all 2,000 texts distinct; the letter alone repeats every 26
    // rows, and a shared string table could store repeats once.
    auto textOf = [](std::size_t row) { return std::to_string(row) + std::string(4000, static_cast<char>('a' + row % 26)); };
    GeneratedSource source("Textos", {{"Texto", ColumnKind::Text, 0}}, 2000,
                           [&](std::size_t row, std::size_t) { return text(textOf(row)); });
    writeXls(path, {&source});

    EXPECT_GT(fs::file_size(path), 8'000'000u);
    EXPECT_EQ(readU32At(path, kHeaderDifatSectorsField), 1u);
    const auto lines = dumpWorkbook(path);
    ASSERT_EQ(lines.size(), 2002u);
    // Row r is at line r + 2, after the sheet title and header. ASSERT stops at the first mismatch
    // instead of printing thousands of long texts.
    for (std::size_t row = 0; row < 2000; ++row) ASSERT_EQ(lines[row + 2], "s:" + textOf(row)) << "row " << row;
}

TEST(XlsContainer, SmallWorkbookAvoidsTheMiniStream) {
    ScratchFolder folder;
    const fs::path path = folder / "pequeno.xls";
    TableSource source("A", {{"N", ColumnKind::Integer, 0}}, {{num(1)}});
    writeXls(path, {&source});
    // Header, 8 stream sectors (4,096 bytes), one FAT sector, the directory.
    EXPECT_EQ(fs::file_size(path), 512u * 11);
    EXPECT_EQ(dumpWorkbook(path), (std::vector<std::string>{"SHEET A", "s:N*", "n:1.0|0"}));
}

}  // namespace
}  // namespace conferencia::spreadsheet

// A full disk is told in the user's language, not the C library's.
TEST(XlsFileSink, AFullDiskIsToldInPortuguese) {
    // Opening this Linux device works, but writing to it fails as on a full disk. Both write and
    // close are inside the try, so the error may surface from either.
    const std::filesystem::path full = "/dev/full";
    if (!std::filesystem::exists(full)) GTEST_SKIP() << "no /dev/full here";
    const std::vector<char> block(4 << 20, 'x');
    try {
        conferencia::spreadsheet::xls::FileSink sink(&full);
        sink.write(block.data(), block.size());
        sink.close();
        FAIL() << "writing to /dev/full succeeded";
    } catch (const conferencia::spreadsheet::xls::IoError &e) {
        EXPECT_STREQ(e.what(), "não foi possível gravar: não há espaço no disco");
    }
}
