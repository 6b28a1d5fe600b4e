#include "platform/files.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <new>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Files larger than this are not read into memory.
constexpr std::int64_t kMaxReadBytes = std::int64_t{1} << 30;

// Writes every byte, retrying short writes.
bool writeAll(int fd, const std::uint8_t* bytes, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Opens a regular file of at most kMaxReadBytes for reading; -1 for any
// other file or a failure.
int openFileToRead(const std::string& path, std::size_t& size)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0 ||
        static_cast<std::int64_t>(status.st_size) > kMaxReadBytes) {
        ::close(fd);
        return -1;
    }
    size = static_cast<std::size_t>(status.st_size);
    return fd;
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

}  // namespace

FileInfo queryFile(const std::string& path)
{
    FileInfo info;
    struct stat status {};
    if (path.empty() || ::stat(path.c_str(), &status) != 0) {
        return info;
    }
    if (S_ISDIR(status.st_mode)) {
        info.kind = FileKind::Folder;
        return info;
    }
    info.kind = FileKind::File;
    info.size = static_cast<std::int64_t>(status.st_size);
    return info;
}

bool readWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes)
{
    std::size_t size = 0;
    const int fd = openFileToRead(path, size);
    if (fd < 0) {
        return false;
    }
    std::vector<std::uint8_t> content;
    try {
        content.resize(size);
    } catch (const std::bad_alloc&) {
        ::close(fd);
        return false;
    }
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t got = ::read(fd, content.data() + done, content.size() - done);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            ::close(fd);
            return false;
        }
        done += static_cast<std::size_t>(got);
    }
    ::close(fd);
    bytes.swap(content);
    return true;
}

bool mapWholeFile(const std::string& path, MappedFile& file)
{
    std::size_t size = 0;
    const int fd = openFileToRead(path, size);
    if (fd < 0) {
        return false;
    }
    void* data = nullptr;
    if (size > 0) {
        data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    }
    ::close(fd);
    if (data == MAP_FAILED) {
        return false;
    }
    file.data = static_cast<const std::uint8_t*>(data);
    file.size = size;
    return true;
}

void unmapFile(MappedFile& file)
{
    if (file.data != nullptr) {
        ::munmap(const_cast<std::uint8_t*>(file.data), file.size);
    }
    file = MappedFile{};
}

bool deleteFile(const std::string& path)
{
    return !path.empty() && ::unlink(path.c_str()) == 0;
}

bool replaceFileWith(const std::string& requestedPath, const std::function<bool(const ByteSink&)>& produce)
{
    const std::string path = linkTarget(requestedPath);
    std::string folder;
    std::string name;
    splitPath(path, folder, name);
    if (name.empty()) {
        return false;
    }
    // A read-only file (no write bit, or none we may use) stays untouched even
    // for a superuser. The old file's permission bits carry over to the new one;
    // a new file gets the usual ones.
    mode_t mode = 0666;
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode) || (status.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0) {
            return false;
        }
        mode = status.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode &= ~mask;
    }

    // A short name of its own, so that any name the target may have fits.
    std::string temporary = folder + ".tessellor-XXXXXX";
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        return false;
    }
    bool produced = false;
    try {
        produced = produce([fd](const std::uint8_t* bytes, std::size_t size) { return writeAll(fd, bytes, size); });
    } catch (const std::bad_alloc&) {
        produced = false;
    }
    const bool written = produced && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

bool replaceFile(const std::string& path, const std::uint8_t* bytes, std::size_t size)
{
    return replaceFileWith(path, [bytes, size](const ByteSink& sink) { return sink(bytes, size); });
}

bool replaceFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    return replaceFile(path, bytes.data(), bytes.size());
}

bool replaceFile(const std::string& path, const std::string& bytes)
{
    return replaceFile(path, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}
