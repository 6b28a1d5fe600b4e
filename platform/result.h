#pragma once
// What an operation that can fail gives back: whether it worked and, when it
// did not, why, as text a message can show ("BMP: the pixel data is cut
// short", "cannot read the file: Permission denied"). Every reader and every
// file function answers with one.

#include <string>

struct [[nodiscard]] Result {
    bool ok = true;
    std::string reason;  // empty when ok

    explicit operator bool() const { return ok; }
};

// A failure for `reason`, which is never empty.
Result failure(std::string reason);
// The system's own words for the error number `error`: "Permission denied".
std::string systemErrorText(int error);
// A failure of `what` ("cannot read the file") for the system's error number
// `error`, with the system's own words: "cannot read the file: Permission
// denied".
Result systemFailure(const std::string& what, int error);
