#pragma once
// A folder on a read-only file system, for the tests of what a write there
// reports ("Read-only file system"). Making one needs the right to mount: a
// superuser, or a system that lets an ordinary user have a user namespace.

#include <functional>
#include <optional>
#include <string>

// Runs `work` in a child process that has a mount namespace of its own, in
// which `folder` is a read-only bind mount of itself, and gives back the text
// `work` returned. Every other process, this one included, sees `folder` as
// it was. std::nullopt when no such mount can be made here, so that the test
// can skip; `work` then has not run.
std::optional<std::string> runWithReadOnlyFolder(const std::string& folder, const std::function<std::string()>& work);
