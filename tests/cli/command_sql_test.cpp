// "conferencia sql": its output format, the typing of --param, the files it
// reads, its exit codes, and rows written as they are read.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>

#include "demo_fixture.h"
#include "result_type_cases.h"
#include "run_command.h"

using namespace conferencia::testing;

namespace {

// Runs "sql" on the shared demo database. The words are taken by value because the command and its
// database go in front of them. Tests whose statement changes data use copyOfDemoDatabase instead,
// so that the other tests do not see the change.
CommandRun sql(std::vector<std::string> words) {
    words.insert(words.begin(), {"sql", "--database", demoFixture().databasePath});
    return runConferencia(words);
}

// Covers the format of each kind of value: numbers, text, null, a date without a time and one with
// it.
TEST(SqlCommand, WritesAHeaderAndOneTabSeparatedLinePerRow) {
    // In the C++ literal the text value holds a real tab and one backslash. The output must show
    // them as \t and \\, because a raw tab would add a column. The nulls come out as empty fields,
    // with their tabs kept.
    const CommandRun r = sql({"select 1 n, 1.5 f, 'a\tb\\c' t, null z, "
                              "to_date('2026-02-28', 'yyyy-mm-dd') d, "
                              "to_date('2026-02-28 13:45:07', 'yyyy-mm-dd hh24:mi:ss') h from dual "
                              "union all select 2, -0.25, 'x', 'y', null, null from dual"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out,
              "N\tF\tT\tZ\tD\tH\n"
              "1\t1.5\ta\\tb\\\\c\t\t2026-02-28\t2026-02-28 13:45:07\n"
              "2\t-0.25\tx\ty\t\t\n");
    // A query without rows still writes its header, so an empty result can be told from a failure,
    // which writes nothing.
    EXPECT_EQ(sql({"select 1 n from dual where 1 = 0"}).out, "N\n");
}

TEST(SqlCommand, ATextIsPrintedAsTheTextItIsAndADateAsADate) {
    const std::string copy = copyOfDemoDatabase("sql-types.db");
    addResultTypeRows(copy);
    for (const auto &c : resultTypeCases()) {
        std::vector<std::string> words = {"sql", "--database", copy};
        if (*c.dateParameter) words.insert(words.end(), {"--param", std::string("d=") + c.dateParameter});
        words.push_back(c.statement);
        const CommandRun r = runConferencia(words);
        ASSERT_EQ(r.exitCode, 0) << c.name << ": " << r.err;
        std::string expected;
        for (const auto &row : c.rows) {
            for (size_t k = 0; k < row.size(); ++k) expected += (k ? "\t" : "") + row[k];
            expected += '\n';
        }
        const size_t header = r.out.find('\n');
        ASSERT_NE(header, std::string::npos) << c.name;
        EXPECT_EQ(r.out.substr(header + 1), expected) << c.name << ": " << c.statement;
    }
}

// The count is told on standard error in SQL*Plus's words, grouped as in
// Brazil; the output keeps only data.
TEST(SqlCommand, StatementThatTouchesRowsTellsTheirCountInWords) {
    const std::string copy = copyOfDemoDatabase("sql-update.db");
    const CommandRun n = runConferencia({"sql", "--database", copy, "select count(*) n from norva_fin.titulo_receber"});
    ASSERT_EQ(n.out.rfind("N\n", 0), 0u) << n.err;
    const std::string count = n.out.substr(2, n.out.size() - 3);
    ASSERT_GE(count.size(), 4u) << "the demo has thousands of receivables";
    std::string grouped = count;
    for (int k = static_cast<int>(grouped.size()) - 3; k > 0; k -= 3) grouped.insert(static_cast<size_t>(k), ".");
    struct Case {
        std::string statement;
        std::string err;
    };
    const Case cases[] = {
        {"update norva_fis.empresa set razao_social = razao_social where codigo_empresa = 1", "1 linha atualizada.\n"},
        {"update norva_fis.empresa set razao_social = razao_social where 1 = 0", "0 linhas atualizadas.\n"},
        {"update norva_fin.titulo_receber set valor = valor", grouped + " linhas atualizadas.\n"},
        {"insert into norva_fis.empresa (codigo_empresa, razao_social) values (99, 'x')", "1 linha criada.\n"},
        {"-- a nova\n/* só ela */ DELETE from norva_fis.empresa where codigo_empresa = 99", "1 linha deletada.\n"},
    };
    for (const Case &c : cases) {
        const CommandRun r = runConferencia({"sql", "--database", copy, "--", c.statement});
        ASSERT_EQ(r.exitCode, 0) << c.statement << ": " << r.err;
        EXPECT_EQ(r.out, "") << c.statement;
        EXPECT_EQ(r.err, c.err) << c.statement;
    }
}

TEST(SqlCommand, BlockReportsSuccessAsSqlPlusDoes) {
    const std::string copy = copyOfDemoDatabase("sql-block.db");
    const CommandRun r = runConferencia(
        {"sql", "--database", copy, "--", "-- empresa\nbegin norva.pkg_norva.set_empresa(2); end;"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Procedimento PL/SQL concluído com sucesso.\n");
}

// A column without an alias is headed by its own text in upper case and without blanks: "1 + 1"
// becomes "1+1". The upper case reaches into the quoted literal and its accented letters too.
TEST(SqlCommand, ExpressionsAreHeadedAsOracleHeadsThem) {
    const CommandRun r = sql({"select NORVA.PKG_NORVA.GET_EMPRESA, upper('ação'), 1 + 1 from dual"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "NORVA.PKG_NORVA.GET_EMPRESA\tUPPER('AÇÃO')\t1+1\n1\tAÇÃO\t2\n");
}

// Without a type the text decides: 007 is a number and prints as 7, while the forced type texto
// keeps the zeros. The values nan and 0x10 must stay text, although C's strtod would read both as
// numbers.
TEST(SqlCommand, ParamValuesAreTypedByTheirTextOrByTheForcedType) {
    struct Case {
        std::string param;
        std::string out;
    };
    const Case cases[] = {
        {"v=007", "7"},
        {"v:texto=007", "007"},
        {"v=2026-02-28", "2026-02-28"},
        {"v:data=2026-02-28", "2026-02-28"},
        {"v=1.5e3", "1500"},
        {"v:numero=-2", "-2"},
        {"v=nan", "nan"},
        {"v=0x10", "0x10"},
    };
    for (const Case &c : cases) {
        const CommandRun r = sql({"--param", c.param, "select :v v from dual"});
        EXPECT_EQ(r.exitCode, 0) << c.param << ": " << r.err;
        EXPECT_EQ(r.out, "V\n" + c.out + "\n") << c.param;
    }
    // A text that looks like a date is compared as a text only when asked.
    const CommandRun typed = sql({"--param", "d=2026-02-28", "select case when :d = to_date('2026-02-28', "
                                                             "'yyyy-mm-dd') then 'data' else 'texto' end k from dual"});
    EXPECT_EQ(typed.out, "K\ndata\n") << typed.err;
}

TEST(SqlCommand, ExitCodesAndMessages) {
    struct Case {
        const char *name;
        std::vector<std::string> words;
        int exitCode;
        const char *err;  // found in standard error
    };
    const Case cases[] = {
        {"ok", {"select 1 x from dual"}, 0, ""},
        {"help", {"--help"}, 0, ""},
        {"statement after --, beginning with a comment", {"--", "-- comentário\nselect 1 x from dual"}, 0, ""},
        {"comment without --", {"-- comentário\nselect 1 x from dual"}, 1, "vem depois de --"},
        {"unknown option", {"--databse", "x", "select 1 x from dual"}, 1, "opção desconhecida: --databse"},
        {"two statements", {"select 1 x from dual", "select 2 y from dual"}, 1, "palavra a mais"},
        {"company repeated", {"--company", "1", "--company", "2", "select 1 x from dual"}, 1, "mais de uma vez"},
        {"company too large", {"--company", "99999999999999999999", "select 1 x from dual"}, 1, "de 1 a 2147483647"},
        {"invalid date", {"--param", "d=2026-02-30", "select :d d from dual"}, 1, "não é uma data válida"},
        {"day first", {"--param", "d=31/12/2026", "select :d d from dual"}, 1, "não é uma data válida"},
        {"nan forced to a number", {"--param", "n:numero=nan", "select :n n from dual"}, 1, "não é um número"},
        {"parameter the statement lacks", {"--param", "x=1", "select 1 y from dual"}, 1, "não tem o parâmetro :x"},
        {"no statement", {}, 1, "dê uma instrução"},
        {"server error", {"select * from tabela_que_nao_existe"}, 1, "ORA-00942"},
        {"error on the first row", {"select 1/0 x from dual"}, 1, "ORA-01476"},
        {"server credentials", {"select * from norva.credencial_servidor"}, 1, "ORA-00942"},
        {"parameter without value", {"select :y y from dual"}, 1, "sem valor para o parâmetro"},
        {"unsupported clause", {"select 1 x from dual for update"}, 1, "cláusula não suportada na linha 1"},
        {"unknown package function", {"select norva.pkg_norva.nao_existe from dual"}, 1,
         "\"NORVA\".\"PKG_NORVA\".\"NAO_EXISTE\": invalid identifier"},
    };
    for (const Case &c : cases) {
        const CommandRun r = sql(c.words);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.name << ": " << r.err;
        // A script reading the output must not take a failure for an empty result.
        if (c.exitCode != 0) {
            EXPECT_EQ(r.out, "") << c.name;
        }
        if (*c.err) {
            EXPECT_NE(r.err.find(c.err), std::string::npos) << c.name << ": " << r.err;
            EXPECT_EQ(r.err.rfind("conferencia sql: ", 0), 0u) << c.name << ": " << r.err;
        }
    }
    EXPECT_NE(sql({"--help"}).out.find("--param NOME[:TIPO]=VALOR"), std::string::npos);
}

// The same statement is saved in several encodings. The accented literal shows that the bytes were
// read as UTF-8, and binary mode keeps them exactly as written here.
TEST(SqlCommand, StatementFileMayHaveAUtf8MarkButNotBeUtf16) {
    const std::string folder = scratchFolder("sql-files");
    const std::string statement = "select 'ção' x from dual\n";
    std::ofstream(folder + "/plain.sql", std::ios::binary) << statement;
    // These three bytes are the UTF-8 byte order mark, which must be skipped and not become part
    // of the statement.
    std::ofstream(folder + "/bom.sql", std::ios::binary) << "\xEF\xBB\xBF" << statement;
    // As SQL*Plus scripts end: a line with "/" alone runs the statement.
    std::ofstream(folder + "/sqlplus.sql", std::ios::binary) << statement << "/\r\n\n";
    // Little-endian UTF-16: the mark FF FE, then each ASCII character followed by a zero byte.
    std::string utf16 = "\xFF\xFE";
    // The braces build a string of two characters, zero included; appending it as a C string would
    // lose the zero.
    for (const char c : std::string("select 1 x from dual")) utf16 += std::string{c, '\0'};
    std::ofstream(folder + "/utf16.sql", std::ios::binary) << utf16;
    // Big-endian and without a mark: the zero comes before each character, so only the zero bytes
    // give the encoding away.
    std::string utf16be;
    for (const char c : std::string("select 1 x from dual")) utf16be += std::string{'\0', c};
    std::ofstream(folder + "/utf16-sem-marca.sql", std::ios::binary) << utf16be;

    for (const char *name : {"plain.sql", "bom.sql", "sqlplus.sql"}) {
        const CommandRun r = sql({"--file", folder + "/" + name});
        EXPECT_EQ(r.exitCode, 0) << name << ": " << r.err;
        EXPECT_EQ(r.out, "X\nção\n") << name;
    }
    for (const char *name : {"utf16.sql", "utf16-sem-marca.sql"}) {
        const CommandRun r = sql({"--file", folder + "/" + name});
        EXPECT_EQ(r.exitCode, 1) << name;
        EXPECT_NE(r.err.find("está em UTF-16; grave-o em UTF-8"), std::string::npos) << name << ": " << r.err;
    }
}

// The company name as stored, in hexadecimal, read past the command.
std::string storedCompanyName(const std::string &database) {
    sqlite3 *db = nullptr;
    sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(db, "select hex(razao_social) from NORVA_FIS__EMPRESA where codigo_empresa = 1", -1, &stmt,
                       nullptr);
    std::string hex = sqlite3_step(stmt) == SQLITE_ROW ? reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)) : "";
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return hex;
}

// A statement saved on Windows in "ANSI", as Notepad and SQL Developer do.
constexpr const char *kWindowsUpdate = "update norva_fis.empresa set razao_social = 'Maring\xE1 \x96 Filial \x80'\r\n"
                                       "where codigo_empresa = 1\r\n";
// "Maringá – Filial €" in UTF-8.
constexpr const char *kStoredName = "4D6172696E67C3A120E280932046696C69616C20E282AC";

TEST(SqlCommand, TextThatIsNotUtf8IsRefusedWithItsPlaceAndNothingIsStored) {
    const std::string folder = scratchFolder("sql-not-utf8");
    std::ofstream(folder + "/ansi.sql", std::ios::binary) << kWindowsUpdate;
    std::ofstream(folder + "/marca.sql", std::ios::binary) << "\xEF\xBB\xBF" << kWindowsUpdate;
    const std::string copy = copyOfDemoDatabase("sql-not-utf8.db");
    const std::string before = storedCompanyName(copy);
    struct Case {
        const char *name;
        std::vector<std::string> words;
        std::string err;
    };
    const Case cases[] = {
        {"file", {"--file", folder + "/ansi.sql"},
         "o arquivo " + folder + "/ansi.sql não está em UTF-8 (linha 1, coluna 52, byte E1); use texto em UTF-8 ou dê "
         "--codificacao windows-1252"},
        {"file with the UTF-8 mark", {"--codificacao", "windows-1252", "--file", folder + "/marca.sql"},
         "começa com a marca BOM do UTF-8 mas não é UTF-8 válido (linha 1, coluna 52, byte E1)"},
        {"statement", {"--", kWindowsUpdate}, "a instrução não está em UTF-8 (linha 1, coluna 52, byte E1)"},
        {"overlong slash in the statement", {"select 'a\xC0\xAF' x from dual"},
         "a instrução não está em UTF-8 (linha 1, coluna 10, byte C0)"},
        {"--param value",
         {"--param", "e=1", "--param", "nome=Maring\xE1", "update norva_fis.empresa set razao_social = :nome "
                                                          "where codigo_empresa = :e"},
         "o valor de --param nome não está em UTF-8 (coluna 7, byte E1)"},
        {"--param value, forced type", {"--param", "nome:texto=\xE1", "select :nome x from dual"},
         "o valor de --param nome não está em UTF-8 (coluna 1, byte E1)"},
        {"UTF-8 given as Windows-1252",
         {"--codificacao", "windows-1252", "--", "update norva_fis.empresa set razao_social = 'Maringá'"},
         "a instrução já está em UTF-8 (linha 1, coluna 52, byte C3); sem --codificacao windows-1252 ele é lido "
         "como está"},
        {"unknown encoding", {"--codificacao", "latin1", "--file", folder + "/ansi.sql"},
         "--codificacao: \"latin1\" não é aceita; use utf-8 (o padrão) ou windows-1252"},
    };
    for (const Case &c : cases) {
        std::vector<std::string> words = {"sql", "--database", copy};
        words.insert(words.end(), c.words.begin(), c.words.end());
        const CommandRun r = runConferencia(words);
        EXPECT_EQ(r.exitCode, 1) << c.name << ": " << r.err;
        EXPECT_EQ(r.out, "") << c.name;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.name << ": " << r.err;
        EXPECT_EQ(storedCompanyName(copy), before) << c.name;
    }
}

TEST(SqlCommand, Windows1252IsConvertedWhenAskedFromTheFileTheStatementAndParams) {
    const std::string folder = scratchFolder("sql-windows-1252");
    std::ofstream(folder + "/ansi.sql", std::ios::binary) << kWindowsUpdate;
    // As SQL*Plus scripts end, in "ANSI" and CRLF too.
    std::ofstream(folder + "/sqlplus.sql", std::ios::binary) << kWindowsUpdate << "/\r\n";
    struct Case {
        const char *name;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"file", {"--codificacao", "windows-1252", "--file", folder + "/ansi.sql"}},
        {"SQL*Plus file", {"--codificacao", "Windows-1252", "--file", folder + "/sqlplus.sql"}},
        {"statement", {"--codificacao", "windows-1252", "--", kWindowsUpdate}},
        {"--param value",
         {"--codificacao", "windows-1252", "--param", "e=1", "--param", "nome:texto=Maring\xE1 \x96 Filial \x80",
          "update norva_fis.empresa set razao_social = :nome where codigo_empresa = :e"}},
    };
    for (const Case &c : cases) {
        const std::string copy = copyOfDemoDatabase("sql-windows-1252.db");
        std::vector<std::string> words = {"sql", "--database", copy};
        words.insert(words.end(), c.words.begin(), c.words.end());
        const CommandRun r = runConferencia(words);
        ASSERT_EQ(r.exitCode, 0) << c.name << ": " << r.err;
        EXPECT_EQ(r.err, "1 linha atualizada.\n") << c.name;
        EXPECT_EQ(storedCompanyName(copy), kStoredName) << c.name;
        // What was stored is found by the same name typed in UTF-8.
        const CommandRun found = runConferencia({"sql", "--database", copy, "--codificacao", "utf-8",
                                                 "select count(*) n from norva_fis.empresa where razao_social = "
                                                 "'Maringá – Filial €'"});
        EXPECT_EQ(found.out, "N\n1\n") << c.name << ": " << found.err;
    }
}

// Checks both --database and --file with paths that cannot be used as files.
TEST(SqlCommand, PathsThatAreNotFilesSaySoInOurWords) {
    const std::string folder = scratchFolder("sql-paths");
    // The 300-character name is over Linux's limit of 255 for one name, and the whole path is over
    // its limit of 4096, so the system calls themselves reject it.
    const std::string longPath = folder + "/" + std::string(300, 'a') + "/" + std::string(5000, 'b') + ".db";
    const std::string textFile = folder + "/consulta.sql";
    std::ofstream(textFile) << "select 1 x from dual\n";
    struct Case {
        const char *name;
        std::vector<std::string> words;
        const char *err;
    };
    // Reading /dev/zero has no end, so a command that read the file before looking at its kind
    // would hang here.
    const Case cases[] = {
        {"database is a folder", {"sql", "--database", folder, "select 1 x from dual"}, "é uma pasta, não um arquivo"},
        {"database is a device", {"sql", "--database", "/dev/null", "select 1 x from dual"}, "é um dispositivo"},
        {"database is a text file",
         {"sql", "--database", textFile, "select 1 x from dual"},
         "não é um banco de dados"},
        {"database missing", {"sql", "--database", folder + "/falta.db", "select 1 x from dual"}, "não existe"},
        {"database path too long", {"sql", "--database", longPath, "select 1 x from dual"}, "o caminho é longo demais"},
        {"file is a folder",
         {"sql", "--database", demoFixture().databasePath, "--file", folder},
         "é uma pasta, não um arquivo"},
        {"file is a device", {"sql", "--database", demoFixture().databasePath, "--file", "/dev/zero"}, "é um dispositivo"},
        {"file path too long",
         {"sql", "--database", demoFixture().databasePath, "--file", longPath},
         "o caminho é longo demais"},
    };
    for (const Case &c : cases) {
        const CommandRun r = runConferencia(c.words);
        EXPECT_EQ(r.exitCode, 1) << c.name;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.name << ": " << r.err;
        // libstdc++ starts the text of its filesystem exceptions with these words; finding them
        // would mean that an exception reached the user untranslated.
        EXPECT_EQ(r.err.find("filesystem error"), std::string::npos) << c.name << ": " << r.err;
        // The path alone has more than 5300 characters, so a message that repeated it whole would
        // fail.
        EXPECT_LT(r.err.size(), 1000u) << c.name << ": the long path is shortened";
    }
}

// A database file the server cannot take is told in Portuguese, with its
// path and its cause, never as a failed extension load.
TEST(SqlCommand, ForeignOrDamagedDatabaseFilesSayWhatIsWrong) {
    const std::string folder = scratchFolder("sql-damaged");
    const std::string demo = fileContent(demoFixture().databasePath);
    // The demo must be large enough for half of it to be a file with many pages missing rather
    // than a tiny fragment.
    ASSERT_GT(demo.size(), 100000u);
    const std::string plain = folder + "/sqlite-comum.db";
    // A valid SQLite file made directly with the library, with a table of its own but nothing of
    // the ERP. It is closed before the command opens it.
    sqlite3 *db = nullptr;
    sqlite3_open(plain.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE T (A); INSERT INTO T VALUES (1)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    struct Case {
        const char *name;
        std::string path;
        std::string bytes;  // written to the path unless it is the plain SQLite file
        const char *err;
    };
    // SQLite accepts a file of zero bytes as an empty database, so that case gets the same message
    // as the plain one. The 50 bytes are less than SQLite's header of 100 bytes, yet enough to
    // start like one.
    const Case cases[] = {
        {"empty file", folder + "/vazio.db", "", "não é um banco de dados do ERP embutido"},
        {"plain SQLite database", plain, "", "não é um banco de dados do ERP embutido"},
        {"cut to half", folder + "/metade.db", demo.substr(0, demo.size() / 2), "está danificado ou truncado"},
        {"cut to 50 bytes", folder + "/cabecalho.db", demo.substr(0, 50), "está danificado ou truncado"},
    };
    for (const Case &c : cases) {
        // The plain database is already in place; writing its empty bytes field would truncate it
        // and turn the case into "empty file".
        if (c.path != plain) std::ofstream(c.path, std::ios::binary) << c.bytes;
        const CommandRun r =
            runConferencia({"sql", "--database", c.path, "select max(usuario_criacao) from norva_fin.titulo_receber"});
        EXPECT_EQ(r.exitCode, 1) << c.name << ": " << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.name << ": " << r.err;
        EXPECT_NE(r.err.find(c.path), std::string::npos) << c.name << ": the file is named: " << r.err;
        // Words that would send the user to the wrong cause: the extension, an internal server
        // error, or untranslated text from the lower layers.
        for (const char *misleading : {"extensão", "ORA-00600", "embedded", "SQLite:"})
            EXPECT_EQ(r.err.find(misleading), std::string::npos) << c.name << ": " << r.err;
    }
}

// Rows are written as they are read: when the statement fails at a later
// row, the rows before it have already been written.
TEST(SqlCommand, RowsAreWrittenAsTheyAreRead) {
    // The third value cannot be converted. By then the header and the rows 1 and 2 are out, and
    // they stay out although the exit code is 1. A script therefore has to look at the exit code,
    // not just at the output.
    const CommandRun r = sql({"select to_number(x) n from (select '1' x from dual union all select '2' from dual "
                              "union all select 'não é número' from dual)"});
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_EQ(r.out, "N\n1\n2\n") << r.err;
    EXPECT_NE(r.err.find("ORA-01722"), std::string::npos) << r.err;
}

}  // namespace
