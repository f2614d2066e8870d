#pragma once
// What every benchmark over a demo database sets up the same way: its
// command-line arguments, the period it reads (company, dates), and the
// login to the database as the consultation's connection "Data_Base".
//
// Common arguments:
//   --database FILE                     a demo database (bench_demo_db, or conferencia demo-db)
//   --runs N                            alternating runs, the median quoted
//   --empresa N                         company, 1 by default
//   --de D --ate D --base D             yyyy-mm-dd; by default the year up to today
//                                       (the demo arranges its data around the day it was built)
//   --user U --password P               "bench"/"bench" by default (bench_demo_db's user)

#include <memory>
#include <string>

#include "platform/db/database.h"
#include "platform/db/date_time.h"

namespace conferencia::bench {

struct Period {
    double company = 1;
    db::DateTime from = 0, to = 0, base = 0;
};

/// The value after "--name", or `fallback`.
std::string argument(int argc, char **argv, const std::string &name, const std::string &fallback);

/// --runs, at least 1.
int runsArgument(int argc, char **argv, int fallback);

/// --empresa, --de, --ate, --base; exits with status 2 on a malformed date.
Period periodArguments(int argc, char **argv);

/// --database; prints the usage line and exits with status 2 without it.
std::string databaseArgument(int argc, char **argv, const char *usage);

/// Registers the embedded driver (with the build tree's server extension)
/// and logs in to `path` as --user/--password under the name "Data_Base";
/// exits with status 1 and the message when the login fails.
std::unique_ptr<db::Database> openDatabase(int argc, char **argv, const std::string &path);

}  // namespace conferencia::bench
