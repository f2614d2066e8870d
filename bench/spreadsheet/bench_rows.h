#pragma once
// The synthetic rows both sides of a benchmark write: 14 columns shaped like
// the receivables tab (texts, codes, dates, amounts, a date-time). The same
// formulas are in xlwt_export.py, so the cells are identical everywhere.

#include <cstddef>
#include <cstdio>
#include <string_view>

namespace bench {

enum class Kind { Text, Integer, Money, Date, DateTime };

struct BenchColumn {
    const char *caption;
    Kind kind;
    int widthPixels;
};

inline constexpr BenchColumn kColumns[] = {
    {"Origem", Kind::Text, 67},          {"Esp. Cobrança", Kind::Integer, 107}, {"Descrição", Kind::Text, 175},
    {"Conta Contábil", Kind::Text, 119}, {"Chave", Kind::Integer, 73},          {"Título", Kind::Text, 70},
    {"Cliente", Kind::Integer, 62},      {"Razão Social", Kind::Text, 275},     {"Emissão", Kind::Date, 92},
    {"Vencimento", Kind::Date, 90},      {"Valor", Kind::Money, 109},           {"Valor Aberto", Kind::Money, 105},
    {"Criação", Kind::DateTime, 125},    {"Usuário", Kind::Text, 100},
};
inline constexpr int kColumnCount = 14;

struct BenchCell {
    bool isText = false;
    double number = 0;
    std::string_view text;
};

/// Cell (row, column); texts are formatted into `buffer` (64 bytes) when
/// they are not constants.
inline BenchCell benchCell(std::size_t row, int column, char *buffer) {
    static constexpr const char *kOrigins[] = {"FAT", "DEV", "ADT"};
    static constexpr const char *kDescriptions[] = {"Cobrança Bancária", "Cobrança em Carteira", "Cheque Pré-datado"};
    static constexpr const char *kUsers[] = {"ana", "bruno", "carla", "diego"};
    const long client = static_cast<long>((row * 7) % 10000 + 1);
    switch (column) {
    case 0: return {true, 0, kOrigins[row % 3]};
    case 1: return {false, static_cast<double>(row % 17 + 1), {}};
    case 2: return {true, 0, kDescriptions[row % 3]};
    case 3: return {true, 0, {buffer, static_cast<std::size_t>(std::snprintf(buffer, 64, "1.1.2.01.%04ld", static_cast<long>(row % 500)))}};
    case 4: return {false, static_cast<double>(row + 1), {}};
    case 5: return {true, 0, {buffer, static_cast<std::size_t>(std::snprintf(buffer, 64, "T%ld", static_cast<long>(row + 1)))}};
    case 6: return {false, static_cast<double>(client), {}};
    case 7: return {true, 0, {buffer, static_cast<std::size_t>(std::snprintf(buffer, 64, "Cliente %ld Comércio Ltda", client))}};
    case 8: return {false, static_cast<double>(45000 + row % 365), {}};
    case 9: return {false, static_cast<double>(45030 + row % 365), {}};
    case 10: return {false, static_cast<double>((row * 37) % 100000) / 100.0 + 10, {}};
    case 11: return {false, static_cast<double>((row * 13) % 50000) / 100.0, {}};
    case 12: return {false, 45000 + static_cast<double>(row % 365) + static_cast<double>(row % 86400) / 86400.0, {}};
    default: return {true, 0, kUsers[row % 4]};
    }
}

/// Footer sums of the two money columns, in cents to stay exact.
inline void benchSums(std::size_t rows, double &valor, double &aberto) {
    long long cents10 = 0, cents11 = 0;
    for (std::size_t row = 0; row < rows; ++row) {
        cents10 += static_cast<long long>((row * 37) % 100000) + 1000;
        cents11 += static_cast<long long>((row * 13) % 50000);
    }
    valor = static_cast<double>(cents10) / 100.0;
    aberto = static_cast<double>(cents11) / 100.0;
}

}  // namespace bench
