/*
 * Formats every report as one standard error line after "tessellor-cli: " and pairs failures with
 * their exit statuses.
 */
#include "cli/messages.h"

#include <cstdio>

void printError(const std::string& message)
{
    std::fprintf(stderr, "tessellor-cli: %s\n", message.c_str());
}

int fail(const std::string& file, const std::string& cause)
{
    printError(file + ": " + cause);
    return kExitFailed;
}

int usageError(const std::string& message)
{
    printError(message + " (see tessellor-cli --help)");
    return kExitUsage;
}

std::string inQuotes(const std::string& text)
{
    return "\"" + text + "\"";
}
