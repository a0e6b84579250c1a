/*
 * Carries out the storage's file operations with one POSIX call each, repeated where it may be
 * interrupted or must wait, and turns failures into error codes taken from errno. Small helpers do
 * that conversion according to what a call returns: a plain result, a new descriptor or a byte
 * count. No handle is closed here except through closeFile, so whoever opened a file must close
 * it.
 */
#include "platform/files.h"

#include <cerrno>
#include <cstdio>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int descriptor(FileHandle file) {
    return static_cast<int>(file);
}

// To be called straight after the failed call, as any later one may overwrite errno.
std::error_code lastError() {
    return {errno, std::generic_category()};
}

// None where a call that reports failure by -1 succeeded.
std::error_code checked(int result) {
    return result == -1 ? lastError() : std::error_code{};
}

FileIdentity identityOf(const struct stat& status) {
    return {static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino)};
}

std::error_code opened(int fd, FileHandle& file) {
    file = fd < 0 ? FileHandle::none : static_cast<FileHandle>(fd);
    return fd < 0 ? lastError() : std::error_code{};
}

// Makes a call that gives a count again while a signal interrupts it; the count goes to `done`.
template <typename Call> std::error_code countedRetried(Call call, std::size_t& done) {
    ssize_t n;
    do
        n = call();
    while (n < 0 && errno == EINTR);
    // A short count is a success: if 1000 of 4096 bytes were moved, `done` is 1000 with no error,
    // and the caller must ask for the rest. A failure gives 0.
    done = n < 0 ? 0 : static_cast<std::size_t>(n);
    return n < 0 ? lastError() : std::error_code{};
}

// O_CLOEXEC keeps the descriptor from passing to programs the process executes.
constexpr int withoutBlocking = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

} // namespace

namespace Files {

std::error_code openToRead(const std::filesystem::path& path, FileHandle& file) {
    return opened(open(path.c_str(), O_RDONLY | withoutBlocking), file);
}

std::error_code openToUpdate(const std::filesystem::path& path, bool create, FileHandle& file) {
    // With O_NOFOLLOW a link in the last place makes the open fail instead of reaching its target.
    // The mode passed below matters only when O_CREAT makes the file.
    const int flags = O_RDWR | O_NOFOLLOW | withoutBlocking | (create ? O_CREAT : 0);
    return opened(open(path.c_str(), flags, 0666), file);
}

std::error_code closeFile(FileHandle file) {
    return checked(close(descriptor(file)));
}

std::error_code describe(FileHandle file, FileStatus& status) {
    struct stat found {};
    if (fstat(descriptor(file), &found) != 0)
        return lastError();
    status.regular = S_ISREG(found.st_mode);
    status.size = static_cast<std::uint64_t>(found.st_size);
    // Drops the file type bits, so that 0100644 becomes 0644 and can be given to setMode.
    status.mode = found.st_mode & 07777;
    status.owner = {found.st_uid, found.st_gid};
    status.identity = identityOf(found);
    return {};
}

std::error_code identityOfName(const std::filesystem::path& path, FileIdentity& identity) {
    // lstat gives a link's own identity. Compared with describe's identity of an open file, the
    // result tells whether the name still leads to that file, which replaceAtomically can change.
    struct stat found {};
    if (lstat(path.c_str(), &found) != 0)
        return lastError();
    identity = identityOf(found);
    return {};
}

std::error_code checkWritable(const std::filesystem::path& path) {
    // Without AT_EACCESS the check would use the real user, who may differ from the effective one
    // that opens files.
    return checked(faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS));
}

std::error_code lockExclusive(FileHandle file, std::chrono::steady_clock::time_point giveUp) {
    // flock has no time limit of its own, hence tries that do not block, a millisecond apart. The
    // clock is read only after a failed try, so a free lock is taken even when `giveUp` has
    // already passed.
    while (flock(descriptor(file), LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR)
            return lastError();
        if (std::chrono::steady_clock::now() > giveUp)
            return std::make_error_code(std::errc::timed_out);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return {};
}

std::error_code readAt(FileHandle file, std::uint64_t offset, char* buffer, std::size_t size,
                       std::size_t& done) {
    return countedRetried(
        [&] { return pread(descriptor(file), buffer, size, static_cast<off_t>(offset)); }, done);
}

std::error_code writeAt(FileHandle file, std::uint64_t offset, const char* bytes, std::size_t size,
                        std::size_t& done) {
    return countedRetried(
        [&] { return pwrite(descriptor(file), bytes, size, static_cast<off_t>(offset)); }, done);
}

std::error_code flushDurably(FileHandle file) {
    return checked(fsync(descriptor(file)));
}

std::error_code cutTo(FileHandle file, std::uint64_t size) {
    return checked(ftruncate(descriptor(file), static_cast<off_t>(size)));
}

std::error_code setOwner(FileHandle file, const FileOwner& owner) {
    return checked(fchown(descriptor(file), owner.user, owner.group));
}

std::error_code setMode(FileHandle file, FileMode mode) {
    return checked(fchmod(descriptor(file), mode));
}

std::error_code makeUniqueFile(const std::filesystem::path& prefix, FileHandle& file,
                               std::filesystem::path& name) {
    // mkostemp writes the unique characters over the X's in place, so the name is read from the
    // pattern only afterwards: "scores." is passed as "scores.XXXXXX". The new file is open to its
    // owner alone until setMode widens it.
    std::string pattern = prefix.native() + std::string(uniqueTailLength, 'X');
    const std::error_code error = opened(mkostemp(&pattern[0], O_CLOEXEC), file);
    name = pattern;
    return error;
}

std::error_code replaceAtomically(const std::filesystem::path& from,
                                  const std::filesystem::path& to) {
    // rename works only within one file system, so `from` must be made on the same one as `to`.
    return checked(std::rename(from.c_str(), to.c_str()));
}

} // namespace Files
