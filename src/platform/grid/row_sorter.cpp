#include "platform/grid/row_sorter.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "platform/grid/cell_text.h"

namespace conferencia::grid {
namespace {

// `row` is the key's place in the input, which breaks ties.
struct NumberKey {
    double number;
    uint32_t row;
};

// A text key points into a buffer of folded texts.
struct TextKey {
    const char *text;
    uint32_t length;
    uint32_t row;
};

// Byte of a text at `depth` as a radix bucket: 0 past the end, so shorter
// texts come before longer ones that start alike.
inline unsigned bucketOf(const TextKey &k, size_t depth) {
    return depth < k.length ? 1u + static_cast<unsigned char>(k.text[depth]) : 0u;
}

bool textLess(const TextKey &a, const TextKey &b, size_t depth) {
    std::string_view x(a.text, a.length), y(b.text, b.length);
    int c = x.substr(std::min<size_t>(depth, x.size())).compare(y.substr(std::min<size_t>(depth, y.size())));
    return c != 0 ? c < 0 : a.row < b.row;
}

// Most-significant-byte radix sort: one pass over the keys per byte of the
// shared prefix, instead of a string comparison per step of a comparison
// sort, which matters on columns such as company names that share their
// first words. Scattering is stable, so equal texts keep their row order.
void radixSort(TextKey *keys, TextKey *scratch, size_t count, size_t depth) {
    constexpr size_t kSmall = 32;
    constexpr size_t kMaxDepth = 64;
    if (count < kSmall || depth >= kMaxDepth) {
        std::sort(keys, keys + count, [depth](const TextKey &a, const TextKey &b) { return textLess(a, b, depth); });
        return;
    }
    std::array<uint32_t, 258> start{};
    for (size_t i = 0; i < count; ++i) ++start[bucketOf(keys[i], depth) + 1];
    for (size_t b = 1; b < start.size(); ++b) start[b] += start[b - 1];
    std::array<uint32_t, 258> next = start;
    for (size_t i = 0; i < count; ++i) scratch[next[bucketOf(keys[i], depth)]++] = keys[i];
    std::copy(scratch, scratch + count, keys);
    // Bucket 0 holds texts that ended: all equal, already in row order.
    for (size_t b = 1; b < 257; ++b) {
        size_t size = start[b + 1] - start[b];
        if (size > 1) radixSort(keys + start[b], scratch + start[b], size, depth + 1);
    }
}

// Turns an ascending order into a descending one whose equal values keep
// ascending rows: reverse everything, then each run of equal values back.
template <class Key, class Equal>
void makeDescending(std::vector<Key> &keys, Equal equal) {
    std::reverse(keys.begin(), keys.end());
    for (size_t i = 0; i < keys.size();) {
        size_t j = i + 1;
        while (j < keys.size() && equal(keys[i], keys[j])) ++j;
        std::reverse(keys.begin() + static_cast<long>(i), keys.begin() + static_cast<long>(j));
        i = j;
    }
}

// Orders `rows` by one column; equal values keep their order in `rows`.
void stableSortBy(const db::RowSet &set, size_t column, bool ascending, std::vector<uint32_t> &rows) {
    std::vector<uint32_t> nulls;
    std::vector<NumberKey> numbers;
    std::vector<TextKey> texts;
    std::vector<size_t> textOffsets;
    std::string folded;
    for (size_t at = 0; at < rows.size(); ++at) {
        const auto place = static_cast<uint32_t>(at);
        const db::Cell &cell = set.cell(rows[at], column);
        switch (cell.kind) {
        case db::Cell::Null: nulls.push_back(rows[at]); break;
        case db::Cell::Integer: numbers.push_back({static_cast<double>(cell.i), place}); break;
        case db::Cell::Float:
        case db::Cell::DateTime: numbers.push_back({cell.d, place}); break;
        case db::Cell::Text: {
            size_t offset = folded.size();
            appendFolded(folded, set.text(cell));
            textOffsets.push_back(offset);
            texts.push_back({nullptr, static_cast<uint32_t>(folded.size() - offset), place});
            break;
        }
        }
    }
    // The buffer has stopped growing: point the keys into it.
    for (size_t i = 0; i < texts.size(); ++i) texts[i].text = folded.data() + textOffsets[i];

    std::sort(numbers.begin(), numbers.end(), [](const NumberKey &a, const NumberKey &b) {
        return a.number != b.number ? a.number < b.number : a.row < b.row;
    });
    std::vector<TextKey> scratch(texts.size());
    radixSort(texts.data(), scratch.data(), texts.size(), 0);

    const std::vector<uint32_t> input = rows;
    size_t at = 0;
    auto emitNulls = [&] { for (uint32_t r : nulls) rows[at++] = r; };
    if (ascending) {
        emitNulls();
        for (const NumberKey &k : numbers) rows[at++] = input[k.row];
        for (const TextKey &k : texts) rows[at++] = input[k.row];
    } else {
        makeDescending(texts, [](const TextKey &a, const TextKey &b) {
            return std::string_view(a.text, a.length) == std::string_view(b.text, b.length);
        });
        makeDescending(numbers, [](const NumberKey &a, const NumberKey &b) { return a.number == b.number; });
        for (const TextKey &k : texts) rows[at++] = input[k.row];
        for (const NumberKey &k : numbers) rows[at++] = input[k.row];
        emitNulls();
    }
}

}  // namespace

void sortRows(const db::RowSet &set, size_t column, bool ascending, std::vector<uint32_t> &rows) {
    sortRows(set, std::vector<SortKey>{{column, ascending}}, rows);
}

void sortRows(const db::RowSet &set, const std::vector<SortKey> &keys, std::vector<uint32_t> &rows) {
    // Row order first, so that ties come out in row order whatever `rows` held;
    // then one stable pass per key, the least significant first.
    std::sort(rows.begin(), rows.end());
    for (auto key = keys.rbegin(); key != keys.rend(); ++key) stableSortBy(set, key->column, key->ascending, rows);
}

}  // namespace conferencia::grid
