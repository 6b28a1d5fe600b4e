#pragma once
// Fixture for tests that touch files: each test runs in a fresh temporary
// folder ("<root>/work", so that "../" still lands inside <root>), with an
// empty document, no injected write fault and a running prompt script that
// must have been followed exactly by the end of the test.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "document/map_document.h"
#include "platform/files.h"
#include "shell/ui_script.h"
#include "tests/support/write_faults.h"

class ScratchFolderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Ends the prompt script, expects it to have been followed, starts a new
    // one; returns the number of dings played during the ended script.
    int checkPrompts();

    // Every file and folder under the scratch root, relative to it, sorted.
    std::vector<std::string> everythingUnderRoot() const;

    std::filesystem::path root;

private:
    std::filesystem::path previousFolder_;
};

std::string readFileBytes(const std::string& path);
void writeFileBytes(const std::string& path, const std::string& bytes);
