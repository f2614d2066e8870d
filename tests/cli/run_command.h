#pragma once
// Runs the conferencia command as a user would, without a shell: the words
// are passed as they are; standard output and error are collected.

#include <string>
#include <utility>
#include <vector>

namespace conferencia::testing {

struct CommandRun {
    int exitCode = -1;  // -1 when ended by a signal
    std::string out;
    std::string err;
};

/// `environment` entries ("NAME=value") are added to this process's own.
CommandRun runConferencia(const std::vector<std::string> &words, const std::vector<std::string> &environment = {},
                          const std::string &input = {});

/// A fresh empty folder for one test, removed at exit.
std::string scratchFolder(const std::string &name);

std::string fileContent(const std::string &path);

/// yyyy-mm-dd of today plus `offsetDays` (the demo's data lies around the
/// day it was made).
std::string localDate(int offsetDays);

}  // namespace conferencia::testing
