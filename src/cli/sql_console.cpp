#include "cli/sql_console.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#ifdef CONFERENCIA_HAVE_LIBEDIT
#include <editline/readline.h>
#endif

#include "cli/sql_runner.h"
#include "cli/sql_script_splitter.h"
#include "platform/db/database.h"

namespace conferencia::cli {
namespace {

std::string historyPath() {
    std::filesystem::path base;
    if (const char *data = std::getenv("XDG_DATA_HOME"); data && *data) base = data;
    else if (const char *home = std::getenv("HOME"); home && *home) base = std::filesystem::path(home) / ".local/share";
    else return {};
    std::error_code ignored;
    std::filesystem::create_directories(base / "conferencia", ignored);
    return (base / "conferencia" / "historico-sql").string();
}

#ifdef CONFERENCIA_HAVE_LIBEDIT
class LineReader {
public:
    LineReader() : history_(historyPath()) {
        using_history();
        stifle_history(1000);
        if (!history_.empty()) read_history(history_.c_str());
    }
    ~LineReader() {
        if (!history_.empty()) write_history(history_.c_str());
    }
    std::optional<std::string> read(const std::string &prompt) {
        char *line = readline(prompt.c_str());
        if (!line) return std::nullopt;
        std::string text(line);
        std::free(line);
        if (text.find_first_not_of(" \t") != std::string::npos) add_history(text.c_str());
        return text;
    }

private:
    std::string history_;
};
#else
// Built without libedit: plain lines, no editing or history.
class LineReader {
public:
    std::optional<std::string> read(const std::string &prompt) {
        std::cout << prompt << std::flush;
        std::string text;
        if (!std::getline(std::cin, text)) return std::nullopt;
        return text;
    }
};
#endif

// Ctrl-C in the console stops the statement that runs (it then fails with
// ORA-01013 and the console goes on) and otherwise does nothing: the
// session and its open transaction stay, as in psql. Only exit leaves.
class InterruptScope {
public:
    explicit InterruptScope(db::Database &database) {
        target().store(&database);
        struct sigaction action {};
        action.sa_handler = &InterruptScope::onInterrupt;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        ::sigaction(SIGINT, &action, &previous_);
    }
    ~InterruptScope() {
        ::sigaction(SIGINT, &previous_, nullptr);
        target().store(nullptr);
    }
    InterruptScope(const InterruptScope &) = delete;
    InterruptScope &operator=(const InterruptScope &) = delete;

private:
    static std::atomic<db::Database *> &target() {
        static std::atomic<db::Database *> database{nullptr};
        return database;
    }
    // Sets the engine's flag to stop and our own; nothing else happens in
    // the handler.
    static void onInterrupt(int) {
        interrupted().store(true);
        if (db::Database *database = target().load()) database->interrupt();
    }
    static std::atomic<bool> &interrupted() {
        static std::atomic<bool> flag{false};
        return flag;
    }

public:
    /// True once, after a Ctrl-C since the last call.
    static bool takeInterrupt() { return interrupted().exchange(false); }

private:
    struct sigaction previous_ {};
};

}  // namespace

int runSqlConsole(db::Database &database, SqlRunner &runner, std::ostream &err, InputEncoding encoding) {
    err << "conferencia sql: termine cada instrução com ; (um bloco PL/SQL com uma linha /); "
           "Ctrl-C interrompe a instrução em execução; exit ou quit para sair\n";
    const InterruptScope interrupts(database);
    SqlScriptSession session(database, runner, err, false, false);
    SqlScriptSplitter splitter;
    LineReader reader;
    while (!splitter.exited()) {
        const std::string prompt =
            splitter.pending() ? "  " + std::to_string(splitter.pendingLines() + 1) + "  " : "SQL> ";
        InterruptScope::takeInterrupt();
        const std::optional<std::string> line = reader.read(prompt);
        if (!line && InterruptScope::takeInterrupt()) {
            // Ctrl-C while typing: the statement begun is dropped, as in psql.
            splitter.discardPending();
            std::cout << '\n';
            continue;
        }
        if (!line) {
            std::cout << '\n';
            break;
        }
        std::string text;
        try {
            text = inputText(*line, encoding, "a linha", false);
        } catch (const std::exception &e) {
            err << "conferencia sql: " << e.what() << '\n';
            continue;
        }
        for (const auto &statement : splitter.addLine(text)) session.run(statement);
    }
    session.finish();
    return 0;
}

}  // namespace conferencia::cli
