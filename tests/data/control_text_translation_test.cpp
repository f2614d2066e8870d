#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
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

// The file is written on Windows: "ANSI" (Windows-1252) or UTF-8 with the
// BOM, with CRLF. Either way the texts come out in UTF-8.
TEST(ControlTextTranslation, ReadsTheFileAsWindowsWritesIt) {
    const std::string folder = conferencia::testing::demoFixture().folder + "/translation-windows";
    std::string utf16 = "\xFF\xFE";
    for (const char16_t c :
         std::u16string(u"[1046]\r\nGridSortAscending=x\r\n[1034]\r\nGridSortAscending=Clasificación – ascendente “A…Z”\r\n"))
        utf16 += std::string{static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    struct Case {
        const char *name;
        std::string bytes;
    } cases[] = {
        {"Windows-1252", "[1046]\r\nGridSortAscending=x\r\n[1034]\r\nGridSortAscending=Clasificaci\xF3n \x96 ascendente "
                         "\x93" "A\x85Z\x94\r\n"},
        {"UTF-8 with its mark", "\xEF\xBB\xBF[1046]\r\nGridSortAscending=x\r\n[1034]\r\n"
                                "GridSortAscending=Clasificación – ascendente “A…Z”\r\n"},
        {"UTF-16 (Notepad's \"Unicode\")", utf16},
    };
    for (const Case &c : cases) {
        ControlTextTranslation t;
        t.load(writeFile(folder, c.bytes));
        EXPECT_EQ(t.selectedLocale(), 1034) << c.name;
        EXPECT_EQ(t.text("GridSortAscending"), "Clasificación – ascendente “A…Z”") << c.name;
    }
}

TEST(ControlTextTranslation, AFileThatCannotBeTextIsRefusedByName) {
    const std::string folder = conferencia::testing::demoFixture().folder + "/translation-unreadable";
    struct Case {
        const char *name;
        std::string bytes;
        const char *reason;
    } cases[] = {
        {"UTF-32", std::string("\xFF\xFE\0\0[\0\0\0", 8), "está em UTF-32; grave-o em UTF-8 ou em ANSI (Windows-1252)"},
        {"UTF-8 mark, then Windows-1252", "\xEF\xBB\xBF[1046]\r\nHoje=Hoje\r\n[1034]\r\nHoje=Ma\xF1" "ana\r\n",
         "não é UTF-8 válido (linha 4, coluna 8, byte F1)"},
    };
    for (const Case &c : cases) {
        ControlTextTranslation t;
        t.load(writeFile(folder, "[1046]\nHoje=Hoje\n[1034]\nHoje=Hoy\n"));
        const std::string path = writeFile(folder, c.bytes);
        try {
            t.load(path);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const std::runtime_error &e) {
            EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << c.name << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.name << ": " << e.what();
        }
        EXPECT_EQ(t.text("Hoje"), "Hoy") << c.name << ": nothing changes";
    }
}

// A fifo in the file's place (or a loop of links) is reported at creation,
// never waited on.
TEST(ControlTextTranslation, WhatIsNotARegularFileIsReportedWithoutWaiting) {
    const auto &f = conferencia::testing::demoFixture();
    struct Case {
        const char *name;
        std::function<void(const std::string &)> make;
        const char *reason;
    };
    const Case cases[] = {
        {"a fifo", [](const std::string &path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); },
         "é um canal (fifo), não um arquivo comum"},
        {"a loop of links", [](const std::string &path) { std::filesystem::create_symlink(path, path); },
         "ligações simbólicas demais"},
    };
    int n = 0;
    for (const Case &c : cases) {
        const std::string folder = f.folder + "/not-regular-" + std::to_string(++n);
        std::filesystem::create_directories(folder);
        c.make(folder + "/" + ControlTextTranslation::kFileName);
        std::vector<std::string> reported;
        conferencia::data::TDataModule_Library module(f.settings, folder,
                                                      [&](const std::exception &e) { reported.push_back(e.what()); });
        ASSERT_EQ(reported.size(), 1u) << c.name;
        EXPECT_NE(reported[0].find(c.reason), std::string::npos) << c.name << ": " << reported[0];
        EXPECT_FALSE(module.cxLocalizer().active()) << c.name;
    }
}

TEST(ControlTextTranslation, NoFileIsNoError) {
    const auto &f = conferencia::testing::demoFixture();
    int reported = 0;
    conferencia::data::TDataModule_Library module(f.settings, f.folder + "/none", [&](const std::exception &) { ++reported; });
    EXPECT_EQ(reported, 0);
    EXPECT_FALSE(module.cxLocalizer().active());
}
