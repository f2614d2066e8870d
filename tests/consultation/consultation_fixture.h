#pragma once
// A copy of the demo database with small hand-made rows for the edge cases
// of the consultation's statements, in March 2001 (far from the demo's own
// dates) for companies 77 and 78, and a data module logged in on it.

#include <memory>
#include <string>

#include "consultation/consultation_tabs.h"
#include "data/datamodule_library.h"
#include "fixture_rows.h"

namespace conferencia::testing {

inline constexpr double kFixtureCompany = 77;
inline constexpr double kOtherCompany = 78;
inline constexpr Day kPeriodStart{2001, 3, 1};
inline constexpr Day kPeriodEnd{2001, 3, 31};
inline constexpr Day kBaseDate{2001, 3, 20};

/// The search inputs of the fixture: company 77 unless told, March 2001, base 20/03/2001.
consultation::SearchInputs fixtureInputs(double company = kFixtureCompany);

/// Settings pointing at `databasePath`, with the demo's secrets.
data::Settings settingsFor(const std::string &databasePath);

/// A copy of the demo database named `name` holding the fixture rows.
std::string fixtureDatabase(const std::string &name);

/// The data module logged in on the fixture database (built once per program).
class FixtureSession {
public:
    explicit FixtureSession(const std::string &databasePath, double company = kFixtureCompany);
    ~FixtureSession();
    data::TDataModule_Library &module() { return *module_; }

private:
    std::unique_ptr<data::TDataModule_Library> module_;
};

}  // namespace conferencia::testing
