/*
 * Starts the command line program as a child process and hands back its exit code and output. Each
 * run gets numbered files in the fixture's folder for its three standard streams, so nothing can
 * block on a full pipe however much is printed. The child is waited for before its files are read,
 * which makes a run complete when the call returns. Tests depend on these helpers for fresh
 * folders and for dates relative to today.
 */
#include "run_command.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "demo_fixture.h"

extern char **environ;

namespace conferencia::testing {

std::string fileContent(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Removing the folder first gives a second call with the same name an empty one again, so files
// kept from the first call are lost.
std::string scratchFolder(const std::string &name) {
    const std::string folder = demoFixture().folder + "/" + name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

CommandRun runConferencia(const std::vector<std::string> &words, const std::vector<std::string> &environment,
                          const std::string &input) {
    // The counter keeps the files of earlier runs in this process from being overwritten.
    static int counter = 0;
    const std::string base = demoFixture().folder + "/run-" + std::to_string(++counter);
    const std::string outFile = base + ".out", errFile = base + ".err", inFile = base + ".in";
    std::ofstream(inFile, std::ios::binary) << input;

    std::vector<std::string> argvText{CONFERENCIA_CLI};
    argvText.insert(argvText.end(), words.begin(), words.end());
    std::vector<char *> argv;
    // The pointers lead into argvText, which must not grow from here on; envText is used the same
    // way below.
    for (auto &w : argvText) argv.push_back(w.data());
    argv.push_back(nullptr);

    // The given entries replace this process's entries of the same name.
    std::vector<std::string> envText(environment);
    for (char **e = environ; *e; ++e) {
        const std::string entry(*e);
        bool replaced = false;
        // The comparison includes the equals sign, so a given "PATH=" does not also replace
        // "PATHEXT=".
        for (const auto &given : environment)
            if (entry.compare(0, given.find('=') + 1, given, 0, given.find('=') + 1) == 0) replaced = true;
        if (!replaced) envText.push_back(entry);
    }
    std::vector<char *> envp;
    for (auto &e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, inFile.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    CommandRun run;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        // A run that could not be started keeps the -1 of the struct, the same as one ended by a
        // signal.
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    run.out = fileContent(outFile);
    run.err = fileContent(errFile);
    return run;
}

std::string localDate(int offsetDays) {
    std::time_t t = std::time(nullptr) + static_cast<std::time_t>(offsetDays) * 86400;
    std::tm local{};
    localtime_r(&t, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

}  // namespace conferencia::testing
