#pragma once
// Runs an outside program (the converter, or a peer tool such as ImageMagick
// or an assembler) and captures what it printed.

#include <string>
#include <vector>

struct ProgramRun {
    int status = -1;  // exit status, or 128 + signal; -1 when it could not start
    std::string out;
    std::string err;
};

// Runs `program` (searched in PATH when it holds no "/") with `arguments` in
// the current folder; standard output goes to `stdoutPath` when given,
// otherwise it is captured. `environment` entries ("NAME=value") are added to
// the inherited environment.
ProgramRun runProgram(const std::string& program, std::vector<std::string> arguments,
                      const char* stdoutPath = nullptr, const std::vector<std::string>& environment = {});
