#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "data/control_text_translation.h"
#include "data/datamodule_library.h"
#include "demo_fixture.h"

using conferencia::data::ControlTextTranslation;

namespace {

std::string writeFile(const std::string &folder, const std::string &text) {
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/" + ControlTextTranslation::kFileName;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

}  // namespace

TEST(ControlTextTranslation, SelectsTheSecondLanguageSectionClampedToTheLast) {
    const std::string folder = conferencia::testing::demoFixture().folder + "/translation";
    struct Case {
        const char *name;
        const char *text;
        long locale;
        const char *today;  // translation of "Hoje" in the selected language, nullptr for none
    } cases[] = {
        {"two languages", "[1046]\nHoje=Hoje\n[1034]\nHoje=Hoy\n", 1034, "Hoy"},
        {"three languages", "[1046]\nHoje=Hoje\n[1033]\nHoje=Today\n[1034]\nHoje=Hoy\n", 1033, "Today"},
        {"one language", "[1034]\nHoje=Hoy\n", 1034, "Hoy"},
        {"custom strings are no language", "[Custom Resource Strings]\nHoje=X\n[1034]\nHoje=Hoy\n", 1034, "Hoy"},
        {"no language at all", "[Custom Resource Strings]\nHoje=X\n", -1, nullptr},
    };
    for (const auto &c : cases) {
        ControlTextTranslation t;
        t.load(writeFile(folder, c.text));
        EXPECT_EQ(t.selectedLocale(), c.locale) << c.name;
        EXPECT_EQ(t.active(), c.locale != -1) << c.name;
        if (c.today) EXPECT_EQ(t.text("Hoje"), c.today) << c.name;
        else EXPECT_FALSE(t.text("Hoje").has_value()) << c.name;
    }
}

TEST(ControlTextTranslation, ABrokenFileIsReportedAndTheModuleIsCreatedAllTheSame) {
    const auto &f = conferencia::testing::demoFixture();
    const std::string folder = f.folder + "/broken";
    writeFile(folder, "[1046]\nHoje=Hoje\n[Portugues]\nHoje=Hoje\n");
    std::vector<std::string> reported;
    conferencia::data::TDataModule_Library module(f.settings, folder,
                                                  [&](const std::exception &e) { reported.push_back(e.what()); });
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_NE(reported[0].find("Portugues"), std::string::npos) << reported[0];
    EXPECT_FALSE(module.cxLocalizer().active()) << "the controls keep their built-in texts";
    EXPECT_FALSE(module.Database1().connected());
}

TEST(ControlTextTranslation, NoFileIsNoError) {
    const auto &f = conferencia::testing::demoFixture();
    int reported = 0;
    conferencia::data::TDataModule_Library module(f.settings, f.folder + "/none", [&](const std::exception &) { ++reported; });
    EXPECT_EQ(reported, 0);
    EXPECT_FALSE(module.cxLocalizer().active());
}
