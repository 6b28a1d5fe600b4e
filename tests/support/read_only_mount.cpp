#include "tests/support/read_only_mount.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

bool writeText(const char* path, const std::string& text)
{
    const int fd = open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    return written;
}

// Gives the calling process a mount namespace of its own: directly for a
// superuser, otherwise inside a user namespace where it is root.
bool enterMountNamespace()
{
    if (unshare(CLONE_NEWNS) == 0) {
        return true;
    }
    const uid_t uid = getuid();
    const gid_t gid = getgid();
    return unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0 && writeText("/proc/self/setgroups", "deny") &&
           writeText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") &&
           writeText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
}

// The working directory found again by its name, so that one inside
// `folder` lies on the new mount instead of the one beneath it.
bool enterWorkingDirectoryAgain()
{
    char* const path = getcwd(nullptr, 0);
    const bool entered = path != nullptr && chdir(path) == 0;
    std::free(path);
    return entered;
}

bool mountReadOnly(const std::string& folder)
{
    // Nothing mounted here may reach the other processes.
    return enterMountNamespace() && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
           mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0 &&
           enterWorkingDirectoryAgain();
}

void writeAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = write(fd, text.data() + done, text.size() - done);
        if (written <= 0) {
            return;
        }
        done += static_cast<std::size_t>(written);
    }
}

}  // namespace

std::optional<std::string> runWithReadOnlyFolder(const std::string& folder, const std::function<std::string()>& work)
{
    int channel[2];
    if (pipe2(channel, O_CLOEXEC) != 0) {
        return std::nullopt;
    }
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        close(channel[0]);
        close(channel[1]);
        return std::nullopt;
    }
    if (child == 0) {
        close(channel[0]);
        // The first byte says whether the mount could be made; the text follows.
        if (!mountReadOnly(folder)) {
            writeAll(channel[1], "n");
            _exit(0);
        }
        writeAll(channel[1], "y");
        writeAll(channel[1], work());
        _exit(0);
    }
    close(channel[1]);
    std::string answer;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(channel[0], buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR)) {
        answer.append(buffer, static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
    }
    close(channel[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (answer.empty() || answer[0] != 'y') {
        return std::nullopt;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return "the work ended abnormally (wait status " + std::to_string(status) + ")";
    }
    return answer.substr(1);
}
