// A failed command says why in Portuguese, whatever the failure: the
// system's English ("std::bad_alloc", "Too many levels of symbolic links")
// and the server's ORA text alone never reach the user.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <new>
#include <sstream>
#include <system_error>

#include "cli/failure_report.h"
#include "platform/db/db_error.h"

using namespace conferencia;

namespace {

int noCommand(const std::vector<std::string> &) { return 0; }

TEST(FailureReport, EveryFailureIsToldInPortuguese) {
    const cli::Command command{"sql", "  sql ...\n", noCommand};
    struct Case {
        const char *name;
        std::exception_ptr failure;
        const char *expected;
        const char *never;  // the system's own words, when it has any
    };
    const Case cases[] = {
        {"a refused allocation", std::make_exception_ptr(std::bad_alloc()),
         "conferencia sql: Não há memória suficiente para concluir a operação", "bad_alloc"},
        {"a loop of links", std::make_exception_ptr(std::filesystem::filesystem_error(
                                "status", "/dados/laco", std::error_code(ELOOP, std::generic_category()))),
         "conferencia sql: /dados/laco: o caminho tem ligações simbólicas demais", "Too many"},
        {"a database that cannot be written",
         std::make_exception_ptr(db::DbError::server(16000, "database or pluggable database open for read-only access")),
         "conferencia sql: o banco de dados só pode ser lido", nullptr},
    };
    for (const Case &c : cases) {
        std::ostringstream err;
        cli::reportFailure(command, {"--database", "x.db"}, c.failure, err);
        EXPECT_NE(err.str().find(c.expected), std::string::npos) << c.name << ": " << err.str();
        if (c.never) EXPECT_EQ(err.str().find(c.never), std::string::npos) << c.name << ": " << err.str();
    }
}

}  // namespace
