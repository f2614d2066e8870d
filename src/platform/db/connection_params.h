#pragma once
// A connection's parameter list: ordered "NAME=value" lines.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace conferencia::db {

class ConnectionParams {
public:
    ConnectionParams() = default;
    explicit ConnectionParams(std::vector<std::string> lines) : lines_(std::move(lines)) {}
    ConnectionParams(const ConnectionParams &) = default;
    ConnectionParams(ConnectionParams &&) noexcept = default;
    ConnectionParams &operator=(const ConnectionParams &other);
    ConnectionParams &operator=(ConnectionParams &&other) noexcept;
    /// Wipes the lines from memory: "PASSWORD" and a connection string's
    /// PWD are passwords.
    ~ConnectionParams();

    /// Splits a text at CR LF, LF or CR; a final line break adds no empty line.
    static ConnectionParams fromText(std::string_view text);

    const std::vector<std::string> &lines() const { return lines_; }
    void append(std::string line) { lines_.push_back(std::move(line)); }
    void set(std::string_view name, std::string_view value);  // replaces the first line of that name, or appends
    bool empty() const { return lines_.empty(); }

    /// The value of the first line whose name matches without regard to case;
    /// the value is everything after the line's first "=". A line without "="
    /// is a name with an empty value.
    std::optional<std::string> value(std::string_view name) const;
    std::string valueOr(std::string_view name, std::string fallback) const;

    bool operator==(const ConnectionParams &other) const { return lines_ == other.lines_; }

private:
    void wipe() noexcept;
    std::vector<std::string> lines_;
};

bool equalsIgnoreCase(std::string_view a, std::string_view b);
std::string toUpperAscii(std::string_view s);
std::string toLowerAscii(std::string_view s);

}  // namespace conferencia::db
