#pragma once
// The command line of a sub-command: "--name value" options, repeatable
// ones, flags and positional words.

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace conferencia::cli {

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Arguments {
public:
    /// `withValue` names the options that take a value; `flags` those that do not.
    Arguments(const std::vector<std::string> &args, const std::vector<std::string> &withValue,
              const std::vector<std::string> &flags);

    std::optional<std::string> value(const std::string &name) const;
    std::string required(const std::string &name) const;
    std::vector<std::string> all(const std::string &name) const;
    bool flag(const std::string &name) const;
    const std::vector<std::string> &positional() const { return positional_; }

    /// A whole number option, with a clear message for anything else.
    std::optional<long long> integer(const std::string &name) const;

private:
    std::multimap<std::string, std::string> values_;
    std::vector<std::string> flags_;
    std::vector<std::string> positional_;
};

}  // namespace conferencia::cli
