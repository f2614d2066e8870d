#pragma once
// The command line of a sub-command: "--name value" (or "--name=value")
// options, flags, positional words, and "--" after which every word is
// positional (so that a statement may begin with "-- comment").
//
// Everything is checked as it is read: an unknown option, a single option
// given twice, a missing value and more positional words than the command
// takes are usage errors; "--help" or "-h" asks for the command's help.
// An unknown option close to a known one is told with the known one.
//
// Every command calls the company --empresa and the file it writes --saida;
// the older spellings are still accepted as the same option.

#include <climits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace conferencia::cli {

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// The largest number the options that end up in an int accept (company
/// codes, field numbers, languages).
inline constexpr long long kMaxInt = INT_MAX;
inline constexpr long long kMaxCode = INT_MAX;

/// An older spelling of an option and the name it stands for.
struct OptionAlias {
    const char *old;
    const char *name;
};
inline constexpr OptionAlias kOptionAliases[] = {{"company", "empresa"}, {"out", "saida"}};

/// The name `name` stands for: itself unless it is an older spelling.
std::string optionName(const std::string &name);

/// "--help" or "-h" was given: the command's usage is shown instead of running it.
struct HelpRequested {};

/// What a sub-command accepts.
struct ArgumentSpec {
    std::vector<std::string> withValue;   // options that take one value, given at most once
    std::vector<std::string> flags;       // options without a value, given at most once
    std::vector<std::string> repeatable;  // options that take a value and may be given again
    size_t maxPositional = 0;             // positional words the command takes
};

class Arguments {
public:
    /// Throws UsageError, or HelpRequested.
    Arguments(const std::vector<std::string> &args, const ArgumentSpec &spec);
    /// `withValue` names the options that take a value; `flags` those that do not.
    Arguments(const std::vector<std::string> &args, const std::vector<std::string> &withValue,
              const std::vector<std::string> &flags)
        : Arguments(args, ArgumentSpec{withValue, flags, {}, 0}) {}

    /// Names may be given in their older spelling too.
    std::optional<std::string> value(const std::string &name) const;
    std::string required(const std::string &name) const;
    std::vector<std::string> all(const std::string &name) const;
    bool flag(const std::string &name) const;
    const std::vector<std::string> &positional() const { return positional_; }

    /// The option as the user wrote it ("--company" for "empresa" when
    /// given so), for messages about its value.
    std::string spelled(const std::string &name) const;

    /// A whole number option in [min, max], with a clear message for
    /// anything else (signs, blanks, fractions, numbers out of range).
    std::optional<long long> integer(const std::string &name, long long min = LLONG_MIN,
                                     long long max = LLONG_MAX) const;

private:
    std::multimap<std::string, std::string> values_;
    std::vector<std::string> flags_;
    std::vector<std::string> positional_;
    std::map<std::string, std::string> spelled_;
};

/// A whole number in [min, max] written in decimal digits with an optional
/// leading "-"; nothing else (no blanks, "+", fraction or exponent).
std::optional<long long> parseWholeNumber(const std::string &text, long long min, long long max);

}  // namespace conferencia::cli
