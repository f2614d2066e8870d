#pragma once
// The sub-commands of the conferencia command. Each returns the exit code.

#include <string>
#include <vector>

namespace conferencia::cli {

int runDemoDb(const std::vector<std::string> &args);
int runSql(const std::vector<std::string> &args);

}  // namespace conferencia::cli
