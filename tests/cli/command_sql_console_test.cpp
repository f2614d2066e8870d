// The console of "conferencia sql", driven through a pseudo-terminal as a
// person types: prompts, statements over lines, the table output, errors
// that do not end it, history, and its one transaction.

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <vector>

#include "demo_fixture.h"
#include "run_command.h"

using namespace conferencia::testing;

namespace {

class Console {
public:
    Console(const std::string &database, const std::string &dataHome) {
        pid_ = ::forkpty(&fd_, nullptr, nullptr, nullptr);
        if (pid_ == 0) {
            ::setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
            ::setenv("TERM", "xterm", 1);
            ::execl(CONFERENCIA_CLI, CONFERENCIA_CLI, "sql", "--database", database.c_str(), static_cast<char *>(nullptr));
            ::_exit(127);
        }
    }
    ~Console() {
        if (pid_ > 0 && !waited_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (fd_ >= 0) ::close(fd_);
    }

    /// True once `text` appears past what was read before, within `ms`
    /// milliseconds; it is then left to until() to take.
    bool shows(const std::string &text, int ms) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (buffer_.find(text, seen_) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            char chunk[4096];
            const ssize_t n = ::read(fd_, chunk, sizeof chunk);
            if (n <= 0) break;
            buffer_.append(chunk, static_cast<size_t>(n));
        }
        return buffer_.find(text, seen_) != std::string::npos;
    }

    /// Reads until `text` appears past what was read before; all that was read up to it.
    std::string until(const std::string &text) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (buffer_.find(text, seen_) == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                                    std::chrono::steady_clock::now());
            if (left.count() <= 0) break;
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
            char chunk[4096];
            const ssize_t n = ::read(fd_, chunk, sizeof chunk);
            if (n <= 0) break;
            buffer_.append(chunk, static_cast<size_t>(n));
        }
        const size_t at = buffer_.find(text, seen_);
        if (at == std::string::npos) {
            ADD_FAILURE() << "no \"" << text << "\" in: " << buffer_.substr(seen_);
            return buffer_.substr(seen_);
        }
        std::string got = buffer_.substr(seen_, at + text.size() - seen_);
        seen_ = at + text.size();
        return got;
    }
    // As a person, a moment after the prompt: libedit sets the terminal up
    // after showing it, and keys sent before that may be dropped.
    void type(const std::string &keys) {
        ::usleep(200000);
        ASSERT_EQ(::write(fd_, keys.data(), keys.size()), ssize_t(keys.size()));
    }
    /// The console's exit code; -1 when it has not ended within a minute (it is then killed).
    int exitCode() {
        int status = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "the console did not end; it showed: " << buffer_.substr(seen_);
                return -1;
            }
            // Keep the terminal drained so that the console never blocks writing.
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 50) > 0) {
                char chunk[4096];
                const ssize_t n = ::read(fd_, chunk, sizeof chunk);
                if (n > 0) buffer_.append(chunk, static_cast<size_t>(n));
            }
        }
        waited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    int fd_ = -1;
    bool waited_ = false;
    std::string buffer_;
    size_t seen_ = 0;
};

std::string companyOne(const std::string &database) {
    return runConferencia({"sql", "--database", database,
                           "select razao_social from norva_fis.empresa where codigo_empresa = 1"})
        .out;
}

