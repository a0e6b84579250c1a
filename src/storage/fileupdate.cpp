#include "storage/fileupdate.h"

#include <chrono>

namespace fs = std::filesystem;

static bool isMissing(std::error_code error) {
    return error == std::errc::no_such_file_or_directory;
}

// At most one byte past the limit, so that a longer file shows as one; nothing else is read.
static std::error_code readLimited(FileHandle file, std::string& text, size_t limit) {
    text.assign(limit + 1, '\0');
    size_t got = 0;
    while (got < text.size()) {
        size_t n = 0;
        if (std::error_code error = Files::readAt(file, got, &text[got], text.size() - got, n))
            return error;
        if (n == 0)
            break;
        got += n;
    }
    text.resize(got);
    return {};
}

static std::error_code writeAllAt(FileHandle file, const std::string& contents) {
    size_t written = 0;
    while (written < contents.size()) {
        size_t n = 0;
        if (std::error_code error = Files::writeAt(file, written, contents.data() + written,
                                                   contents.size() - written, n))
            return error;
        if (n == 0)
            return std::make_error_code(std::errc::io_error);
        written += n;
    }
    return {};
}

// Describes the open file in `status`; only a regular file will do.
static FileFault describeRegular(const FileDescriptor& fd, const fs::path& path,
                                 FileStatus& status) {
    if (std::error_code error = Files::describe(fd.get(), status))
        return FileFault::of(path, error);
    if (!status.regular)
        return {path, FileError::notRegular};
    return {};
}

FileFault FileUpdate::readUnlocked(const fs::path& path, std::string& text, size_t limit) {
    text.clear();
    FileHandle opened = FileHandle::none;
    if (std::error_code error = Files::openToRead(path, opened))
        return isMissing(error) ? FileFault{} : FileFault::of(path, error);
    FileDescriptor fd(opened);
    FileStatus status;
    if (FileFault fault = describeRegular(fd, path, status))
        return fault;
    if (std::error_code error = readLimited(fd.get(), text, limit)) {
        text.clear();
        return FileFault::of(path, error);
    }
    return {};
}

// The file a path names once its symbolic links are followed, so that a link stays a link and
// its target gets the text. A link that points nowhere names the file to create. Returns the
// error, also for a loop or a chain too long to be one.
static std::error_code linkTarget(const fs::path& path, fs::path& target) {
    target = path;
    for (int hops = 0; hops < 40; hops++) {
        std::error_code error;
        if (!fs::is_symlink(target, error))
            return {}; // also where it cannot be told: the open says why
        fs::path next = fs::read_symlink(target, error);
        if (error)
            return error;
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return std::make_error_code(std::errc::too_many_symbolic_link_levels);
}

fs::path FileUpdate::followLinks(const fs::path& path) {
    fs::path target;
    return linkTarget(path, target) ? path : target;
}

// An update takes milliseconds; a game stopped while it holds the lock must not hang the others.
constexpr std::chrono::seconds lockWait{5};

static FileFault lockWithin(const FileDescriptor& fd, const fs::path& path) {
    const auto giveUp = std::chrono::steady_clock::now() + lockWait;
    const std::error_code error = Files::lockExclusive(fd.get(), giveUp);
    if (error == std::errc::timed_out)
        return {path, FileError::lockedByAnother};
    return error ? FileFault::of(path, error) : FileFault{};
}

// Opens `path` for update into `fd`; a link in its place is refused.
static std::error_code openForUpdate(const fs::path& path, bool create, FileDescriptor& fd) {
    FileHandle opened = FileHandle::none;
    std::error_code error = Files::openToUpdate(path, create, opened);
    fd = FileDescriptor(opened);
    return error;
}

// Opens `path` for update, made where missing, into `fd` and locks it; it must be a regular file.
static FileFault openLocked(const fs::path& path, FileDescriptor& fd, FileStatus& status) {
    if (std::error_code error = openForUpdate(path, true, fd))
        return FileFault::of(path, error);
    if (FileFault fault = describeRegular(fd, path, status))
        return fault;
    return lockWithin(fd, path);
}

FileFault FileUpdate::begin(const fs::path& path, Lock how) {
    if (std::error_code error = linkTarget(path, file))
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
        FileIdentity named;
        if (!Files::describe(fd.get(), status) && !Files::identityOfName(file, named) &&
            status.identity == named) {
            opened = std::move(fd); // the lock goes with it
            return {};
        }
    }
}

