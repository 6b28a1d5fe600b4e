#include "platform/files.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <optional>

#include <dirent.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Files larger than this are not read into memory.
constexpr std::int64_t kMaxReadBytes = std::int64_t{1} << 30;

constexpr const char* kCannotRead = "cannot read the file";
constexpr const char* kCannotWrite = "cannot write the file";

// Writes every byte, retrying short writes; 0, or the error number of the
// write that failed.
int writeAll(int fd, const std::uint8_t* bytes, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written < 0) {
            return errno;
        }
        if (written == 0) {
            return ENOSPC;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return 0;
}

// Opens a regular file of at most kMaxReadBytes for reading into `fd`.
Result openFileToRead(const std::string& path, int& fd, std::size_t& size)
{
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return systemFailure(kCannotRead, errno);
    }
    struct stat status {};
    Result opened;
    if (::fstat(fd, &status) != 0) {
        opened = systemFailure(kCannotRead, errno);
    } else if (S_ISDIR(status.st_mode)) {
        opened = systemFailure(kCannotRead, EISDIR);
    } else if (!S_ISREG(status.st_mode)) {
        opened = failure(std::string(kCannotRead) + ": not a regular file");
    } else if (status.st_size < 0 || static_cast<std::int64_t>(status.st_size) > kMaxReadBytes) {
        opened = systemFailure(kCannotRead, EFBIG);
    }
    if (!opened) {
        ::close(fd);
        fd = -1;
        return opened;
    }
    size = static_cast<std::size_t>(status.st_size);
    return opened;
}

// Splits "dir/name" into the folder (with its slash, or "" for the working
// directory) and the file name.
void splitPath(const std::string& path, std::string& folder, std::string& name)
{
    const std::size_t slash = path.rfind('/');
    folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    name = slash == std::string::npos ? path : path.substr(slash + 1);
}

// Writing through a symbolic link replaces the file it points to and keeps
// the link; a link that points nowhere is replaced itself.
std::string linkTarget(const std::string& path)
{
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
        return path;
    }
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) {
        return path;
    }
    std::string target(resolved);
    std::free(resolved);
    return target;
}

// Creates a new file of its own in `folder` for writing, named into
// `temporary`: a short name, so that any name the target may have fits. Its
// permissions are 0666 less what the process's creation mask (or the
// folder's default ACL) takes away, as open(2) applies them: the usual ones
// for a new file, and no thread has to read the mask, which means setting it.
int createTemporaryFile(const std::string& folder, std::string& temporary)
{
    static std::atomic<unsigned> created{0};
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The process and its count of files made: a name left by another
        // process of the same number is passed over.
        std::uint64_t seed = (static_cast<std::uint64_t>(::getpid()) << 24 ^ created++) * 0x9E3779B97F4A7C15ULL;
        temporary = folder + ".tessellor-";
        for (int i = 0; i < 6; ++i) {
            temporary += kLetters[seed % (sizeof kLetters - 1)];
            seed /= sizeof kLetters - 1;
        }
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    errno = EEXIST;
    return -1;
}

// Flushes the folder's entries to disk, so that a rename in it lasts. Not
// every file system can flush a folder; the file itself is on disk already.
void syncFolder(const std::string& folder)
{
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

FileInfo queryFile(const std::string& path)
{
    FileInfo info;
    struct stat status {};
    if (path.empty() || ::stat(path.c_str(), &status) != 0) {
        info.reason = systemErrorText(path.empty() ? ENOENT : errno);
        return info;
    }
    info.modified = static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    if (S_ISDIR(status.st_mode)) {
        info.kind = FileKind::Folder;
        return info;
    }
    info.kind = FileKind::File;
    info.size = static_cast<std::int64_t>(status.st_size);
    return info;
}

Result readWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes)
{
    int fd = -1;
    std::size_t size = 0;
    if (Result opened = openFileToRead(path, fd, size); !opened) {
        return opened;
    }
    std::vector<std::uint8_t> content;
    try {
        content.resize(size);
    } catch (const std::bad_alloc&) {
        ::close(fd);
        return systemFailure(kCannotRead, ENOMEM);
    }
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t got = ::read(fd, content.data() + done, content.size() - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            const int error = errno;
            ::close(fd);
            return got < 0 ? systemFailure(kCannotRead, error) : failure(kFileShrankReason);
        }
        done += static_cast<std::size_t>(got);
    }
    ::close(fd);
    bytes.swap(content);
    return {};
}

