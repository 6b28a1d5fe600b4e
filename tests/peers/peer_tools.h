#pragma once
// Runs a peer tool (a compiler, an assembler, git) that must succeed.

#include <string>
#include <vector>

#include "tests/support/run_program.h"

// Runs `program` in the current folder and expects exit status 0; standard
// output and error are captured. `environment` entries ("NAME=value") are
// added to the inherited environment.
ProgramRun runPeer(const std::string& program, const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment = {});
