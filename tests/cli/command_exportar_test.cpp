// "conferencia exportar" checks what it can before the seven statements
// run: the company exists, the target folder takes new files, the target
// is not read-only; every message has the command's prefix.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "demo_fixture.h"
#include "run_command.h"

using namespace conferencia::testing;

namespace {

std::vector<std::string> exportar(const std::string &empresa, const std::string &target) {
    return {"exportar", "--database", demoFixture().databasePath, "--empresa", empresa, "--de", "2001-03-01",
            "--ate", "2001-03-31", "--base", "2001-03-20", "--saida", target};
}

void expectEveryLinePrefixed(const std::string &err) {
    size_t start = 0;
    while (start < err.size()) {
        const size_t end = err.find('\n', start);
        EXPECT_EQ(err.compare(start, 22, "conferencia exportar: "), 0) << err;
        if (end == std::string::npos) break;
        start = end + 1;
    }
}

TEST(ExportarCommand, RefusesBeforeRunningTheStatements) {
    const std::string folder = scratchFolder("exportar");
    std::filesystem::create_directory(folder + "/pasta.xlsx");
    std::ofstream(folder + "/somente-leitura.xlsx") << "planilha do usuário";
    ::chmod((folder + "/somente-leitura.xlsx").c_str(), 0444);
    struct Case {
        const char *name;
        std::vector<std::string> words;
        const char *err;
    };
    const Case cases[] = {
        {"company that does not exist", exportar("999999", folder + "/a.xlsx"), "a empresa 999999 não existe"},
        {"missing folder", exportar("1", folder + "/falta/a.xlsx"), "a pasta de --saida"},
        {"folder that is a file", exportar("1", folder + "/somente-leitura.xlsx/a.xlsx"), "não é uma pasta"},
        {"target that is a folder", exportar("1", folder + "/pasta.xlsx"), "é uma pasta, não um arquivo"},
    };
    for (const Case &c : cases) {
        const CommandRun r = runConferencia(c.words);
        EXPECT_EQ(r.exitCode, 1) << c.name;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.name << ": " << r.err;
        EXPECT_EQ(r.err.find("Aguarde carregando"), std::string::npos) << c.name << ": nothing runs";
        expectEveryLinePrefixed(r.err);
    }
    EXPECT_FALSE(std::filesystem::exists(folder + "/a.xlsx"));
}

TEST(ExportarCommand, ReadOnlyTargetIsReportedOnceInPortugueseAndKept) {
    const std::string folder = scratchFolder("exportar-ro");
    const std::string target = folder + "/mensal.xlsx";
    std::ofstream(target) << "planilha do usuário";
    ::chmod(target.c_str(), 0444);
    const CommandRun r = runConferencia(exportar("1", target));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("somente leitura"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Could not"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("[ERROR]"), std::string::npos) << r.err;
    expectEveryLinePrefixed(r.err);
    EXPECT_EQ(fileContent(target), "planilha do usuário");
    EXPECT_EQ(std::filesystem::directory_iterator(folder)->path().filename(), "mensal.xlsx");
}

TEST(ExportarCommand, NewWorkbookGetsTheUsualModeAndEveryMessageIsPrefixed) {
    const std::string folder = scratchFolder("exportar-ok");
    const std::string target = folder + "/mensal.xlsx";
    const CommandRun r = runConferencia(exportar("1", target));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    expectEveryLinePrefixed(r.err);
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

}  // namespace
