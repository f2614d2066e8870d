// The command as a whole: its version, one name for each option across the
// sub-commands (the old spellings still taken), a suggestion for a near
// miss, every option explained in --help, window commands without a
// screen, and demo-db on a terminal and interrupted.

#include <gtest/gtest.h>

#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "demo_fixture.h"
#include "run_command.h"

using namespace conferencia::testing;

namespace {

const std::vector<std::string> kNoScreen{"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="};

TEST(CommandLine, VersionIsTheProjectsVersion) {
    for (const char *word : {"--version", "-V"}) {
        const CommandRun r = runConferencia({word});
        EXPECT_EQ(r.exitCode, 0) << word;
        EXPECT_EQ(r.out, std::string("conferencia ") + CONFERENCIA_VERSION + "\n") << word;
        EXPECT_TRUE(r.err.empty()) << r.err;
    }
}

// Run by its bare name from PATH, as a user types it, the command still
// finds the server extension beside itself.
TEST(CommandLine, RunFromPathItFindsTheServerExtensionBesideItself) {
    const std::string folder = std::filesystem::path(CONFERENCIA_CLI).parent_path().string();
    const std::string out = scratchFolder("bare-name") + "/out.txt";
    const std::string command = "cd / && PATH='" + folder + "':\"$PATH\" conferencia sql --database '" +
                                demoFixture().databasePath + "' 'select 1 x from dual' >'" + out + "' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << fileContent(out);
    EXPECT_EQ(fileContent(out), "X\n1\n");
}

TEST(CommandLine, TheCompanyIsEmpresaAndTheOldSpellingIsTheSameOption) {
    const std::string db = demoFixture().databasePath;
    const std::string sql = "select count(*) n from norva_fis.empresa";
    const CommandRun byName = runConferencia({"sql", "--database", db, "--empresa", "1", sql});
    const CommandRun byOldName = runConferencia({"sql", "--database", db, "--company", "1", sql});
    EXPECT_EQ(byName.exitCode, 0) << byName.err;
    EXPECT_EQ(byOldName.exitCode, 0) << byOldName.err;
    EXPECT_EQ(byName.out, byOldName.out);

    struct Case {
        std::vector<std::string> words;
        std::string err;
    };
    const Case cases[] = {
        {{"sql", "--database", db, "--empresa", "999999", sql}, "a empresa 999999 não existe"},
        {{"sql", "--database", db, "--empresa", "1", "--company", "2", sql},
         "a opção --company foi dada mais de uma vez (--company é o mesmo que --empresa)"},
        {{"sql", "--odbc", "DSN=x", "--empresa", "1", sql}, "--odbc não se combina com --database nem --empresa"},
        // A value is told by the name the user wrote.
        {{"sql", "--database", db, "--company", "um", sql}, "a opção --company espera um número inteiro"},
        {{"pesquisa", "--dialogo", "1", "--database", db, "--sql", sql, "--empresa", "0"},
         "a opção --empresa espera um número inteiro de 1"},
        {{"exportar", "--database", db, "--company", "x"}, "a opção --company espera um número inteiro"},
    };
    for (const Case &c : cases) {
        const CommandRun r = runConferencia(c.words);
        EXPECT_EQ(r.exitCode, 1) << c.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }
}

TEST(CommandLine, TheFileWrittenIsSaidaAndTheOldSpellingIsTheSameOption) {
    const std::string folder = scratchFolder("saida");
    for (const char *option : {"--saida", "--out"}) {
        const std::string out = folder + "/banco" + (option[2] == 's' ? "1" : "2") + ".db";
        const CommandRun r = runConferencia({"demo-db", option, out, "--scale", "1000", "--anos", "1"});
        EXPECT_EQ(r.exitCode, 0) << option << ": " << r.err;
        EXPECT_EQ(fileContent(out).rfind("SQLite format 3", 0), 0u) << option;
    }
    const CommandRun missingFolder = runConferencia({"demo-db", "--out", folder + "/falta/x.db"});
    EXPECT_NE(missingFolder.err.find("a pasta de --out " + folder + "/falta: não existe"), std::string::npos)
        << missingFolder.err;
    const CommandRun missing = runConferencia({"demo-db", "--scale", "1000"});
    EXPECT_NE(missing.err.find("falta a opção --saida"), std::string::npos) << missing.err;
}

TEST(CommandLine, ANearMissIsAnsweredWithTheNameMeant) {
    struct Case {
        std::vector<std::string> words;
        std::string suggestion;  // empty: none is made
    };
    const Case cases[] = {
        {{"exportar", "--balancet", "x.csv"}, "opção desconhecida: --balancet (você quis dizer --balancete?)"},
        {{"exportar", "--emrpesa", "1"}, "(você quis dizer --empresa?)"},
        {{"sql", "--compnay", "1", "x"}, "(você quis dizer --empresa?)"},
        {{"sql", "--database=x", "--codificaçao", "utf-8", "x"}, "(você quis dizer --codificacao?)"},
        {{"demo-db", "--sadia", "x.db"}, "(você quis dizer --saida?)"},
        {{"demo-db", "--forc"}, "(você quis dizer --force?)"},
        {{"consulta", "--databse", "x.db"}, "(você quis dizer --database?)"},
        {{"consulta", "--hepl"}, "(você quis dizer --help?)"},
        {{"exporta"}, "comando desconhecido: exporta (você quis dizer exportar?)"},
        {{"sqll"}, "comando desconhecido: sqll (você quis dizer sql?)"},
        {{"demodb"}, "(você quis dizer demo-db?)"},
        {{"exportar", "--planilha", "x.xlsx"}, ""},
        {{"sql", "--xy", "x"}, ""},
        {{"relatorio"}, ""},
    };
    for (const Case &c : cases) {
        const CommandRun r = runConferencia(c.words);
        EXPECT_EQ(r.exitCode, 1) << c.words[0];
        if (c.suggestion.empty())
            EXPECT_EQ(r.err.find("você quis dizer"), std::string::npos) << r.err;
        else
            EXPECT_NE(r.err.find(c.suggestion), std::string::npos) << r.err;
    }
}

// The options a help names in its synopsis, and those it explains: a line
// that begins "  --NAME" with text beside it or on the next line.
struct HelpOptions {
    std::set<std::string> named;
    std::set<std::string> explained;
};

HelpOptions helpOptions(const std::string &help) {
    HelpOptions result;
    std::istringstream in(help);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    const std::regex option("--[a-z][a-z-]*");
    std::size_t i = 1;
    for (; i < lines.size() && !lines[i].empty(); ++i)
        for (auto it = std::sregex_iterator(lines[i].begin(), lines[i].end(), option); it != std::sregex_iterator(); ++it)
            result.named.insert(it->str());
    for (; i < lines.size(); ++i) {
        if (lines[i].rfind("  --", 0) != 0) continue;
        // Text beside the tag after two blanks, or on the next line in the text column.
        const std::size_t gap = lines[i].find("  ", 2);
        const std::string tag = lines[i].substr(2, gap == std::string::npos ? std::string::npos : gap - 2);
        const bool textBeside = gap != std::string::npos && lines[i].find_first_not_of(' ', gap) != std::string::npos;
        const bool textBelow = i + 1 < lines.size() && lines[i + 1].rfind(std::string(24, ' '), 0) == 0 &&
                               lines[i + 1].size() > 24 && lines[i + 1][24] != ' ';
        if (!textBeside && !textBelow) continue;
        for (auto it = std::sregex_iterator(tag.begin(), tag.end(), option); it != std::sregex_iterator(); ++it)
            result.explained.insert(it->str());
    }
    return result;
}

TEST(CommandLine, EveryOptionOfEveryHelpIsExplained) {
    for (const char *command : {"consulta", "demo-db", "exportar", "pesquisa", "sql"}) {
        SCOPED_TRACE(command);
        const CommandRun r = runConferencia({command, "--help"});
        ASSERT_EQ(r.exitCode, 0);
        const HelpOptions options = helpOptions(r.out);
        EXPECT_GE(options.named.size(), 4u) << r.out;
        for (const std::string &name : options.named)
            EXPECT_TRUE(options.explained.count(name)) << name << " is not explained in\n" << r.out;
        // Lines fit a terminal unless one word is longer than the line.
        std::istringstream in(r.out);
        for (std::string line; std::getline(in, line);) {
            std::size_t shown = 0;
            for (const unsigned char c : line) shown += (c & 0xC0) != 0x80;
            if (line.find(' ', 25) != std::string::npos) EXPECT_LE(shown, 79u) << line;
        }
    }
    const std::pair<const char *, const char *> aliases[] = {
        {"sql", "--company: o mesmo que --empresa"},      {"pesquisa", "--company: o mesmo que --empresa"},
        {"exportar", "--company: o mesmo que --empresa"}, {"exportar", "--out: o mesmo que --saida"},
        {"demo-db", "--out: o mesmo que --saida"},
    };
    for (const auto &[command, said] : aliases) {
        const CommandRun r = runConferencia({command, "--help"});
        // As read: the lines of a paragraph joined.
        const std::string text = std::regex_replace(r.out, std::regex("\\s+"), " ");
        EXPECT_NE(text.find(said), std::string::npos) << command << ":\n" << r.out;
    }
}

TEST(CommandLine, AWindowWithoutAScreenIsToldInPortuguese) {
    const std::string data = scratchFolder("no-screen");
    const std::string db = demoFixture().databasePath;
    const std::vector<std::string> commands[] = {
        {"consulta"},
        {"consulta", "--database", db},
        {"pesquisa", "--dialogo", "1", "--database", db, "--sql", "select 1 x from dual"},
    };
    std::vector<std::string> environment = kNoScreen;
    environment.push_back("XDG_DATA_HOME=" + data);
    for (const auto &words : commands) {
        const CommandRun r = runConferencia(words, environment);
        EXPECT_EQ(r.exitCode, 1) << words.size();
        EXPECT_EQ(r.err.rfind("conferencia " + words[0] + ": não há tela para abrir a janela", 0), 0u) << r.err;
        EXPECT_EQ(r.err.find("could not connect"), std::string::npos) << r.err;
    }
    EXPECT_FALSE(std::filesystem::exists(data + "/conferencia/demo.db")) << "nothing is created for a window not shown";
}

// Runs the command on a pseudo-terminal: what it writes there, and its exit code.
CommandRun runOnTerminal(const std::vector<std::string> &words) {
    std::vector<std::string> argvText{CONFERENCIA_CLI};
    argvText.insert(argvText.end(), words.begin(), words.end());
    std::vector<char *> argv;
    for (auto &w : argvText) argv.push_back(w.data());
    argv.push_back(nullptr);
    int master = -1;
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    CommandRun run;
    char buffer[4096];
    for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;) run.err.append(buffer, static_cast<std::size_t>(n));
    ::close(master);
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(CommandLine, DemoDbShowsItsProgressOnlyOnATerminal) {
    const std::string folder = scratchFolder("progress");
    const CommandRun terminal = runOnTerminal({"demo-db", "--saida", folder + "/t.db", "--scale", "1000", "--anos", "1"});
    EXPECT_EQ(terminal.exitCode, 0) << terminal.err;
    for (const char *stage : {"\r\033[Kconferencia demo-db: 1/9 tabelas...", "títulos a receber...", "9/9 índices...",
                              "balancetes, falhas e mapa de contas..."})
        EXPECT_NE(terminal.err.find(stage), std::string::npos) << stage << " in\n" << terminal.err;
    // The stage line is cleared before the summary.
    EXPECT_NE(terminal.err.find("\r\033[KBanco de demonstração criado em"), std::string::npos) << terminal.err;

    const CommandRun logged = runConferencia({"demo-db", "--saida", folder + "/l.db", "--scale", "1000", "--anos", "1"});
    EXPECT_EQ(logged.exitCode, 0) << logged.err;
    EXPECT_EQ(logged.err.find('\r'), std::string::npos) << logged.err;
    EXPECT_EQ(logged.err.find("tabelas..."), std::string::npos) << logged.err;
    EXPECT_EQ(logged.err.rfind("Banco de demonstração criado em", 0), 0u) << logged.err;
}

TEST(CommandLine, AnInterruptedDemoDbLeavesNoHalfWrittenFile) {
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        const std::string folder = scratchFolder("interrupted-" + std::to_string(signal));
        const std::string out = folder + "/banco.db";
        std::vector<std::string> argvText{CONFERENCIA_CLI, "demo-db", "--saida", out, "--scale", "200000"};
        std::vector<char *> argv;
        for (auto &w : argvText) argv.push_back(w.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        ASSERT_EQ(::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!std::filesystem::exists(out + ".partial") && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(std::filesystem::exists(out + ".partial"));
        // Well into the writing, not at its first statement.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::kill(pid, signal);
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_FALSE(std::filesystem::exists(out + ".partial"));
        EXPECT_FALSE(std::filesystem::exists(out));
        EXPECT_TRUE(std::filesystem::is_empty(folder));
    }
}

}  // namespace
