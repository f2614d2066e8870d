#include "demo_faults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "platform/text/number_text.h"

namespace conferencia::testing {

namespace {

// "-1.234,56" as cents.
std::optional<long long> brazilianCents(std::string text) {
    if (!std::regex_match(text, std::regex(R"(-?[0-9]{1,3}(\.[0-9]{3})*,[0-9]{2})"))) return std::nullopt;
    text.erase(std::remove(text.begin(), text.end(), '.'), text.end());
    std::replace(text.begin(), text.end(), ',', '.');
    const auto value = text::parseNumber(text);
    if (!value) return std::nullopt;
    return std::llround(*value * 100);
}

}  // namespace

std::vector<ManifestFault> readDemoFaults(const std::string &manifest) {
    std::vector<ManifestFault> faults;
    std::ifstream in(manifest, std::ios::binary);
    if (!in) {
        ADD_FAILURE() << "no manifest at " << manifest;
        return faults;
    }
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "data;conta;diferenca;tipo;lista;descricao");
    const std::regex fields(R"(([0-9]{4}-[0-9]{2}-[0-9]{2});([0-9.]+);([-0-9.,]+);([a-z_]+);([1-7]);.+)");
    while (std::getline(in, line)) {
        std::smatch m;
        if (!std::regex_match(line, m, fields)) {
            ADD_FAILURE() << "unreadable manifest line: " << line;
            continue;
        }
        const auto cents = brazilianCents(m[3]);
        if (!cents) {
            ADD_FAILURE() << "unreadable amount: " << line;
            continue;
        }
        faults.push_back({m[1], m[2], *cents, m[4], std::stoi(m[5])});
    }
    return faults;
}

std::map<std::string, long long> differencesAt(const std::vector<ManifestFault> &faults, const std::string &monthEnd) {
    std::map<std::string, long long> differences;
    for (const ManifestFault &f : faults)
        if (f.date <= monthEnd) differences[f.account] += f.cents;
    for (auto i = differences.begin(); i != differences.end();) i = i->second == 0 ? differences.erase(i) : std::next(i);
    return differences;
}

std::vector<std::pair<std::string, std::string>> demoTrialBalances(const std::string &database) {
    const std::filesystem::path db(database);
    const std::string prefix = db.stem().string() + ".balancete-";
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto &entry : std::filesystem::directory_iterator(db.parent_path())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0 && name.size() == prefix.size() + 14 && name.ends_with(".csv"))
            files.emplace_back(name.substr(prefix.size(), 10), entry.path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace conferencia::testing
