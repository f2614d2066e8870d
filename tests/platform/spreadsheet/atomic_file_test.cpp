// Files written atomically: an interrupted write leaves nothing behind, the
// new file gets the usual permissions, a replaced one keeps its own, a
// read-only target is refused, and libxlsxwriter's own messages never reach
// the terminal.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "platform/spreadsheet/atomic_file.h"
#include "platform/spreadsheet/spreadsheet_error.h"
#include "platform/spreadsheet/xlsx_writer.h"
#include "test_sources.h"

using namespace conferencia::spreadsheet;
using namespace conferencia::spreadsheet::testing;

namespace {

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "atomic-file-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::permissions(folder_, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(folder_, ec);
    }

    std::set<std::string> names() const {
        std::set<std::string> out;
        for (const auto &entry : std::filesystem::directory_iterator(folder_)) out.insert(entry.path().filename());
        return out;
    }

    static std::string contentOf(const std::filesystem::path &path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    static void write(const std::filesystem::path &path, const std::string &text) {
        std::ofstream(path, std::ios::binary) << text;
    }

    static mode_t modeOf(const std::filesystem::path &path) {
        struct stat st {};
        EXPECT_EQ(::stat(path.c_str(), &st), 0);
        return st.st_mode & 07777;
    }

    std::filesystem::path folder_;
};

// Writes through the temporary file's name, as the writers do.
void fillTemporary(const AtomicFile &file, const std::string &text) {
    std::ofstream out(file.temporaryPath(), std::ios::binary | std::ios::trunc);
    out << text;
    ASSERT_TRUE(out.flush());
}

TEST_F(AtomicFileTest, CommitPutsTheCompleteFileInPlaceAndLeavesNothingElse) {
    for (const auto kind : {AtomicFile::Temporary::UnnamedWhenPossible, AtomicFile::Temporary::Named}) {
        const auto target = folder_ / "livro.xlsx";
        {
            AtomicFile file(target, kind);
            fillTemporary(file, "primeira");
            file.commit();
        }
        EXPECT_EQ(contentOf(target), "primeira");
        {
            AtomicFile file(target, kind);
            fillTemporary(file, "segunda, mais longa");
            file.commit();
        }
        EXPECT_EQ(contentOf(target), "segunda, mais longa");
        EXPECT_EQ(names(), std::set<std::string>{"livro.xlsx"});
        std::filesystem::remove(target);
    }
}

// A link to a workbook elsewhere (a shared folder) keeps pointing at it:
// the workbook there is replaced, nothing is left beside either of them.
// A link to nothing is replaced by the new file, as any name is.
TEST_F(AtomicFileTest, ALinkToAFileIsFollowedAndStays) {
    for (const auto kind : {AtomicFile::Temporary::UnnamedWhenPossible, AtomicFile::Temporary::Named}) {
        std::filesystem::create_directory(folder_ / "compartilhada");
        const auto shared = folder_ / "compartilhada" / "mes.xlsx";
        const auto link = folder_ / "atalho.xlsx";
        write(shared, "antiga");
        std::filesystem::create_symlink(shared, link);
        {
            AtomicFile file(link, kind);
            fillTemporary(file, "nova");
            file.commit();
        }
        EXPECT_TRUE(std::filesystem::is_symlink(link));
        EXPECT_EQ(contentOf(shared), "nova");
        EXPECT_EQ(names(), (std::set<std::string>{"atalho.xlsx", "compartilhada"}));
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_ / "compartilhada"),
                                std::filesystem::directory_iterator()),
                  1);

        const auto dangling = folder_ / "quebrado.xlsx";
        std::filesystem::create_symlink(folder_ / "nao-existe.xlsx", dangling);
        {
            AtomicFile file(dangling, kind);
            fillTemporary(file, "outra");
            file.commit();
        }
        // A link to a file not yet there names the file to create, as a
        // link to an existing workbook names the one to replace.
        EXPECT_TRUE(std::filesystem::is_symlink(dangling));
        EXPECT_EQ(contentOf(folder_ / "nao-existe.xlsx"), "outra");
        std::filesystem::remove_all(folder_ / "compartilhada");
        std::filesystem::remove(link);
        std::filesystem::remove(dangling);
        std::filesystem::remove(folder_ / "nao-existe.xlsx");
    }
}

