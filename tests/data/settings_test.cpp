// The settings file holds secrets: it is created only when missing, an
// existing one is read or reported (naming the file and what is wrong) and
// never replaced, and a file others may read gets a warning.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "data/settings.h"

using conferencia::data::Settings;
using conferencia::data::SettingsError;

namespace {

class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "settings-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
        path_ = (folder_ / "conferencia.ini").string();
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::set<std::string> names() const {
        std::set<std::string> out;
        for (const auto &entry : std::filesystem::directory_iterator(folder_)) out.insert(entry.path().filename());
        return out;
    }
    static std::string contentOf(const std::string &path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::filesystem::path folder_;
    std::string path_;
};

TEST_F(SettingsFile, UnusableFilesAreReportedByNameAndLeftAsTheyWere) {
    struct Case {
        const char *name;
        std::string content;  // written with mode 0600
        const char *reason;
    };
    const Case cases[] = {
        {"empty", "", "está vazio"},
        {"blank lines only", "\n  \n\t\n", "está vazio"},
        {"a line without =", "senha_papel=abc\nsenha\n", "a linha 2 não é chave=valor"},
        {"an empty key", "=abc\n", "a linha 1 não é chave=valor"},
        {"a NUL byte", std::string("senha_papel=a\0b\n", 16), "bytes nulos"},
        {"a key twice", "senha=a\nusuario=u\nsenha=b\n", "a chave senha aparece duas vezes (linhas 1 e 3)"},
        {"UTF-16 with an unpaired surrogate", std::string("\xFF\xFEs\0=\0\x3D\xD8\r\0\n\0", 12),
         "está em UTF-16 mas tem um substituto (surrogate) sem par (linha 1, coluna 3); grave-o em UTF-8"},
        {"the UTF-8 mark, then Windows-1252", "\xEF\xBB\xBFusuario=u\r\nsenha=ma\xE7\xE3\r\n",
         "não é UTF-8 válido (linha 2, coluna 9, byte E7)"},
    };
    for (const Case &c : cases) {
        std::ofstream(path_, std::ios::binary | std::ios::trunc) << c.content;
        ::chmod(path_.c_str(), 0600);
        try {
            Settings::read(path_);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const SettingsError &e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(path_), std::string::npos) << c.name << ": " << what;
            EXPECT_NE(what.find(c.reason), std::string::npos) << c.name << ": " << what;
        }
        EXPECT_EQ(contentOf(path_), c.content) << c.name;
        EXPECT_EQ(names(), std::set<std::string>{"conferencia.ini"}) << c.name;
    }
}

