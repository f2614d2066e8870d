#include "settings.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

namespace conferencia::data {
namespace {

std::string home() {
    const char *h = std::getenv("HOME");
    return h && *h ? h : "/tmp";
}

std::string trim(const std::string &s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

}  // namespace

std::string Settings::defaultPath() {
    if (const char *p = std::getenv("CONFERENCIA_CONFIG"); p && *p) return p;
    if (const char *x = std::getenv("XDG_CONFIG_HOME"); x && *x) return std::string(x) + "/conferencia/conferencia.ini";
    return home() + "/.config/conferencia/conferencia.ini";
}

std::string Settings::dataFolder() {
    std::string folder;
    if (const char *x = std::getenv("XDG_DATA_HOME"); x && *x) folder = std::string(x) + "/conferencia";
    else folder = home() + "/.local/share/conferencia";
    std::filesystem::create_directories(folder);
    return folder;
}

Settings Settings::load(const std::string &path) {
    Settings s;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const std::string t = trim(line);
        if (t.empty() || t[0] == '#' || t[0] == ';' || t[0] == '[') continue;
        const auto eq = t.find('=');
        if (eq == std::string::npos) continue;
        // The value is kept exactly: a password may start or end with blanks.
        std::string value = line.substr(line.find('=') + 1);
        if (!value.empty() && value.back() == '\r') value.pop_back();
        s.values_[trim(t.substr(0, eq))] = value;
    }
    return s;
}

std::optional<std::string> Settings::value(const std::string &key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void Settings::save(const std::string &path) const {
    const std::filesystem::path p(path);
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        if (!out) throw std::runtime_error("Não foi possível gravar as configurações em " + path);
        ::chmod(temp.c_str(), 0600);
        out << "# conferencia settings: keep this file private\n";
        for (const auto &[k, v] : values_) out << k << "=" << v << "\n";
        if (!out.flush()) throw std::runtime_error("Não foi possível gravar as configurações em " + path);
    }
    std::filesystem::rename(temp, path);
}

bool Settings::ensureSecrets() {
    bool changed = false;
    for (const char *key : {kRolePassword, kPassword}) {
        if (!value(key)) {
            set(key, randomPassword());
            changed = true;
        }
    }
    if (!value(kUserName)) {
        set(kUserName, "conferencia");
        changed = true;
    }
    return changed;
}

std::string randomPassword(size_t length) {
    static const char kAlphabet[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::random_device rd;
    std::uniform_int_distribution<size_t> pick(0, sizeof(kAlphabet) - 2);
    std::string out;
    for (size_t i = 0; i < length; ++i) out += kAlphabet[pick(rd)];
    return out;
}

}  // namespace conferencia::data
