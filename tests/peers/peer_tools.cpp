/*
 * Wraps runProgram so that a peer tool's nonzero exit is a non-fatal test failure showing its
 * output.
 */
#include "tests/peers/peer_tools.h"

#include <gtest/gtest.h>

ProgramRun runPeer(const std::string& program, const std::vector<std::string>& arguments,
                   const std::vector<std::string>& environment)
{
    const ProgramRun result = runProgram(program, arguments, nullptr, environment);
    EXPECT_EQ(result.status, 0) << program << ": " << result.err << result.out;
    return result;
}
