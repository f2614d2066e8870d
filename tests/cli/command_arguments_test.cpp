// The arguments of every sub-command: each answers --help, and unknown
// options, stray words, repeated options and numbers out of range are
// errors reported before anything runs or any window opens.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <fstream>

#include "demo_fixture.h"
#include "run_command.h"

using namespace conferencia::testing;

namespace {

// Help is a success: exit code 0, the usage on standard output and nothing on standard error, for
// both spellings.
TEST(CommandArguments, EverySubCommandAnswersHelp) {
    for (const char *command : {"consulta", "demo-db", "exportar", "pesquisa", "sql"}) {
        for (const char *help : {"--help", "-h"}) {
            const CommandRun r = runConferencia({command, help});
            EXPECT_EQ(r.exitCode, 0) << command << " " << help << ": " << r.err;
            EXPECT_NE(r.out.find(std::string("conferencia ") + command), std::string::npos) << r.out;
            EXPECT_TRUE(r.err.empty()) << command << ": " << r.err;
        }
    }
}

TEST(CommandArguments, BadArgumentsAreClearErrors) {
    const std::string db = demoFixture().databasePath;
    const std::string folder = scratchFolder("arguments");
    struct Case {
        std::vector<std::string> words;
        std::string err;
    };
    const Case cases[] = {
        {{"consulta", "--language", "4294967297"}, "--language espera um número inteiro de 0 a 2147483647"},
        {{"consulta", "--language", "2", "--language", "3"}, "--language foi dada mais de uma vez"},
        {{"consulta", "--modeles"}, "opção desconhecida: --modeles"},
        {{"consulta", "demo.db"}, "não aceita palavras soltas"},
        {{"consulta", "--database", folder}, "é uma pasta, não um arquivo"},
        {{"pesquisa", "--dialogo", "1", "--database", db, "--sql", "select 1 x from dual", "--company",
          "99999999999999999999"},
         "--company espera um número inteiro de 1 a 2147483647"},
        {{"pesquisa", "--dialogo", "7", "--database", db, "--sql", "select 1 x from dual"}, "--dialogo espera 1, 2, 5 ou 5r"},
        {{"pesquisa", "--dialogo", "2", "--database", db, "--sql", "select 1 x from dual", "--result-field", "um"},
         "--result-field espera um número inteiro"},
        {{"pesquisa", "--dialogo", "2", "--dialogo", "5", "--database", db, "--sql", "x"}, "--dialogo foi dada mais de uma vez"},
        {{"pesquisa", "--dialogo", "2", "--database", db, "--sql", "x", "sobra"}, "não aceita palavras soltas"},
        {{"pesquisa", "--dialogo", "2", "--database", "/dev/null", "--sql", "x"}, "é um dispositivo"},
        {{"demo-db", "--out", folder + "/x.db", "--scale", "99999999999999999999"}, "--scale espera um número inteiro"},
        {{"demo-db", "--out", folder + "/x.db", "--seed", "-1"}, "--seed espera um número inteiro"},
        {{"demo-db", "--out", folder + "/x.db", "--anos", "11"}, "--anos espera um número inteiro de 1 a 10"},
        {{"demo-db", "--out", folder + "/x.db", "--anos", "0"}, "--anos espera um número inteiro de 1 a 10"},
        {{"demo-db", "--out", folder + "/x.db", "--out", folder + "/y.db"}, "--out foi dada mais de uma vez"},
        {{"demo-db", "--out", folder}, "é uma pasta, não um arquivo"},
        {{"demo-db", "--out", folder + "/falta/x.db"}, "a pasta de --out " + folder + "/falta: não existe"},
        {{"exportar", "--empresa", "4294967373", "--database", db}, "--empresa espera um número inteiro de 1 a 2147483647"},
        {{"sql", "--database", db, "--company", "4294967297", "select 1 x from dual"}, "--company espera um número inteiro"},
        {{"sql", "--database", db, "--company", "999999", "select 1 x from dual"},
         "a empresa 999999 não existe no banco de dados"},
    };
    for (const Case &c : cases) {
        const CommandRun r = runConferencia(c.words);
        EXPECT_EQ(r.exitCode, 1) << c.words[0] << " " << c.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        EXPECT_EQ(r.err.rfind("conferencia " + c.words[0] + ": ", 0), 0u) << r.err;
    }
    EXPECT_FALSE(std::filesystem::exists(folder + "/x.db"));
    EXPECT_FALSE(std::filesystem::exists(folder + "/y.db"));
}

// Called with nothing, a command tells what it takes, not only the first thing missing.
TEST(CommandArguments, ACommandCalledBareShowsItsUsageAfterTheError) {
    for (const char *command : {"exportar", "pesquisa", "sql"}) {
        const CommandRun r = runConferencia({command});
        EXPECT_EQ(r.exitCode, 1) << command;
        EXPECT_EQ(r.err.rfind(std::string("conferencia ") + command + ": ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find("\n" + std::string(command) + ":\n  conferencia " + command + " "), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << command;
    }
}

TEST(CommandArguments, UnknownCommandIsAnError) {
    // "exporta" is one letter short of a real command: abbreviations are not completed.
    const CommandRun r = runConferencia({"exporta"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("comando desconhecido: exporta"), std::string::npos) << r.err;
}

TEST(DemoDbCommand, ExistingFileIsReplacedOnlyWithForce) {
    const std::string folder = scratchFolder("demo-db");
    const std::string out = folder + "/banco.db";
    // The temporary stream is destroyed at the end of this statement, so the text is flushed and
    // the file closed before the command runs.
    std::ofstream(out) << "dados do usuário";
    const CommandRun refused = runConferencia({"demo-db", "--out", out});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("já existe; use --force para substituí-lo"), std::string::npos) << refused.err;
    // A refusal must leave the old content untouched, not merely report the error.
    EXPECT_EQ(fileContent(out), "dados do usuário");

    const CommandRun forced = runConferencia({"demo-db", "--out", out, "--force", "--seed", "3", "--scale", "1000"});
    EXPECT_EQ(forced.exitCode, 0) << forced.err;
    // The match is tried at position 0 only, so the new file must start with the SQLite header and
    // cannot still hold the user's text.
    EXPECT_NE(fileContent(out).rfind("SQLite format 3", 0), std::string::npos);
    // The header alone does not show a usable database, so a query is run against it as well. Only
    // its success is checked, not the count.
    const CommandRun count = runConferencia({"sql", "--database", out, "select count(*) n from norva_fis.empresa"});
    EXPECT_EQ(count.exitCode, 0) << count.err;
}

// The trial balances, the manifest and the map beside the database are
// somebody's files too: any of them there stops the command before it
// writes anything. The trial balances are the last twelve month-ends'.
TEST(DemoDbCommand, ExistingCompanionFilesAreReplacedOnlyWithForce) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const std::string lastMonthEnd = "banco.balancete-" + localDate(-local.tm_mday) + ".csv";
    for (const std::string companion : {lastMonthEnd, std::string("banco.falhas.csv"), std::string("banco.mapa.txt")}) {
        SCOPED_TRACE(companion);
        const std::string folder = scratchFolder("demo-db-" + companion);
        const std::string out = folder + "/banco.db";
        const std::string kept = folder + "/" + companion;
        std::ofstream(kept) << "arquivo do usuário";
        const CommandRun refused = runConferencia({"demo-db", "--out", out, "--scale", "1000"});
        EXPECT_EQ(refused.exitCode, 1);
        EXPECT_NE(refused.err.find("o arquivo " + kept + " já existe; use --force para substituí-lo"), std::string::npos)
            << refused.err;
        EXPECT_EQ(fileContent(kept), "arquivo do usuário");
        EXPECT_FALSE(std::filesystem::exists(out)) << "nothing is written";
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);

        const CommandRun forced = runConferencia({"demo-db", "--out", out, "--force", "--scale", "1000"});
        EXPECT_EQ(forced.exitCode, 0) << forced.err;
        EXPECT_NE(fileContent(kept), "arquivo do usuário");
    }
}

}  // namespace
