// Faults of the files and streams a command is given: a fifo for the
// settings, a reader of the output that leaves, a link as --saida, what a
// killed export left behind, and the secrets kept out of core files.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "cli/own_login.h"
#include "demo_fixture.h"
#include "run_command.h"

extern char **environ;

using namespace conferencia::testing;

namespace {

std::vector<std::string> exportar(const std::string &target) {
    return {"exportar", "--database", demoFixture().databasePath, "--empresa", "1", "--de", "2001-03-01",
            "--ate", "2001-03-31", "--base", "2001-03-20", "--saida", target};
}

std::set<std::string> namesIn(const std::string &folder) {
    std::set<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename());
    return names;
}

std::string hostTag() {
    char name[256] = {};
    ::gethostname(name, sizeof name - 1);
    std::string tag;
    for (const char *c = name; *c && tag.size() < 32; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) tag += *c;
    return tag.empty() ? "local" : tag;
}

// A process number that no process has any more.
pid_t finishedProcess() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

TEST(FileFaults, AFifoInPlaceOfTheSettingsIsRefusedAndNotWaitedOn) {
    const std::string folder = scratchFolder("faults-fifo");
    const std::string fifo = folder + "/conferencia.ini";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto started = std::chrono::steady_clock::now();
    const CommandRun r = runConferencia(exportar(folder + "/a.xlsx"), {"CONFERENCIA_CONFIG=" + fifo});
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find(fifo + " é um canal (fifo), não um arquivo comum"), std::string::npos) << r.err;
    EXPECT_EQ(namesIn(folder), std::set<std::string>{"conferencia.ini"});
}

// The trial balance, its map and a statement file are refused as well when
// a fifo stands in their place, naming the file; nothing is written.
TEST(FileFaults, AFifoGivenAsAnInputFileIsRefusedByName) {
    const std::string folder = scratchFolder("faults-fifo-inputs");
    const std::string fifo = folder + "/canal";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    auto withFile = [&](std::vector<std::string> words, std::vector<std::string> more) {
        words.insert(words.end(), more.begin(), more.end());
        return words;
    };
    struct Case {
        const char *name;
        std::vector<std::string> words;
        std::string err;
    };
    const Case cases[] = {
        {"trial balance", withFile(exportar(folder + "/a.xlsx"), {"--balancete", fifo}),
         "o balancete " + fifo + " é um canal (fifo), não um arquivo comum"},
        {"map", withFile(exportar(folder + "/a.xlsx"), {"--balancete", folder + "/b.csv", "--mapa", fifo}),
         "o arquivo de mapa " + fifo + " é um canal (fifo), não um arquivo comum"},
        {"statement file", {"sql", "--database", demoFixture().databasePath, "--file", fifo},
         "o arquivo " + fifo + " é um canal (fifo), não um arquivo comum"},
    };
    for (const Case &c : cases) {
        const CommandRun r = runConferencia(c.words);
        EXPECT_EQ(r.exitCode, 1) << c.name << ": " << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.name << ": " << r.err;
        EXPECT_EQ(namesIn(folder), std::set<std::string>{"canal"}) << c.name;
    }
}

// With SIGPIPE ignored, as systemd runs services, a reader that leaves
// (`| head -2`) ends the command at once with an error, not after the
// whole result.
void sqlStopsWhenTheReaderLeaves(const std::string &format) {
    SCOPED_TRACE(format);
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    ::close(out[0]);  // the reader is gone before the first row
    const std::string errFile = scratchFolder("faults-epipe-" + format) + "/err";
    std::vector<std::string> words = {CONFERENCIA_CLI, "sql", "--formato", format, "--database", demoFixture().databasePath,
                                      // billions of rows: without the check it runs for hours
                                      "select 1 n from norva_fin.titulo_receber a, norva_fin.titulo_receber b, "
                                      "norva_fin.titulo_receber c, norva_fin.titulo_receber d"};
    std::vector<char *> argv;
    for (auto &w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    ::signal(SIGPIPE, SIG_IGN);  // inherited through exec
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ), 0);
    ::close(out[1]);
    int status = 0;
    // A command that goes on is stopped after half a minute, as a failure.
    bool ended = false;
    for (int waited = 0; waited < 600 && !ended; ++waited) {
        ended = ::waitpid(pid, &status, WNOHANG) == pid;
        if (!ended) ::usleep(50000);
    }
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    ::signal(SIGPIPE, SIG_DFL);
    EXPECT_TRUE(ended) << "still computing 30 s after its reader left";
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 0);
    const std::string err = fileContent(errFile);
    EXPECT_NE(err.find("conferencia sql: não foi possível escrever o resultado na saída: o programa que lia a saída já "
                       "a fechou"),
              std::string::npos)
        << err;
}

