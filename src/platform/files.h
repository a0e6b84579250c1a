#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

// The file operations the score file's storage needs beyond what std::filesystem gives: locks,
// reads and writes at an offset, durable flushes, atomic replacement, unique names. On POSIX
// systems (posix/files.cpp, also the browser's, where Emscripten's file system serves them) they
// are flock, pread/pwrite, fsync, rename and mkostemp, and errors are errno values in
// std::generic_category. On Windows (windows/files.cpp) they are LockFileEx on a byte past the
// end, ReadFile/WriteFile at an offset, FlushFileBuffers and ReplaceFileW on wide paths; a
// missing file, a denied access and the like come as their errno values, other errors as
// Windows' codes in std::system_category; owners are left to the folder's access list and of the
// mode only the owner's write bit counts (the read-only flag). Every call in `Files` returns the
// error, or none where it succeeded.

// A file the system holds open: a descriptor on POSIX, a HANDLE on Windows, whose invalid value
// is also -1.
enum class FileHandle : std::intptr_t { none = -1 };

// Permission bits as POSIX writes them (0644); a system without them maps them as it can.
using FileMode = std::uint32_t;

// Which file a name or an open file is, whatever its names: two are the same file where these are.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t node = 0;

    bool operator==(const FileIdentity& other) const {
        return device == other.device && node == other.node;
    }
};

// Who owns a file, as the system numbers its users and groups.
struct FileOwner {
    std::uint32_t user = 0;
    std::uint32_t group = 0;
};

// What the storage asks of a file it has open.
struct FileStatus {
    bool regular = false;
    std::uint64_t size = 0;
    FileMode mode = 0;
    FileOwner owner;
    FileIdentity identity;
};

namespace Files {

// Opens for reading without blocking (a pipe would hold the open until a writer came) and
// without becoming the process's terminal.
std::error_code openToRead(const std::filesystem::path& path, FileHandle& file);
// Opens for reading and writing, refusing a symbolic link in the last place of the path, made
// empty (mode 0666 less the player's file mask) where `create` and it is missing; without
// blocking, as openToRead.
std::error_code openToUpdate(const std::filesystem::path& path, bool create, FileHandle& file);
std::error_code closeFile(FileHandle file);

std::error_code describe(FileHandle file, FileStatus& status);
// The identity of the file the name itself is, a link not followed.
std::error_code identityOfName(const std::filesystem::path& path, FileIdentity& identity);
// None where the process may write the file by its effective user; else why not, such as
// std::errc::no_such_file_or_directory.
std::error_code checkWritable(const std::filesystem::path& path);

// Takes the lock every update of the file takes, waiting at most until `giveUp` for another
// holder to let go: then std::errc::timed_out. Closing the file releases it.
std::error_code lockExclusive(FileHandle file, std::chrono::steady_clock::time_point giveUp);

// One read or write of at most `size` bytes at `offset`, as many as the system did in `done`:
// a read of none is the end of the file. An interrupted call is made again.
std::error_code readAt(FileHandle file, std::uint64_t offset, char* buffer, std::size_t size,
                       std::size_t& done);
std::error_code writeAt(FileHandle file, std::uint64_t offset, const char* bytes, std::size_t size,
                        std::size_t& done);
// Returns once what was written is on the disk.
std::error_code flushDurably(FileHandle file);
std::error_code cutTo(FileHandle file, std::uint64_t size);

std::error_code setOwner(FileHandle file, const FileOwner& owner);
std::error_code setMode(FileHandle file, FileMode mode);

// Makes a new file named `prefix` followed by `uniqueTailLength` characters that no file there
// had, open for writing, and gives its name.
constexpr std::size_t uniqueTailLength = 6;
std::error_code makeUniqueFile(const std::filesystem::path& prefix, FileHandle& file,
                               std::filesystem::path& name);
// Puts `from` in the place of `to` in one step, over a file there: whoever opens `to` meanwhile
// gets the old file or the new.
std::error_code replaceAtomically(const std::filesystem::path& from,
                                  const std::filesystem::path& to);

} // namespace Files