TEST_F(AtomicFileTest, TheTemporaryIsUnnamedOnFileSystemsThatAllowIt) {
    AtomicFile file(folder_ / "livro.xlsx");
    EXPECT_TRUE(file.isUnnamed());
    EXPECT_EQ(file.temporaryPath().string().rfind("/proc/self/fd/", 0), 0u) << file.temporaryPath();
    EXPECT_TRUE(names().empty()) << "an unnamed file has no entry in the folder";
}

TEST_F(AtomicFileTest, AbandonedWriteLeavesTheTargetAndNoTemporary) {
    for (const auto kind : {AtomicFile::Temporary::UnnamedWhenPossible, AtomicFile::Temporary::Named}) {
        const auto target = folder_ / "livro.xlsx";
        write(target, "antigo");
        {
            AtomicFile file(target, kind);
            fillTemporary(file, "pela metade");
        }
        EXPECT_EQ(contentOf(target), "antigo");
        EXPECT_EQ(names(), std::set<std::string>{"livro.xlsx"});
    }
}

TEST_F(AtomicFileTest, NewFileGetsTheUsualModeAndAReplacedFileKeepsItsOwn) {
    struct Case {
        mode_t umask;
        bool existing;
        mode_t existingMode;
        mode_t expected;
    };
    const Case cases[] = {
        {022, false, 0, 0644},
        {077, false, 0, 0600},
        {002, false, 0, 0664},
        {022, true, 0640, 0640},
        {077, true, 0664, 0664},
        {022, true, 0755, 0755},
    };
    for (const auto kind : {AtomicFile::Temporary::UnnamedWhenPossible, AtomicFile::Temporary::Named}) {
        for (const Case &c : cases) {
            const auto target = folder_ / "livro.xlsx";
            std::filesystem::remove(target);
            if (c.existing) {
                write(target, "antigo");
                ASSERT_EQ(::chmod(target.c_str(), c.existingMode), 0);
            }
            const mode_t previous = ::umask(c.umask);
            {
                AtomicFile file(target, kind);
                fillTemporary(file, "novo");
                file.commit();
            }
            ::umask(previous);
            EXPECT_EQ(modeOf(target), c.expected)
                << "umask " << std::oct << c.umask << " existing " << c.existing << " kind " << static_cast<int>(kind);
        }
    }
}

TEST_F(AtomicFileTest, ReadOnlyTargetIsRefusedAndLeftAsItWas) {
    const auto target = folder_ / "somente-leitura.xlsx";
    write(target, "do usuário");
    ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
    try {
        AtomicFile file(target);
        FAIL() << "a read-only file must be refused";
    } catch (const SpreadsheetError &error) {
        EXPECT_NE(error.reason().find("somente leitura"), std::string::npos) << error.reason();
        EXPECT_EQ(error.target(), target);
    }
    // Also when it became read-only while the new content was written.
    ASSERT_EQ(::chmod(target.c_str(), 0644), 0);
    {
        AtomicFile file(target);
        fillTemporary(file, "substituto");
        ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
        EXPECT_THROW(file.commit(), SpreadsheetError);
    }
    EXPECT_EQ(contentOf(target), "do usuário");
    EXPECT_EQ(modeOf(target), 0444u);
    EXPECT_EQ(names(), std::set<std::string>{"somente-leitura.xlsx"});
}

TEST_F(AtomicFileTest, TargetThatIsAFolderOrInAMissingFolderIsAClearError) {
    std::filesystem::create_directory(folder_ / "pasta.xlsx");
    struct Case {
        std::filesystem::path target;
        const char *reason;
    };
    const Case cases[] = {
        {folder_ / "pasta.xlsx", "é uma pasta"},
        {folder_ / "falta" / "livro.xlsx", "a pasta não existe"},
    };
    for (const Case &c : cases) {
        try {
            AtomicFile file(c.target);
            FAIL() << c.target;
        } catch (const SpreadsheetError &error) {
            EXPECT_NE(error.reason().find(c.reason), std::string::npos) << error.reason();
        }
    }
    EXPECT_EQ(names(), std::set<std::string>{"pasta.xlsx"});
}

