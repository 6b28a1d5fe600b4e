/*
 * Builds failing Results, including ones that append the system's text for an errno-style number
 * to a description.
 */
#include "platform/result.h"

#include <system_error>
#include <utility>

Result failure(std::string reason)
{
    return Result{false, std::move(reason)};
}

std::string systemErrorText(int error)
{
    return std::generic_category().message(error);
}

Result systemFailure(const std::string& what, int error)
{
    return failure(what + ": " + systemErrorText(error));
}
