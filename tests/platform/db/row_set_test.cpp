#include <gtest/gtest.h>

#include <string>

#include "platform/db/row_set.h"

using namespace conferencia::db;

TEST(RowSet, KeepsEveryValueAcrossBlocksChunksAndLargeTexts) {
    RowSet rows;
    rows.setColumns({{"N", FieldType::Float}, {"T", FieldType::Text}});
    constexpr size_t kRows = 20000;  // several blocks of rows, several text chunks
    const std::string big(600000, 'x');
    for (size_t r = 0; r < kRows; ++r) {
        Cell *c = rows.appendRow();
        c[0].kind = Cell::Integer;
        c[0].i = static_cast<int64_t>(r);
        rows.setText(c[1], r == 7 ? std::string_view(big) : std::string_view("linha " + std::to_string(r) + std::string(r % 97, '.')));
    }
    ASSERT_EQ(rows.rowCount(), kRows);
    for (size_t r = 0; r < kRows; ++r) {
        ASSERT_EQ(rows.cell(r, 0).i, static_cast<int64_t>(r));
        const std::string expected = r == 7 ? big : "linha " + std::to_string(r) + std::string(r % 97, '.');
        ASSERT_EQ(rows.text(rows.cell(r, 1)), expected) << r;
    }
    rows.clear();
    EXPECT_EQ(rows.rowCount(), 0u);
    EXPECT_EQ(rows.columnCount(), 2u) << "clearing keeps the columns";
}

TEST(RowSet, AnEmptyTextNeedsNoRoomFirstOrLater) {
    // The first text of a result may be empty, before any chunk exists.
    RowSet rows;
    rows.setColumns({{"T", FieldType::Text}});
    const std::string texts[] = {"", "a", "", std::string(300000, 'b'), ""};
    for (const std::string &t : texts) rows.setText(rows.appendRow()[0], t);
    for (size_t r = 0; r < std::size(texts); ++r) EXPECT_EQ(rows.text(rows.cell(r, 0)), texts[r]) << r;
}
