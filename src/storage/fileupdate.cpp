#include "storage/fileupdate.h"

#include <cerrno>
#include <chrono>
#include <cstdio>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace fs = std::filesystem;

// At most one byte past the limit, so that a longer file shows as one; nothing else is read.
static int readLimited(int fd, std::string& text, size_t limit) {
    text.assign(limit + 1, '\0');
    size_t got = 0;
    while (got < text.size()) {
        ssize_t n = pread(fd, &text[got], text.size() - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    text.resize(got);
    return 0;
}

static bool writeAllAt(int fd, const std::string& contents) {
    size_t written = 0;
    while (written < contents.size()) {
        ssize_t n = pwrite(fd, contents.data() + written, contents.size() - written,
                           static_cast<off_t>(written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            errno = EIO;
        if (n <= 0)
            return false;
        written += static_cast<size_t>(n);
    }
    return true;
}

// Describes the open file in `status`; only a regular file will do.
static FileFault describeRegular(const FileDescriptor& fd, const fs::path& path,
                                 struct stat& status) {
    if (fstat(fd.get(), &status) != 0)
        return FileFault::ofErrno(path);
    if (!S_ISREG(status.st_mode))
        return {path, FileError::notRegular};
    return {};
}

FileFault FileUpdate::readUnlocked(const fs::path& path, std::string& text, size_t limit) {
    text.clear();
    // Opened without blocking: a pipe would hold the open until a writer came.
    FileDescriptor fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.isOpen())
        return errno == ENOENT ? FileFault{} : FileFault::ofErrno(path);
    struct stat status {};
    if (FileFault fault = describeRegular(fd, path, status))
        return fault;
    if (int error = readLimited(fd.get(), text, limit)) {
        text.clear();
        return FileFault::of(path, error);
    }
    return {};
}

// The file a path names once its symbolic links are followed, so that a link stays a link and
// its target gets the text. A link that points nowhere names the file to create. Returns 0 or
// ELOOP for a loop or a chain too long to be one.
static int linkTarget(const fs::path& path, fs::path& target) {
    target = path;
    for (int hops = 0; hops < 40; hops++) {
        std::error_code error;
        if (!fs::is_symlink(target, error))
            return 0; // also where it cannot be told: the open says why
        fs::path next = fs::read_symlink(target, error);
        if (error)
            return error.value();
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return ELOOP;
}

// An update takes milliseconds; a game stopped while it holds the lock must not hang the others.
constexpr std::chrono::seconds lockWait{5};

static FileFault lockExclusive(const FileDescriptor& fd, const fs::path& path) {
    const auto giveUp = std::chrono::steady_clock::now() + lockWait;
    while (flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR)
            return FileFault::ofErrno(path);
        if (std::chrono::steady_clock::now() > giveUp)
            return {path, FileError::lockedByAnother};
        usleep(1000);
    }
    return {};
}

static bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

constexpr int openForUpdate = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// Opens `path` for update, made where missing, into `fd` and locks it; it must be a regular file.
static FileFault openLocked(const fs::path& path, FileDescriptor& fd, struct stat& status) {
    fd = FileDescriptor(open(path.c_str(), openForUpdate | O_CREAT, 0666));
    if (!fd.isOpen())
        return FileFault::ofErrno(path);
    if (FileFault fault = describeRegular(fd, path, status))
        return fault;
    return lockExclusive(fd, path);
}

FileFault FileUpdate::begin(const fs::path& path, Lock how) {
    if (int error = linkTarget(path, file))
        return FileFault::of(path, error);
    FileFault fault = how == Lock::onTheFile ? lockTheFile() : lockBeside();
    if (!fault)
        removeLeftovers();
    return fault;
}

// An update that replaced the file while this one waited has left the lock on a file no longer
// in place: then the new one is locked.
FileFault FileUpdate::lockTheFile() {
    for (;;) {
        FileDescriptor fd;
        if (FileFault fault = openLocked(file, fd, status))
            return fault;
        struct stat named {};
        if (fstat(fd.get(), &status) == 0 && lstat(file.c_str(), &named) == 0 &&
            sameFile(status, named)) {
            opened = std::move(fd); // the lock goes with it
            return {};
        }
    }
}

// The lock file is never replaced, so the lock stays on the one in place. It gives a new file
// its mode: the one the player's file mask leaves.
FileFault FileUpdate::lockBeside() {
    const fs::path lockPath = file.string() + ".lock";
    if (FileFault fault = openLocked(lockPath, lock, status))
        return fault;
    FileDescriptor fd(open(file.c_str(), openForUpdate));
    if (!fd.isOpen())
        return errno == ENOENT ? FileFault{} : FileFault::ofErrno(file);
    if (FileFault fault = describeRegular(fd, file, status))
        return fault;
    opened = std::move(fd);
    return {};
}

// Every temporary file beside the file is made under its lock, so one found under it belongs
// to an update that was killed: none that runs can own it.
void FileUpdate::removeLeftovers() const {
    const std::string prefix = file.filename().string() + ".tmp.";
    const size_t nameLength = prefix.size() + 6; // the six characters mkostemp fills in
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (name.size() == nameLength && name.compare(0, prefix.size(), prefix) == 0 &&
            entry->symlink_status(error).type() == fs::file_type::regular)
            unlink(entry->path().c_str());
        error.clear();
    }
}

FileFault FileUpdate::read(std::string& text, size_t limit) const {
    text.clear();
    if (!opened.isOpen())
        return {};
    if (int error = readLimited(opened.get(), text, limit)) {
        text.clear();
        return FileFault::of(file, error);
    }
    return {};
}

// A file of its own beside `target`, named after it with a suffix no other update picks, with
// the given mode and, where `owner` is given, its owner. Returns 0 or the error.
static int makeTemporary(const fs::path& target, mode_t mode, const struct stat* owner,
                         std::string& name, FileDescriptor& fd) {
    name = target.string() + ".tmp.XXXXXX";
    fd = FileDescriptor(mkostemp(&name[0], O_CLOEXEC));
    if (!fd.isOpen())
        return errno;
    if ((owner && fchown(fd.get(), owner->st_uid, owner->st_gid) != 0) ||
        fchmod(fd.get(), mode) != 0) {
        int error = errno;
        fd.close();
        unlink(name.c_str());
        return error;
    }
    return 0;
}

// Writes the whole file under its temporary name, flushes it and only then swaps it in, so an
// interrupted or failed write never leaves a cut file behind. Returns 0 or the error of the
// first step that failed, with the temporary file gone.
static int replaceWithTemporary(FileDescriptor fd, const std::string& temporary,
                                const fs::path& target, const std::string& contents) {
    int error = 0;
    if (!writeAllAt(fd.get(), contents) || fsync(fd.get()) != 0)
        error = errno;
    if (int closing = fd.close(); closing != 0 && error == 0)
        error = closing;
    if (error == 0 && std::rename(temporary.c_str(), target.c_str()) != 0)
        error = errno;
    if (error != 0)
        unlink(temporary.c_str());
    return error;
}

static int writeInPlace(int fd, const std::string& contents, const std::string& endMark,
                        size_t oldSize) {
    const std::string bytes = oldSize > contents.size() ? contents + endMark : contents;
    if (!writeAllAt(fd, bytes) || fsync(fd) != 0)
        return errno;
    if (ftruncate(fd, static_cast<off_t>(contents.size())) != 0 || fsync(fd) != 0)
        return errno;
    return 0;
}

FileFault FileUpdate::replace(const std::string& contents, const std::string& endMark) {
    std::string temporary;
    FileDescriptor fd;
    int error = makeTemporary(file, mode(), opened.isOpen() ? &status : nullptr, temporary, fd);
    if (error == 0)
        error = replaceWithTemporary(std::move(fd), temporary, file, contents);
    else if (opened.isOpen())
        error = writeInPlace(opened.get(), contents, endMark, static_cast<size_t>(status.st_size));
    return error == 0 ? FileFault{} : FileFault::of(file, error);
}

FileFault FileUpdate::writeNew(const fs::path& path, mode_t mode, const std::string& text) {
    std::string temporary;
    FileDescriptor fd;
    int error = makeTemporary(path, mode, nullptr, temporary, fd);
    if (error == 0)
        error = replaceWithTemporary(std::move(fd), temporary, path, text);
    return error == 0 ? FileFault{} : FileFault::of(path, error);
}
