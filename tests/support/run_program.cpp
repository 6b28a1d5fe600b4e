/*
 * Starts a program with posix_spawnp and waits for it. Its standard output goes to a named file or
 * to an anonymous temporary file, and standard error always goes to a second temporary file. Once
 * the child has ended, both temporaries are read back into the ProgramRun. Local string copies own
 * the characters that the argv and envp pointer arrays point into, keeping them valid through the
 * spawn.
 */
#include "tests/support/run_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>

extern char** environ;

namespace {

// Rewinds first because the child wrote through the shared descriptor and left the offset at the
// end. Closes the file, so each stream is read once.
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

}  // namespace

ProgramRun runProgram(const std::string& program, std::vector<std::string> arguments,
                      const char* stdoutPath, const std::vector<std::string>& environment)
{
    std::string name = program;
    // argv[0] is the program as given.
    std::vector<char*> argv{name.data()};
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    std::vector<std::string> variables = environment;
    std::vector<char*> envp;
    // Inherited variables come first and the additions after them.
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
    // Without both temporary files nothing runs: status stays -1 and both texts stay empty.
    if (out == nullptr || err == nullptr) {
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdoutPath != nullptr) {
        // With a path, standard output bypasses the capture, so run.out comes back empty.
        posix_spawn_file_actions_addopen(&actions, 1, stdoutPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    } else {
        posix_spawn_file_actions_adddup2(&actions, fileno(out), 1);
    }
    posix_spawn_file_actions_adddup2(&actions, fileno(err), 2);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, name.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned == 0 && waitpid(pid, &status, 0) == pid) {
        // A child killed by signal 9 reports 137.
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    // Read even when the spawn failed, giving empty texts then.
    run.out = readStream(out);
    run.err = readStream(err);
    return run;
}