Result mapWholeFile(const std::string& path, MappedFile& file)
{
    int fd = -1;
    std::size_t size = 0;
    if (Result opened = openFileToRead(path, fd, size); !opened) {
        return opened;
    }
    void* data = nullptr;
    if (size > 0) {
        data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    }
    const int error = errno;
    ::close(fd);
    if (data == MAP_FAILED) {
        return systemFailure(kCannotRead, error);
    }
    file.data = static_cast<const std::uint8_t*>(data);
    file.size = size;
    return {};
}

void unmapFile(MappedFile& file)
{
    if (file.data != nullptr) {
        ::munmap(const_cast<std::uint8_t*>(file.data), file.size);
    }
    file = MappedFile{};
}

Result deleteFile(const std::string& path)
{
    if (path.empty() || ::unlink(path.c_str()) != 0) {
        return systemFailure("cannot delete the file", path.empty() ? ENOENT : errno);
    }
    return {};
}

Result listFolder(const std::string& folder, std::vector<std::string>& names)
{
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) {
        return systemFailure("cannot read the folder", errno);
    }
    names.clear();
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    ::closedir(dir);
    return {};
}

Result replaceFileWith(const std::string& requestedPath, const std::function<bool(const ByteSink&)>& produce)
{
    const std::string path = linkTarget(requestedPath);
    std::string folder;
    std::string name;
    splitPath(path, folder, name);
    if (name.empty()) {
        return systemFailure(kCannotWrite, path.empty() ? ENOENT : EISDIR);
    }
    // A read-only file (no write bit, or none we may use) stays untouched even
    // for a superuser; access() says why one may not be written (not ours, or
    // on a read-only file system). The old file's permission bits carry over
    // to the new one; a new file gets the usual ones.
    std::optional<mode_t> oldMode;
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode)) {
            return systemFailure(kCannotWrite, EISDIR);
        }
        if ((status.st_mode & 0222) == 0) {
            return systemFailure(kCannotWrite, EACCES);
        }
        if (::access(path.c_str(), W_OK) != 0) {
            return systemFailure(kCannotWrite, errno);
        }
        oldMode = status.st_mode & 07777;
    }

    std::string temporary;
    const int fd = createTemporaryFile(folder, temporary);
    if (fd < 0) {
        return systemFailure(kCannotWrite, errno);
    }
    // The first error of the steps below, 0 while there is none.
    int error = 0;
    bool produced = false;
    try {
        produced = produce([fd, &error](const std::uint8_t* bytes, std::size_t size) {
            const int failed = writeAll(fd, bytes, size);
            if (error == 0) {
                error = failed;
            }
            return failed == 0;
        });
    } catch (const std::bad_alloc&) {
        produced = false;
    }
    if (!produced && error == 0) {
        error = ENOMEM;
    }
    if (error == 0 && ((oldMode && ::fchmod(fd, *oldMode) != 0) || ::fsync(fd) != 0)) {
        error = errno;
    }
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        ::unlink(temporary.c_str());
        return systemFailure(kCannotWrite, error);
    }
    syncFolder(folder);
    return {};
}

Result replaceFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    return replaceFileWith(path, [&bytes](const ByteSink& sink) { return sink(bytes.data(), bytes.size()); });
}

Result replaceFile(const std::string& path, const std::string& bytes)
{
    return replaceFileWith(path, [&bytes](const ByteSink& sink) {
        return sink(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    });
}