// Edited in Notepad on Windows: "ANSI" (Windows-1252) or UTF-8 with the
// BOM, CRLF. A password is the characters the user saw there, in UTF-8.
TEST_F(SettingsFile, ReadsTheFileAsWindowsEditorsWriteIt) {
    std::string utf16 = "\xFF\xFE";
    for (const char16_t c : std::u16string(u"senha_papel=maçã €1\r\nusuario=josé\r\n"))
        utf16 += std::string{static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    struct Case {
        const char *name;
        std::string content;
    };
    const Case cases[] = {
        {"Windows-1252", "senha_papel=ma\xE7\xE3 \x80" "1\r\nusuario=jos\xE9\r\n"},
        {"UTF-8 with its mark", "\xEF\xBB\xBFsenha_papel=maçã €1\r\nusuario=josé\r\n"},
        {"UTF-8", "senha_papel=maçã €1\nusuario=josé\n"},
        {"UTF-16 (Notepad's \"Unicode\")", utf16},
    };
    for (const Case &c : cases) {
        std::ofstream(path_, std::ios::binary | std::ios::trunc) << c.content;
        ::chmod(path_.c_str(), 0600);
        for (const Settings &s : {*Settings::read(path_), Settings::load(path_)}) {
            EXPECT_EQ(s.value(Settings::kRolePassword), "maçã €1") << c.name;
            EXPECT_EQ(s.value(Settings::kUserName), "josé") << c.name;
        }
    }
}

TEST_F(SettingsFile, PathsThatAreNotFilesAreReported) {
    struct Case {
        const char *name;
        std::string path;
        const char *reason;
    };
    std::filesystem::create_directory(folder_ / "pasta.ini");
    ASSERT_EQ(::mkfifo((folder_ / "canal.ini").c_str(), 0600), 0);
    std::ofstream(folder_ / "arquivo") << "x";
    const Case cases[] = {
        {"a folder", (folder_ / "pasta.ini").string(), "é uma pasta"},
        {"a fifo", (folder_ / "canal.ini").string(), "não é um arquivo comum"},
        {"under a file", (folder_ / "arquivo" / "conferencia.ini").string(), "não pode ser lido"},
        {"too long", folder_.string() + "/" + std::string(5000, 'a'), "o caminho é longo demais"},
    };
    for (const Case &c : cases) {
        try {
            Settings::read(c.path);
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const SettingsError &e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.name << ": " << e.what();
        }
    }
}

TEST_F(SettingsFile, MissingFileIsNotAnError) { EXPECT_FALSE(Settings::read(path_).has_value()); }

TEST_F(SettingsFile, FileOthersMayReadIsReadWithAWarning) {
    struct Case {
        mode_t mode;
        bool warned;
    };
    for (const Case c : {Case{0600, false}, Case{0400, false}, Case{0644, true}, Case{0640, true}, Case{0604, true}}) {
        std::ofstream(path_, std::ios::trunc) << "senha_papel=abc\nsenha= com brancos \n";
        ASSERT_EQ(::chmod(path_.c_str(), c.mode), 0);
        std::vector<std::string> warnings;
        const auto settings = Settings::read(path_, &warnings);
        ASSERT_TRUE(settings.has_value());
        EXPECT_EQ(*settings->value("senha"), " com brancos ");
        EXPECT_EQ(!warnings.empty(), c.warned) << std::oct << c.mode;
        if (!warnings.empty()) {
            EXPECT_NE(warnings[0].find(path_), std::string::npos) << warnings[0];
            EXPECT_NE(warnings[0].find("chmod 600"), std::string::npos) << warnings[0];
        }
    }
}

TEST_F(SettingsFile, CreateMakesAPrivateFileAndNeverReplacesOne) {
    Settings settings;
    settings.ensureSecrets();
    const mode_t previous = ::umask(0);
    settings.create(path_);
    ::umask(previous);
    struct stat st {};
    ASSERT_EQ(::stat(path_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(*Settings::read(path_)->value(Settings::kRolePassword), *settings.value(Settings::kRolePassword));

    const std::string before = contentOf(path_);
    Settings other;
    other.ensureSecrets();
    try {
        other.create(path_);
        FAIL() << "an existing file was replaced";
    } catch (const SettingsError &e) {
        EXPECT_NE(std::string(e.what()).find("já existe"), std::string::npos) << e.what();
    }
    EXPECT_EQ(contentOf(path_), before);
    EXPECT_EQ(names(), std::set<std::string>{"conferencia.ini"});
}

// The file a user opens explains itself in Portuguese; files written with
// the earlier English header, or a header of the user's own, read the same.
TEST_F(SettingsFile, HeaderIsPortugueseAndOlderHeadersStillRead) {
    Settings settings;
    settings.set(Settings::kUserName, "demo");
    settings.create(path_);
    const std::string text = contentOf(path_);
    EXPECT_EQ(text.rfind("# configurações do conferencia: ", 0), 0u) << text;
    EXPECT_EQ(text.find("settings"), std::string::npos) << text;
    for (const char *header : {"# conferencia settings: keep this file private\n", "# minhas notas: não apagar\n"}) {
        SCOPED_TRACE(header);
        std::filesystem::remove(path_);
        std::ofstream(path_) << header << "usuario=demo\n";
        ::chmod(path_.c_str(), 0600);
        const auto read = Settings::read(path_);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->value(Settings::kUserName), "demo");
    }
}

TEST_F(SettingsFile, FolderInPlaceOfTheFileIsAnErrorAndLeavesNoTemporary) {
    std::filesystem::create_directory(path_);
    Settings settings;
    settings.ensureSecrets();
    for (const bool replace : {false, true}) {
        try {
            replace ? settings.save(path_) : settings.create(path_);
            ADD_FAILURE() << "written over a folder";
        } catch (const SettingsError &e) {
            EXPECT_NE(std::string(e.what()).find("é uma pasta"), std::string::npos) << e.what();
        }
        EXPECT_EQ(names(), std::set<std::string>{"conferencia.ini"});
        EXPECT_TRUE(std::filesystem::is_empty(path_));
    }
}

}  // namespace
