#pragma once
// The converter's commands, each given its parsed command line and returning
// the exit status after reporting any failure.

#include "cli/arguments.h"

int runExport(const Arguments& arguments);    // export_command.cpp
int runPng(const Arguments& arguments);       // png_command.cpp
int runCheck(const Arguments& arguments);     // check_command.cpp
int runInfo(const Arguments& arguments);      // map_commands.cpp
int runNew(const Arguments& arguments);       // map_commands.cpp
int runRename(const Arguments& arguments);    // map_commands.cpp
int runToTmx(const Arguments& arguments);     // tmx_commands.cpp
int runFromTmx(const Arguments& arguments);   // tmx_commands.cpp
int runDiff(const Arguments& arguments);      // diff_command.cpp
int runFromPng(const Arguments& arguments);   // from_png_command.cpp
int runResize(const Arguments& arguments);    // resize_command.cpp
