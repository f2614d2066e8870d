/*
 * Turns the command line into the values a benchmark needs and opens its database. The readers of
 * runs, period, path and login all go through one linear scan of argv, so options may come in any
 * order and unknown ones pass silently. Bad dates, a missing path and a failed login end the
 * process here, so callers get usable values and need no error handling.
 */
#include "bench_session.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>

#include "platform/db/db_error.h"
#include "platform/db/embedded/embedded_driver.h"
#include "platform/db/embedded/server_extension.h"

namespace conferencia::bench {

namespace {

db::DateTime today() {
    const std::time_t now = std::time(nullptr);
    // tm_year counts from 1900 and tm_mon from 0, hence the offsets below; the time of day is
    // dropped.
    std::tm local{};
    localtime_r(&now, &local);
    return db::toDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

db::DateTime dateArgument(int argc, char **argv, const char *name, db::DateTime fallback) {
    const std::string text = argument(argc, argv, name, "");
    // An empty value counts as absent, so it takes the fallback instead of failing as a malformed
    // date.
    if (text.empty()) return fallback;
    const auto date = db::parseIso(text);
    if (!date) {
        std::fprintf(stderr, "--%s expects yyyy-mm-dd\n", name);
        std::exit(2);
    }
    return *date;
}

}  // namespace

std::string argument(int argc, char **argv, const std::string &name, const std::string &fallback) {
    // Stops one short of the end so that argv[i + 1] exists; a name given last without a value
    // yields the fallback. The first match wins.
    for (int i = 1; i + 1 < argc; ++i)
        if (argv[i] == "--" + name) return argv[i + 1];
    return fallback;
}

int runsArgument(int argc, char **argv, int fallback) {
    // atoi gives 0 for text that is no number, which max raises to one run.
    return std::max(1, std::atoi(argument(argc, argv, "runs", std::to_string(fallback)).c_str()));
}

Period periodArguments(int argc, char **argv) {
    const db::DateTime now = today();
    Period period;
    period.company = std::atof(argument(argc, argv, "empresa", "1").c_str());
    // Counting both end days, 364 days back makes a span of 365.
    period.from = dateArgument(argc, argv, "de", now - 364);
    period.to = dateArgument(argc, argv, "ate", now);
    period.base = dateArgument(argc, argv, "base", now);
    return period;
}

std::string databaseArgument(int argc, char **argv, const char *usage) {
    std::string path = argument(argc, argv, "database", "");
    if (path.empty()) {
        std::fprintf(stderr, "usage: %s\n", usage);
        std::exit(2);
    }
    return path;
}

std::unique_ptr<db::Database> openDatabase(int argc, char **argv, const std::string &path) {
    // The extension file and the driver are set up before open(), which needs them to log in.
    db::setServerExtensionFile(CONFERENCIA_SERVER_EXTENSION_FILE);
    db::registerEmbeddedDriver();
    auto database = std::make_unique<db::Database>("Data_Base");
    database->setParams(db::ConnectionParams({"SERVER NAME=" + path, "USER NAME=" + argument(argc, argv, "user", "bench"),
                                               "PASSWORD=" + argument(argc, argv, "password", "bench")}));
    try {
        database->open();
    } catch (const db::DbError &e) {
        std::fprintf(stderr, "login to %s failed: %s\n", path.c_str(), e.message().c_str());
        std::exit(1);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "login to %s failed: %s\n", path.c_str(), e.what());
        std::exit(1);
    }
    return database;
}

}  // namespace conferencia::bench
