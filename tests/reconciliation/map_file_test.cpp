#include <gtest/gtest.h>

#include "reconciliation/map_file.h"

using namespace conferencia::reconciliation;

namespace {

TEST(MapFile, ReadsAssignmentsAndColumns) {
    const MapFile map = parseMapFile(
        "\xEF\xBB\xBF# mapa da empresa 1\r\n"
        "lista;conta\r\n"
        "3; 2.1.1.05\r\n"
        "\r\n"
        "7;2.1.9.01\n"
        "colunas;cabecalho=2;conta=A;debito=C;credito=D\n");
    EXPECT_TRUE(map.problems.empty()) << problemText(map.problems.front());
    EXPECT_EQ(map.settings.assignments.account(3), "2.1.1.05");
    EXPECT_EQ(map.settings.assignments.account(5), "");
    EXPECT_EQ(map.settings.assignments.account(7), "2.1.9.01");
    ASSERT_TRUE(map.settings.columns.has_value());
    EXPECT_EQ(map.settings.columns->layout, BalanceLayout::DebitCredit);
    EXPECT_EQ(map.settings.columns->headerRow, 2);
    EXPECT_EQ(parseMapFile(mapFileText(map.settings)).settings, map.settings);
}

TEST(MapFile, EveryBadLineIsAProblemWithItsNumber) {
    const MapFile map = parseMapFile(
        "3;1.1\n"            // 1 good
        "3;1.2\n"            // 2 twice
        "1;1.1.2\n"          // 3 list with its own account column
        "9;1\n"              // 4 no such list
        "5;\n"               // 5 no account
        "6;abc\n"            // 6 not an account
        "sem separador\n"    // 7
        "colunas;conta=A\n"  // 8 no balance
        "colunas;conta=A;saldo=B\n"
        "colunas;conta=A;saldo=C\n");
    std::vector<int> lines;
    for (const ImportProblem &p : map.problems) lines.push_back(p.line);
    EXPECT_EQ(lines, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 10}));
    EXPECT_NE(map.problems[0].reason.find("já recebeu conta na linha 1"), std::string::npos);
    EXPECT_NE(map.problems[1].reason.find("só as listas 3, 5, 6 e 7"), std::string::npos);
    EXPECT_EQ(map.settings.assignments.account(3), "1.1");
}

// Saved by Notepad as "ANSI": Windows-1252 and CRLF. What a problem quotes
// from the file comes out as UTF-8.
TEST(MapFile, ReadsWindows1252AndQuotesItAsUtf8) {
    const MapFile map = parseMapFile(
        "# mapa da filial de Maring\xE1 \x96 revisado\r\n"
        "3;2.1.1.05\r\n"
        "conta \x93" "errada\x94\r\n");
    EXPECT_EQ(map.settings.assignments.account(3), "2.1.1.05");
    ASSERT_EQ(map.problems.size(), 1u);
    EXPECT_EQ(problemText(map.problems[0]), "linha 3: esperado lista;conta ou colunas;..., sem \";\" em \"conta “errada”\"");
    // Notepad's "Unicode": UTF-16 with its mark.
    std::string utf16 = "\xFF\xFE";
    for (const char c : std::string("# filial\r\n5;1.1.3.06\r\n")) utf16 += std::string{c, '\0'};
    const MapFile unicode = parseMapFile(utf16);
    EXPECT_TRUE(unicode.problems.empty()) << problemText(unicode.problems.front());
    EXPECT_EQ(unicode.settings.assignments.account(5), "1.1.3.06");
}

TEST(MapFile, AFileThatCannotBeTextIsOneProblem) {
    struct Case {
        const char *name;
        std::string bytes;
        const char *reason;
    } cases[] = {
        {"UTF-16 without a mark", std::string("3\0;\0" "1\0", 6), "o arquivo está em UTF-16 sem a marca BOM"},
        {"UTF-8 mark, then Windows-1252", "\xEF\xBB\xBF# Maring\xE1\r\n3;1.1\r\n",
         "o arquivo começa com a marca BOM do UTF-8 mas não é UTF-8 válido (linha 1, coluna 9, byte E1)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const MapFile map = parseMapFile(c.bytes);
        ASSERT_EQ(map.problems.size(), 1u);
        EXPECT_EQ(map.problems[0].line, 0);
        EXPECT_NE(map.problems[0].reason.find(c.reason), std::string::npos) << map.problems[0].reason;
        EXPECT_EQ(map.settings.assignments.account(3), "") << "nothing read from a file that is refused";
    }
}

TEST(MapFile, AMissingFileIsOneProblem) {
    const MapFile map = readMapFile("/nonexistent/mapa.txt");
    ASSERT_EQ(map.problems.size(), 1u);
    EXPECT_EQ(map.problems[0].line, 0);
}

}  // namespace
