// The settings file as the command uses it: created only when missing,
// never replaced; a file that cannot be used stops the command with a
// message naming it, and a file others may read is used with a warning.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "demo_fixture.h"
#include "run_command.h"

using namespace conferencia::testing;

namespace {

// Names of the folder's direct entries. A set makes the comparison independent of the order in
// which directory_iterator returns them.
std::set<std::string> names(const std::string &folder) {
    std::set<std::string> out;
    for (const auto &entry : std::filesystem::directory_iterator(folder)) out.insert(entry.path().filename());
    return out;
}

// demo-db needs the secrets and nothing else: it shows what happens to them.
CommandRun withSettings(const std::string &settingsPath, const std::string &out) {
    // The settings path goes in through the environment, so each test works on a file in its own
    // scratch folder.
    return runConferencia({"demo-db", "--out", out, "--scale", "1000"}, {"CONFERENCIA_CONFIG=" + settingsPath});
}

// Each file is readable and private, so only its content can be the cause of the refusal.
TEST(CommandSettings, UnusableSettingsStopTheCommandAndStayAsTheyWere) {
    struct Case {
        const char *name;
        std::string content;
        const char *err;
    };
    // In "damaged" the second line has no equals sign, and the message gives its number. The last
    // two cases show that the message lists just the keys that are missing.
    const Case cases[] = {
        {"empty", "", "está vazio"},
        {"damaged", "senha_papel=segredo\nsenha\n", "a linha 2 não é chave=valor"},
        {"without the secrets", "servidor=x.db\n", "não tem senha_papel, senha"},
        {"without the role password", "senha=x\n", "não tem senha_papel"},
    };
    for (const Case &c : cases) {
        const std::string folder = scratchFolder("settings-bad");
        const std::string settings = folder + "/conferencia.ini";
        std::ofstream(settings, std::ios::binary) << c.content;
        ::chmod(settings.c_str(), 0600);
        const CommandRun r = withSettings(settings, folder + "/demo.db");
        EXPECT_EQ(r.exitCode, 1) << c.name;
        EXPECT_NE(r.err.find(settings), std::string::npos) << c.name << ": " << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.name << ": " << r.err;
        // The content is compared whole: a command that completed or rewrote the file would fail
        // here.
        EXPECT_EQ(fileContent(settings), c.content) << c.name;
        // Neither demo.db nor a temporary file may remain, so the settings have to be checked
        // before any output is left in the folder.
        EXPECT_EQ(names(folder), std::set<std::string>{"conferencia.ini"}) << c.name;
    }
}

TEST(CommandSettings, FolderInPlaceOfTheSettingsIsAnErrorAndLeavesNoTemporary) {
    const std::string folder = scratchFolder("settings-folder");
    const std::string settings = folder + "/conferencia.ini";
    // Something exists at the path, but it is not a file. The command must not treat this as
    // missing settings and try to create them.
    std::filesystem::create_directory(settings);
    const CommandRun r = withSettings(settings, folder + "/demo.db");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("é uma pasta"), std::string::npos) << r.err;
    EXPECT_EQ(names(folder), std::set<std::string>{"conferencia.ini"});
    // Nothing may have been written inside the folder either.
    EXPECT_TRUE(std::filesystem::is_empty(settings));
}

// The folder "sub" is not created by the test, so the command has to create it along with the
// file.
TEST(CommandSettings, MissingSettingsAreCreatedPrivatelyOnceAndThenKept) {
    const std::string folder = scratchFolder("settings-new");
    const std::string settings = folder + "/sub/conferencia.ini";
    const CommandRun first = withSettings(settings, folder + "/a.db");
    ASSERT_EQ(first.exitCode, 0) << first.err;
    struct stat st {};
    ASSERT_EQ(::stat(settings.c_str(), &st), 0);
    // The file holds passwords, so only its owner may read or write it.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const std::string created = fileContent(settings);
    EXPECT_NE(created.find("senha_papel="), std::string::npos);

    // The second run writes another database, with the same settings path as the first.
    const CommandRun second = withSettings(settings, folder + "/b.db");
    EXPECT_EQ(second.exitCode, 0) << second.err;
    // Equal content means the secrets were reused. New ones would lock the user out of a.db, as
    // the last test shows with two settings files.
    EXPECT_EQ(fileContent(settings), created);
    EXPECT_EQ(second.err.find("aviso"), std::string::npos) << second.err;
}

// Mode 0644 lets the group and others read the passwords. The command still succeeds, and the
// warning gives the mode in octal and the path of the file.
TEST(CommandSettings, SettingsOthersMayReadAreUsedWithAWarning) {
    const std::string folder = scratchFolder("settings-open");
    const std::string settings = folder + "/conferencia.ini";
    std::ofstream(settings) << "senha_papel=papel\nsenha=s\nusuario=u\n";
    ::chmod(settings.c_str(), 0644);
    const CommandRun r = withSettings(settings, folder + "/demo.db");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("pode ser lido por outros usuários (permissões 0644)"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(settings), std::string::npos) << r.err;
}

// A database made with one settings file and opened with another: the
// server's refusal, and where the secrets it was given came from.
TEST(CommandSettings, AWrongLoginSaysWhichSettingsFileGaveTheSecrets) {
    // Neither settings file exists beforehand. The first run creates a.ini and makes the database
    // with its secrets; the second is pointed at b.ini, whose secrets are different, so the login
    // is refused.
    const std::string folder = scratchFolder("settings-other");
    ASSERT_EQ(withSettings(folder + "/a.ini", folder + "/demo.db").exitCode, 0);
    const std::string other = folder + "/b.ini";
    const CommandRun r = runConferencia({"sql", "--database", folder + "/demo.db", "select 1 from dual"},
                                        {"CONFERENCIA_CONFIG=" + other});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("ORA-01017"), std::string::npos) << r.err;
    // The server's code alone does not tell where the password came from; the path of b.ini shows
    // the user which file to look at.
    EXPECT_NE(r.err.find("o usuário e a senha vêm de " + other), std::string::npos) << r.err;
}

}  // namespace