TEST(FileFaults, SqlStopsWhenTheReaderOfItsOutputLeaves) {
    for (const char *format : {"tsv", "csv"}) sqlStopsWhenTheReaderLeaves(format);

}

TEST(FileFaults, ALinkAsSaidaIsFollowedEvenToAFileNotYetThereAndALoopIsRefused) {
    const std::string folder = scratchFolder("faults-link");
    std::filesystem::create_directory(folder + "/planilhas");
    std::filesystem::create_symlink("planilhas/mensal.xlsx", folder + "/atalho.xlsx");
    std::filesystem::create_symlink("laco-b.xlsx", folder + "/laco-a.xlsx");
    std::filesystem::create_symlink("laco-a.xlsx", folder + "/laco-b.xlsx");

    const CommandRun r = runConferencia(exportar(folder + "/atalho.xlsx"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(std::filesystem::is_symlink(folder + "/atalho.xlsx")) << "the link stays";
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(folder + "/planilhas/mensal.xlsx")));
    EXPECT_EQ(namesIn(folder + "/planilhas"), std::set<std::string>{"mensal.xlsx"});

    const CommandRun loop = runConferencia(exportar(folder + "/laco-a.xlsx"));
    EXPECT_EQ(loop.exitCode, 1);
    EXPECT_NE(loop.err.find("ligações simbólicas demais"), std::string::npos) << loop.err;
    EXPECT_EQ(loop.err.find("Too many"), std::string::npos) << loop.err;
    EXPECT_TRUE(std::filesystem::is_symlink(folder + "/laco-a.xlsx"));
}

// A named temporary that a killed export left (SIGKILL runs no handler) is
// removed by the next export into the same folder; one of another machine
// is left alone.
TEST(FileFaults, AnExportRemovesWhatAKilledExportLeftInItsFolder) {
    const std::string folder = scratchFolder("faults-leftover");
    const std::string stale = folder + "/.mensal.xlsx.tmp-" + hostTag() + "-" + std::to_string(finishedProcess()) + "-aB3xYz";
    const std::string foreign = folder + "/.mensal.xlsx.tmp-outramaquina-" + std::to_string(finishedProcess()) + "-aB3xYz";
    const std::string unrelated = folder + "/.outro.tmp-123456";
    for (const auto &path : {stale, foreign, unrelated}) std::ofstream(path) << "meia planilha";
    const CommandRun r = runConferencia(exportar(folder + "/outra.xlsx"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(namesIn(folder), (std::set<std::string>{"outra.xlsx", std::filesystem::path(foreign).filename(),
                                                       std::filesystem::path(unrelated).filename()}));
}

// Makes a file unwritable even for root (whose permissions chmod does not
// limit): the immutable attribute. False where the file system or the
// process cannot set it.
bool makeUnwritable(const std::string &path, bool unwritable) {
    if (::geteuid() != 0) return ::chmod(path.c_str(), unwritable ? 0444 : 0644) == 0;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = unwritable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return done;
}

// A database nobody may write: the server's ORA-16000, then what it means
// in Portuguese; the file stays as it was.
TEST(FileFaults, AWriteToADatabaseThatCannotBeWrittenIsToldInPortuguese) {
    const std::string database = copyOfDemoDatabase("somente-leitura.db");
    const std::string before = fileContent(database);
    if (!makeUnwritable(database, true)) GTEST_SKIP() << "cannot make the file unwritable here";
    const CommandRun r = runConferencia({"sql", "--database", database, "delete from norva_fin.titulo_receber"});
    makeUnwritable(database, false);
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_NE(r.err.find("conferencia sql: o banco de dados só pode ser lido"), std::string::npos) << r.err;
    EXPECT_EQ(fileContent(database), before);
}

// While a command holds the settings' passwords, the process is not
// dumpable: a crash writes no core file with them.
TEST(FileFaults, TheProcessIsNotDumpableWhileALoginHoldsTheSecrets) {
    ASSERT_EQ(::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 1);
    ::setenv("CONFERENCIA_CONFIG", demoFixture().settingsPath.c_str(), 1);
    {
        conferencia::cli::OwnLogin login(demoFixture().databasePath, 1);
        EXPECT_EQ(::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 0);
        login.module().Database1().open();
        EXPECT_EQ(::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 0);
    }
    EXPECT_EQ(::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 1);
}

}  // namespace