// The lock file is never replaced, so the lock stays on the one in place. It gives a new file
// its mode: the one the player's file mask leaves.
FileFault FileUpdate::lockBeside() {
    const fs::path lockPath = fs::path(file) += ".lock";
    if (FileFault fault = openLocked(lockPath, lock, status))
        return fault;
    FileDescriptor fd;
    if (std::error_code error = openForUpdate(file, false, fd))
        return isMissing(error) ? FileFault{} : FileFault::of(file, error);
    if (FileFault fault = describeRegular(fd, file, status))
        return fault;
    opened = std::move(fd);
    return {};
}

// Every temporary file beside the file is made under its lock, so one found under it belongs
// to an update that was killed: none that runs can own it.
void FileUpdate::removeLeftovers() const {
    const fs::path::string_type prefix = (file.filename() += ".tmp.").native();
    const size_t nameLength = prefix.size() + Files::uniqueTailLength;
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const fs::path::string_type name = entry->path().filename().native();
        if (name.size() == nameLength && name.compare(0, prefix.size(), prefix) == 0 &&
            entry->symlink_status(error).type() == fs::file_type::regular)
            fs::remove(entry->path(), error);
        error.clear();
    }
}

FileFault FileUpdate::read(std::string& text, size_t limit) const {
    text.clear();
    if (!opened.isOpen())
        return {};
    if (std::error_code error = readLimited(opened.get(), text, limit)) {
        text.clear();
        return FileFault::of(file, error);
    }
    return {};
}

// A file of its own beside `target`, named after it with a suffix no other update picks, with
// the given mode and, where `owner` is given, its owner. Returns the error, if any.
static std::error_code makeTemporary(const fs::path& target, FileMode mode, const FileOwner* owner,
                                     fs::path& name, FileDescriptor& fd) {
    FileHandle made = FileHandle::none;
    std::error_code error = Files::makeUniqueFile(fs::path(target) += ".tmp.", made, name);
    fd = FileDescriptor(made);
    if (error)
        return error;
    if (owner)
        error = Files::setOwner(fd.get(), *owner);
    if (!error)
        error = Files::setMode(fd.get(), mode);
    if (error) {
        fd.close();
        std::error_code ignored;
        fs::remove(name, ignored);
    }
    return error;
}

// Writes the whole file under its temporary name, flushes it and only then swaps it in, so an
// interrupted or failed write never leaves a cut file behind. Returns the error of the first
// step that failed, with the temporary file gone.
static std::error_code replaceWithTemporary(FileDescriptor fd, const fs::path& temporary,
                                            const fs::path& target, const std::string& contents) {
    std::error_code error = writeAllAt(fd.get(), contents);
    if (!error)
        error = Files::flushDurably(fd.get());
    if (std::error_code closing = fd.close(); closing && !error)
        error = closing;
    if (!error)
        error = Files::replaceAtomically(temporary, target);
    if (error) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
    }
    return error;
}

static std::error_code writeInPlace(FileHandle file, const std::string& contents,
                                    const std::string& endMark, uint64_t oldSize) {
    const std::string bytes = oldSize > contents.size() ? contents + endMark : contents;
    std::error_code error = writeAllAt(file, bytes);
    if (!error)
        error = Files::flushDurably(file);
    if (!error)
        error = Files::cutTo(file, contents.size());
    if (!error)
        error = Files::flushDurably(file);
    return error;
}

FileFault FileUpdate::replace(const std::string& contents, const std::string& endMark) {
    fs::path temporary;
    FileDescriptor fd;
    std::error_code error =
        makeTemporary(file, mode(), opened.isOpen() ? &status.owner : nullptr, temporary, fd);
    if (!error)
        error = replaceWithTemporary(std::move(fd), temporary, file, contents);
    else if (opened.isOpen())
        error = writeInPlace(opened.get(), contents, endMark, status.size);
    return error ? FileFault::of(file, error) : FileFault{};
}

FileFault FileUpdate::writeNew(const fs::path& path, FileMode mode, const std::string& text) {
    fs::path temporary;
    FileDescriptor fd;
    std::error_code error = makeTemporary(path, mode, nullptr, temporary, fd);
    if (!error)
        error = replaceWithTemporary(std::move(fd), temporary, path, text);
    return error ? FileFault::of(path, error) : FileFault{};
}
