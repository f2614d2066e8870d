#pragma once
// A small demo database shared by the tests of one test program, with
// settings whose secrets match it. Created once, removed at exit.

#include <string>

#include "data/settings.h"

namespace conferencia::testing {

struct DemoFixture {
    std::string folder;        // temporary folder of this test program
    std::string databasePath;  // the demo database file
    std::string settingsPath;  // settings file, also in $CONFERENCIA_CONFIG
    data::Settings settings;   // role password, user and password of the demo
};

/// The shared demo database (scale 1000, seed 7, today's date), built at
/// the first call. Also registers the embedded driver.
const DemoFixture &demoFixture();

/// A fresh copy of the demo database, for tests that change it.
std::string copyOfDemoDatabase(const std::string &name);

}  // namespace conferencia::testing
