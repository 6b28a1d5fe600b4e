#pragma once
// The editor fixture with what the hardening tests add: prompt checkpoints,
// restarts of the editor within one test, and file helpers.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/app/editor_fixture.h"

class HardeningTest : public EditorTest {
protected:
    // Ends the prompt script, expects every scripted prompt to have come and
    // nothing else, starts a new script; returns the dings of the ended one.
    int checkPrompts();

    // Shuts the editor down (if it runs) and starts it again from a fresh
    // state with `mapPath` on the command line.
    void restartEditor(const std::string& mapPath);

    // Every file and folder under the working folder, relative to it, sorted.
    std::vector<std::string> filesUnderRoot() const;
};

// The lines starting with "tessellor: " that `work` writes on standard error,
// where the editor gives the reasons of its failures.
std::vector<std::string> editorLinesOnStandardError(const std::function<void()>& work);

// Little-endian bytes of a signed 32-bit integer, as ".map" files hold them.
std::string le32(std::int32_t value);
std::string fileBytes(const std::string& path);
void writeBytes(const std::string& path, const std::string& bytes);
