#pragma once
// File system access for the editor: size queries, whole-file reads, deletes,
// and safe replacement of a file's contents. A failure says what failed and
// the system's reason: "cannot read the file: Permission denied".

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/result.h"

enum class FileKind { Missing, Folder, File };

struct FileInfo {
    FileKind kind = FileKind::Missing;
    std::int64_t size = 0;  // bytes, for a File
    std::int64_t modified = 0;  // last change of a File or Folder, nanoseconds since 1970
    std::string reason;     // for a Missing one, the system's reason ("No such file or directory")
};

FileInfo queryFile(const std::string& path);

// Reads the whole file; fails, leaving `bytes` as they were, when it cannot be
// opened, is not a regular file, is larger than a gigabyte, or a read returns
// fewer bytes than its size (kFileShrankReason).
Result readWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes);

// Why a file that became shorter while it was read could not be read.
constexpr const char* kFileShrankReason = "cannot read the file: it became shorter while it was read";

// A file's bytes mapped read-only into memory: what readWholeFile reads, but
// without allocating and copying, for a large file read once. The bytes stay
// valid until unmapFile, even when the file is replaced meanwhile; a program
// that shortens the file in place makes reading the lost bytes raise SIGBUS.
struct MappedFile {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
};

// Fails for every file readWholeFile refuses; an empty file maps with size 0.
Result mapWholeFile(const std::string& path, MappedFile& file);
void unmapFile(MappedFile& file);

Result deleteFile(const std::string& path);

// The names in `folder` ("" for the working directory), "." and ".." left out,
// in no particular order.
Result listFolder(const std::string& folder, std::vector<std::string>& names);

// Replaces the file at `path` with `bytes`: the bytes go to a temporary file in
// the same folder, are flushed to disk, and the temporary file is renamed over
// `path` only when everything was written; the folder is then flushed too, so
// that after a power cut `path` holds the old bytes or the new ones. Safe to
// call from several threads at once. On any failure (folder missing,
// `path` is a folder or a file we may not write, a write error) the temporary
// file is removed, an earlier file of that name is left byte-identical, and the
// result says why.
Result replaceFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
Result replaceFile(const std::string& path, const std::string& bytes);

// Takes the next bytes of a file being written; false when they could not be
// written.
using ByteSink = std::function<bool(const std::uint8_t* bytes, std::size_t size)>;

// replaceFile for contents made while they are written, so that they are never
// held whole: `produce` hands them in order to the sink it is given and
// returns false when it could not make or write them all (running out of
// memory counts as that); the file is then abandoned as after a failed write,
// for the write's reason, or for want of memory when no write failed.
Result replaceFileWith(const std::string& path, const std::function<bool(const ByteSink&)>& produce);
