#include "connection_params.h"

#include "platform/secrets/secret_memory.h"

namespace conferencia::db {

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
        if (x != y) return false;
    }
    return true;
}

std::string toUpperAscii(std::string_view s) {
    std::string out(s);
    for (auto &c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return out;
}

std::string toLowerAscii(std::string_view s) {
    std::string out(s);
    for (auto &c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return out;
}

ConnectionParams &ConnectionParams::operator=(const ConnectionParams &other) {
    if (this != &other) {
        wipe();
        lines_ = other.lines_;
    }
    return *this;
}

ConnectionParams &ConnectionParams::operator=(ConnectionParams &&other) noexcept {
    if (this != &other) {
        wipe();
        lines_ = std::move(other.lines_);
    }
    return *this;
}

ConnectionParams::~ConnectionParams() { wipe(); }

void ConnectionParams::wipe() noexcept {
    for (auto &line : lines_) secrets::wipe(line);
}

ConnectionParams ConnectionParams::fromText(std::string_view text) {
    std::vector<std::string> lines;
    std::string current;
    bool pending = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(std::move(current));
            current.clear();
            pending = false;
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            current += c;
            pending = true;
        }
    }
    if (pending) lines.push_back(std::move(current));
    return ConnectionParams(std::move(lines));
}

std::optional<std::string> ConnectionParams::value(std::string_view name) const {
    for (const auto &line : lines_) {
        const size_t eq = line.find('=');
        const std::string_view lineName = eq == std::string::npos ? std::string_view(line) : std::string_view(line).substr(0, eq);
        if (equalsIgnoreCase(lineName, name)) return eq == std::string::npos ? std::string() : line.substr(eq + 1);
    }
    return std::nullopt;
}

std::string ConnectionParams::valueOr(std::string_view name, std::string fallback) const {
    auto v = value(name);
    return v ? *v : std::move(fallback);
}

void ConnectionParams::set(std::string_view name, std::string_view value) {
    for (auto &line : lines_) {
        const size_t eq = line.find('=');
        const std::string_view lineName = eq == std::string::npos ? std::string_view(line) : std::string_view(line).substr(0, eq);
        if (equalsIgnoreCase(lineName, name)) {
            std::string replacement = std::string(name) + "=" + std::string(value);
            secrets::wipe(line);
            line = std::move(replacement);
            return;
        }
    }
    lines_.push_back(std::string(name) + "=" + std::string(value));
}

}  // namespace conferencia::db
