#include "tests/support/run_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

extern char** environ;

namespace {

std::string readStream(std::FILE* file)
{
    std::string text;
    std::rewind(file);
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        text.append(buffer, got);
    }
    std::fclose(file);
    return text;
}

// What reaches a terminal's master side until every process holding the
// other side has closed it.
std::string readTerminal(int master)
{
    std::string text;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(master, buffer, sizeof buffer)) > 0) {
        text.append(buffer, static_cast<std::size_t>(got));
    }
    return text;
}

// A new pseudo-terminal: its master side in `master`, its other side returned;
// -1 when none can be had.
int openTerminal(int& master)
{
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0) {
        return -1;
    }
    const char* name = grantpt(master) == 0 && unlockpt(master) == 0 ? ptsname(master) : nullptr;
    const int terminal = name != nullptr ? open(name, O_RDWR | O_NOCTTY) : -1;
    if (terminal < 0) {
        close(master);
        master = -1;
    }
    return terminal;
}

}  // namespace

ProgramRun runProgram(const std::string& program, std::vector<std::string> arguments,
                      const char* stdoutPath, const std::vector<std::string>& environment, bool stderrOnTerminal)
{
    std::string name = program;
    std::vector<char*> argv{name.data()};
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> variables = environment;
    std::vector<char*> envp;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        envp.push_back(*variable);
    }
    for (std::string& variable : variables) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);

    ProgramRun run;
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    int master = -1;
    const int terminal = stderrOnTerminal ? openTerminal(master) : -1;
    if (out == nullptr || err == nullptr || (stderrOnTerminal && terminal < 0)) {
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdoutPath != nullptr) {
        posix_spawn_file_actions_addopen(&actions, 1, stdoutPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    } else {
        posix_spawn_file_actions_adddup2(&actions, fileno(out), 1);
    }
    posix_spawn_file_actions_adddup2(&actions, terminal >= 0 ? terminal : fileno(err), 2);
    if (terminal >= 0) {
        posix_spawn_file_actions_addclose(&actions, master);
    }
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, name.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    std::string terminalText;
    if (terminal >= 0) {
        // Read while it runs: a full terminal would stop the program.
        close(terminal);
        terminalText = spawned == 0 ? readTerminal(master) : "";
        close(master);
    }
    int status = 0;
    if (spawned == 0 && waitpid(pid, &status, 0) == pid) {
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    run.out = readStream(out);
    run.err = readStream(err);
    if (stderrOnTerminal) {
        run.err = terminalText;
    }
    return run;
}
