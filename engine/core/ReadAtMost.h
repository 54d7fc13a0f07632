#pragma once
// Reading a file that comes from outside the program with a cap on its size.
// Header-only, so the small helper programs that link the preferences code
// alone need nothing more. GuardedFile.h builds the readers of every kind of
// asset on it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <string>

namespace engine {

// NotAllowed: the file is there but its permissions keep us out.
enum class ReadProblem { None, CannotOpen, NotAllowed, NotAFile, TooLarge, ReadError };

// What stands at a path that is not a plain file, as a phrase ("a folder").
inline const char* KindOfFile(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "not a plain file";
}

// The whole of a regular file of at most `limit` bytes. A folder, a pipe, a
// socket or a device (also through a symlink) is refused before anything is
// read from it, so that nothing can block or feed bytes for ever; the size is
// checked again while reading, since a file may grow. On failure `problem`
// says why, `detail` the system's reason or the kind of thing found.
inline bool ReadAtMost(const std::string& path, std::size_t limit, std::string& out, ReadProblem* problem = nullptr,
                       std::string* detail = nullptr) {
    auto fail = [&](ReadProblem p, std::string d) {
        if (problem) *problem = p;
        if (detail) *detail = std::move(d);
        return false;
    };
    struct stat st {};
    // Looked at before opening: opening some devices is an action of its own.
    if (::stat(path.c_str(), &st) != 0) return fail(ReadProblem::CannotOpen, std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return fail(ReadProblem::NotAFile, KindOfFile(st.st_mode));
    // Non-blocking: what was a file a moment ago may be a pipe by now.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return fail(errno == EACCES || errno == EPERM ? ReadProblem::NotAllowed : ReadProblem::CannotOpen, std::strerror(errno));
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return fail(ReadProblem::NotAFile, KindOfFile(st.st_mode));
    }
    if (static_cast<std::size_t>(st.st_size) > limit) {
        ::close(fd);
        return fail(ReadProblem::TooLarge, {});
    }
    out.clear();
    out.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            int err = errno;
            ::close(fd);
            return fail(ReadProblem::ReadError, std::strerror(err));
        }
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
        if (out.size() > limit) {
            ::close(fd);
            return fail(ReadProblem::TooLarge, {});
        }
    }
    ::close(fd);
    if (problem) *problem = ReadProblem::None;
    return true;
}

}  // namespace engine