// A child process writes into the temporary file and waits to be killed;
// whatever signal ends it, the folder holds only what was there before.
TEST_F(AtomicFileTest, KilledWriterLeavesNoTemporaryBehind) {
    struct Case {
        int signal;
        AtomicFile::Temporary kind;
    };
    // A named temporary cannot outlive SIGKILL's lack of clean-up, which is
    // why the unnamed one is used wherever the file system allows it.
    const Case cases[] = {
        {SIGKILL, AtomicFile::Temporary::UnnamedWhenPossible},
        {SIGTERM, AtomicFile::Temporary::UnnamedWhenPossible},
        {SIGINT, AtomicFile::Temporary::UnnamedWhenPossible},
        {SIGTERM, AtomicFile::Temporary::Named},
        {SIGINT, AtomicFile::Temporary::Named},
        {SIGHUP, AtomicFile::Temporary::Named},
    };
    const auto target = folder_ / "mensal.xlsx";
    write(target, "o do mês passado");
    for (const Case &c : cases) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            // The default actions, as in a freshly started command.
            for (int s : {SIGINT, SIGTERM, SIGHUP}) ::signal(s, SIG_DFL);
            AtomicFile file(target, c.kind);
            const int fd = ::open(file.temporaryPath().c_str(), O_WRONLY | O_TRUNC);
            const std::string block(1 << 20, 'x');
            for (int i = 0; i < 8; ++i)
                if (::write(fd, block.data(), block.size()) < 0) ::_exit(3);
            if (::write(ready[1], "r", 1) != 1) ::_exit(4);
            for (;;) ::pause();
        }
        ::close(ready[1]);
        char byte = 0;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the child could not write";
        ::close(ready[0]);
        ASSERT_EQ(::kill(child, c.signal), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal)
            << "the signal must still end the process (" << c.signal << ")";
        EXPECT_EQ(names(), std::set<std::string>{"mensal.xlsx"}) << "signal " << c.signal;
        EXPECT_EQ(contentOf(target), "o do mês passado");
    }
}

// A failed write is reported once, by the writer's exception in our words;
// no library line reaches the terminal. A file-size limit makes the write fail.
TEST_F(AtomicFileTest, LibraryMessagesDoNotReachTheTerminal) {
    const auto errFile = folder_ / "stderr.txt";
    const auto reasonFile = folder_ / "reason.txt";
    const auto target = folder_ / "grande.xlsx";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(err, 2);
        ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit {4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        GeneratedSource source("Dados", {{"Texto", ColumnKind::Text, 0}, {"Número", ColumnKind::Number, 0}}, 20000,
                               [](std::size_t row, std::size_t column) {
                                   return column == 0 ? text("linha " + std::to_string(row) + " com algum texto")
                                                      : num(static_cast<double>(row) * 1.25);
                               });
        std::string reason = "no error";
        try {
            writeXlsx(target, {&source});
        } catch (const SpreadsheetError &error) {
            reason = error.reason();
        }
        struct rlimit none {RLIM_INFINITY, RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &none);
        std::ofstream(reasonFile) << reason;
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    const std::string reason = contentOf(reasonFile);
    EXPECT_NE(reason, "no error");
    EXPECT_NE(reason.find("não foi possível"), std::string::npos) << reason;
    const std::string err = contentOf(errFile);
    EXPECT_EQ(err.find("[ERROR]"), std::string::npos) << err;
    EXPECT_EQ(err.find("[WARNING]"), std::string::npos) << err;
    EXPECT_FALSE(std::filesystem::exists(target));
}

}  // namespace

