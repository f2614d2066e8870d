#pragma once
// Runs the server's function and procedure templates the way the dialect
// translation does: every $n replaced by its argument in parentheses.

#include <sqlite3.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "server/embedded_server.h"

namespace conferencia::server::testing {

std::string expandTemplate(const std::string &sqlTemplate, const std::vector<std::string> &args);

/// An open connection, prepared as a server session, closed on destruction.
class TestConnection {
public:
    explicit TestConnection(const std::filesystem::path &file);
    /// An in-memory database holding the server schema.
    TestConnection();
    ~TestConnection();
    TestConnection(const TestConnection &) = delete;
    TestConnection &operator=(const TestConnection &) = delete;

    sqlite3 *db() const { return db_; }
    void exec(const std::string &sql) const;
    /// The first column of the first row as text; nullopt for NULL or no row.
    std::optional<std::string> text(const std::string &sql) const;
    std::optional<double> number(const std::string &sql) const;

    /// Calls a server function; arguments are SQL expressions ("'2024-01-31 00:00:00'", "7").
    std::optional<std::string> callText(const std::string &name, const std::vector<std::string> &args = {}) const;
    std::optional<double> callNumber(const std::string &name, const std::vector<std::string> &args = {}) const;
    /// Runs a server procedure's steps in order; throws std::runtime_error
    /// with SQLite's message when a step fails.
    void callProcedure(const std::string &name, const std::vector<std::string> &args = {}) const;

    const EmbeddedServer &server() const { return server_; }

private:
    std::string functionSql(const std::string &name, const std::vector<std::string> &args) const;

    sqlite3 *db_ = nullptr;
    EmbeddedServer server_;
};

/// A unique path in the temporary directory, removed on destruction.
class TempFile {
public:
    explicit TempFile(const std::string &stem);
    ~TempFile();
    const std::filesystem::path &path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace conferencia::server::testing
