#pragma once
// Scripted answers of message boxes and file dialogs, for tests and
// benchmarks. Only executables that link this library have it: the linker
// sends every installUiBackend (ui.h) of their code through it, so that while
// a script runs its answers take the place of the installed backend's
// (the toolkit's, or none), which stays underneath for everything else.
// Every prompt must match the next expected one; an unexpected or mismatching
// prompt is recorded as an error and answered "cancelled" (Cancel, No, or ""),
// so a test fails instead of blocking. Sounds are counted instead of played.

#include <string>
#include <vector>

#include "shell/ui.h"

void startUiScript();
// Ends the script; returns every error, including expected prompts that never came.
std::vector<std::string> finishUiScript();
bool uiScriptRunning();

void expectMessageBox(const std::string& title, const std::string& text, MessageButtons buttons,
                      MessageAnswer answer);
void expectOpenDialog(const std::string& title, const std::string& defaultPath,
                      const std::string& filter, const std::string& result);
void expectSaveDialog(const std::string& title, const std::string& defaultPath,
                      const std::string& filter, const std::string& result);

// Number of playDing calls since the script started.
int dingsPlayed();

// The last text given to setStatusText since a backend was installed or a
// script started, whether a script runs or not.
const std::string& lastStatusText();
