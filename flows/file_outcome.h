#pragma once
// What the commands that read or write a file do with the outcome: a failure
// is shown in a message box and its reason is printed on standard error, for
// a user who started the editor from a terminal; a file written is greeted
// with the completion sound.

#include <functional>
#include <string>

#include "platform/result.h"

// Prints "tessellor: FILE: REASON" as one line on standard error.
void printFailureReason(const std::string& file, const std::string& reason);

// Runs `write`, which writes the file at `path` (replacing an earlier one only
// once the new one is complete) and says how it went; running out of memory
// counts as a failure. On failure shows messageBox("OpenFile() error",
// `failureText`) and prints the reason; on success plays the completion
// sound. True when the file was written.
bool writeFileAndTell(const std::string& path, const std::function<Result()>& write,
                      const std::string& failureText);