namespace {

std::string hostTagForTest() {
    char name[256] = {};
    ::gethostname(name, sizeof name - 1);
    std::string tag;
    for (const char *c = name; *c && tag.size() < 32; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) tag += *c;
    return tag.empty() ? "local" : tag;
}

// Where unnamed files cannot be made (SMB, NFSv3), a killed writer leaves
// its named temporary; the next AtomicFile in that folder removes it, but
// never one whose writer still holds it, nor one of another machine or of
// another program.
TEST_F(AtomicFileTest, LeftoversOfKilledWritersAreRemovedAndLiveOnesKept) {
    // A writer in another process that announces its temporary and waits.
    auto startWriter = [&](const std::filesystem::path &target, pid_t &pid) {
        int ready[2];
        if (::pipe(ready) != 0) return std::string();
        pid = ::fork();
        if (pid == 0) {
            AtomicFile file(target, AtomicFile::Temporary::Named);
            const std::string name = file.temporaryPath().filename();
            if (::write(ready[1], name.c_str(), name.size()) != static_cast<ssize_t>(name.size())) ::_exit(4);
            for (;;) ::pause();
        }
        ::close(ready[1]);
        char name[512] = {};
        const ssize_t n = ::read(ready[0], name, sizeof name - 1);
        ::close(ready[0]);
        return n > 0 ? std::string(name, static_cast<std::size_t>(n)) : std::string();
    };
    // Killed with SIGKILL, which no handler sees: its temporary stays.
    pid_t killed = 0;
    const std::string leftover = startWriter(folder_ / "mensal.xlsx", killed);
    ASSERT_FALSE(leftover.empty());
    ASSERT_EQ(::kill(killed, SIGKILL), 0);
    ::waitpid(killed, nullptr, 0);
    EXPECT_EQ(leftover.rfind(".mensal.xlsx.tmp-" + hostTagForTest() + "-" + std::to_string(killed) + "-", 0), 0u)
        << leftover;
    // Alive and holding its temporary, which looks old: its process number
    // could have been taken by another process, only the lock tells.
    pid_t alive = 0;
    const std::string held = startWriter(folder_ / "anual.xlsx", alive);
    ASSERT_FALSE(held.empty());
    const struct timespec old[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (folder_ / held).c_str(), old, 0), 0);
    write(folder_ / ".mensal.xlsx.tmp-outramaquina-1-abcdef", "de outra máquina");
    write(folder_ / ".mensal.xlsx.tmp-XyZ123", "de outro programa");

    { AtomicFile next(folder_ / "mensal.xlsx", AtomicFile::Temporary::Named); }
    EXPECT_EQ(names(), (std::set<std::string>{held, ".mensal.xlsx.tmp-outramaquina-1-abcdef",
                                              ".mensal.xlsx.tmp-XyZ123"}))
        << "only the killed writer's leftover goes";

    ::kill(alive, SIGKILL);
    ::waitpid(alive, nullptr, 0);
    { AtomicFile next(folder_ / "mensal.xlsx", AtomicFile::Temporary::Named); }
    EXPECT_EQ(names().count(held), 0u) << "its writer is gone now";
}

// A dangling link names the file to create; the link stays. A loop of
// links is refused in our words.
TEST_F(AtomicFileTest, ADanglingLinkCreatesItsTargetAndALoopIsRefused) {
    std::filesystem::create_directory(folder_ / "dados");
    std::filesystem::create_symlink("dados/novo.xlsx", folder_ / "atalho.xlsx");
    for (const auto kind : {AtomicFile::Temporary::UnnamedWhenPossible, AtomicFile::Temporary::Named}) {
        std::filesystem::remove(folder_ / "dados" / "novo.xlsx");
        AtomicFile file(folder_ / "atalho.xlsx", kind);
        ASSERT_EQ(::write(file.descriptor(), "pk", 2), 2);
        file.commit();
        EXPECT_TRUE(std::filesystem::is_symlink(folder_ / "atalho.xlsx"));
        EXPECT_EQ(contentOf(folder_ / "dados" / "novo.xlsx"), "pk");
    }
    std::filesystem::create_symlink("laco-b.xlsx", folder_ / "laco-a.xlsx");
    std::filesystem::create_symlink("laco-a.xlsx", folder_ / "laco-b.xlsx");
    try {
        AtomicFile file(folder_ / "laco-a.xlsx");
        ADD_FAILURE() << "a loop was accepted";
    } catch (const SpreadsheetError &e) {
        EXPECT_NE(e.reason().find("ligações simbólicas demais"), std::string::npos) << e.reason();
    }
}

}  // namespace