TEST(SqlConsole, RunsWhatIsTypedUntilExitAndCommits) {
    const std::string copy = copyOfDemoDatabase("sql-console.db");
    const std::string home = scratchFolder("sql-console-home");
    Console c(copy, home);
    EXPECT_NE(c.until("SQL> ").find("exit ou quit para sair"), std::string::npos);
    c.type("select 1 n,\r");
    c.until("  2  ");
    c.type("'x' t from dual;\r");
    const std::string table = c.until("SQL> ");
    EXPECT_NE(table.find("N | T\r\n--+--\r\n1 | x\r\n(1 linha)\r\n"), std::string::npos) << table;

    c.type("select * from tabela_que_nao_existe;\r");
    EXPECT_NE(c.until("SQL> ").find("ORA-00942"), std::string::npos);

    c.type("update norva_fis.empresa set razao_social = 'Console' where codigo_empresa = 1\r");
    c.until("  2  ");
    c.type("/\r");
    EXPECT_NE(c.until("SQL> ").find("1 linha atualizada."), std::string::npos);
    // The last line again from the history, with the up arrow.
    c.type("select razao_social from norva_fis.empresa where codigo_empresa = 1;\r");
    c.until("SQL> ");
    c.type("\x1b[A\r");
    EXPECT_NE(c.until("SQL> ").find("Console"), std::string::npos);
    c.type("begin\r");
    c.until("  2  ");
    c.type("  norva.pkg_norva.set_empresa(2);\r");
    c.until("  3  ");
    c.type("end;\r");
    c.until("  4  ");
    c.type("/\r");
    EXPECT_NE(c.until("SQL> ").find("Procedimento PL/SQL concluído com sucesso."), std::string::npos);
    c.type("exit\r");
    EXPECT_EQ(c.exitCode(), 0);
    EXPECT_EQ(companyOne(copy), "RAZAO_SOCIAL\nConsole\n");
    EXPECT_NE(fileContent(home + "/conferencia/historico-sql").find("set_empresa(2)"), std::string::npos);
}

TEST(SqlConsole, RollbackUndoesAndTheEndOfInputLeavesCommitting) {
    const std::string copy = copyOfDemoDatabase("sql-console-rollback.db");
    const std::string before = companyOne(copy);
    Console c(copy, scratchFolder("sql-console-rollback-home"));
    c.until("SQL> ");
    c.type("update norva_fis.empresa set razao_social = 'Desfeita' where codigo_empresa = 1;\r");
    c.until("SQL> ");
    c.type("rollback;\r");
    EXPECT_NE(c.until("SQL> ").find("Rollback concluído."), std::string::npos);
    EXPECT_EQ(companyOne(copy), before);
    c.type("update norva_fis.empresa set razao_social = 'Mantida' where codigo_empresa = 2;\r");
    c.until("SQL> ");
    c.type("\x04");  // Ctrl-D
    EXPECT_EQ(c.exitCode(), 0);
    EXPECT_EQ(companyOne(copy), before);
    const CommandRun two = runConferencia({"sql", "--database", copy,
                                           "select razao_social from norva_fis.empresa where codigo_empresa = 2"});
    EXPECT_EQ(two.out, "RAZAO_SOCIAL\nMantida\n");
}

// Ctrl-C stops a long statement (ORA-01013) and, at a prompt, does nothing:
// the console and its open transaction go on, and exit commits.
TEST(SqlConsole, CtrlCStopsTheStatementAndKeepsTheSession) {
    const std::string copy = copyOfDemoDatabase("sql-console-interrupt.db");
    Console c(copy, scratchFolder("sql-console-interrupt-home"));
    c.until("SQL> ");
    c.type("update norva_fis.empresa set razao_social = 'Guardada' where codigo_empresa = 1;\r");
    c.until("SQL> ");
    c.type("select count(*) from tabela_que_nao_existe,\r");
    c.until("  2  ");
    c.type("\x03");  // Ctrl-C while typing: the statement begun is dropped
    c.until("SQL> ");
    c.type("select count(*) from norva_fin.titulo_receber a, norva_fin.titulo_receber b,\r");
    c.until("  2  ");
    c.type("norva_fin.titulo_receber c, norva_fin.titulo_receber d;\r");
    // Ctrl-C while it runs (again, should one come before the engine starts).
    for (int tries = 0; tries < 20 && !c.shows("ORA-01013", 500); ++tries) c.type("\x03");
    const std::string told = c.until("SQL> ");
    EXPECT_NE(told.find("ORA-01013"), std::string::npos) << told;
    EXPECT_EQ(told.find("TABELA_QUE_NAO_EXISTE"), std::string::npos) << "the dropped statement ran: " << told;
    c.type("exit\r");
    EXPECT_EQ(c.exitCode(), 0);
    EXPECT_EQ(companyOne(copy), "RAZAO_SOCIAL\nGuardada\n");
}

}  // namespace
