#include "platform/files.h"

#include <cerrno>
#include <random>
#include <thread>

#include <windows.h>

namespace fs = std::filesystem;

namespace {

HANDLE handleOf(FileHandle file) {
    return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(file));
}

FileHandle fileOf(HANDLE handle) {
    return handle == INVALID_HANDLE_VALUE
               ? FileHandle::none
               : static_cast<FileHandle>(reinterpret_cast<std::intptr_t>(handle));
}

// The storage tells a missing file, a lock held elsewhere and a refused link apart by their
// errno conditions, so the codes it meets become those; any other keeps the system's own code,
// whose message is Windows' text.
std::error_code errorOf(DWORD code) {
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
        return {ENOENT, std::generic_category()};
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
        return {EACCES, std::generic_category()};
    case ERROR_WRITE_PROTECT:
        return {EROFS, std::generic_category()};
    case ERROR_FILENAME_EXCED_RANGE:
        return {ENAMETOOLONG, std::generic_category()};
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return {ENOSPC, std::generic_category()};
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return {EEXIST, std::generic_category()};
    default:
        return {static_cast<int>(code), std::system_category()};
    }
}

std::error_code lastError() {
    return errorOf(GetLastError());
}

std::error_code checked(BOOL succeeded) {
    return succeeded ? std::error_code{} : lastError();
}

// Windows takes a path past MAX_PATH only as an absolute one in its long form.
std::wstring systemPath(const fs::path& path) {
    std::wstring text = path.wstring();
    if (text.size() < MAX_PATH || text.rfind(L"\\\\?\\", 0) == 0)
        return text;
    std::error_code error;
    const fs::path full = fs::absolute(path, error);
    if (error)
        return text;
    text = full.lexically_normal().make_preferred().wstring();
    return text.rfind(L"\\\\", 0) == 0 ? L"\\\\?\\UNC\\" + text.substr(2) : L"\\\\?\\" + text;
}

constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE openHandle(const fs::path& path, DWORD access, DWORD disposition, DWORD flags) {
    return CreateFileW(systemPath(path).c_str(), access, shareAll, nullptr, disposition,
                       FILE_ATTRIBUTE_NORMAL | flags, nullptr);
}

std::error_code opened(HANDLE handle, FileHandle& file) {
    file = fileOf(handle);
    return handle == INVALID_HANDLE_VALUE ? lastError() : std::error_code{};
}

FileIdentity identityOf(const BY_HANDLE_FILE_INFORMATION& info) {
    return {info.dwVolumeSerialNumber,
            (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

OVERLAPPED at(std::uint64_t offset) {
    OVERLAPPED place{};
    place.Offset = static_cast<DWORD>(offset);
    place.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return place;
}

// The lock is one byte far past any table's end: Windows' locks are mandatory, and one on the
// text itself would fail the reads of every game showing the table meanwhile.
constexpr std::uint64_t lockOffset = 0x7FFFFFFFFFFFFFFEull;

std::wstring uniqueTail(std::mt19937& random) {
    static const wchar_t letters[] =
        L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::uniform_int_distribution<int> pick(0, static_cast<int>(std::size(letters)) - 2);
    std::wstring tail(Files::uniqueTailLength, L'0');
    for (wchar_t& letter : tail)
        letter = letters[pick(random)];
    return tail;
}

} // namespace

namespace Files {

std::error_code openToRead(const fs::path& path, FileHandle& file) {
    return opened(openHandle(path, GENERIC_READ, OPEN_EXISTING, 0), file);
}

// The link itself is opened, not what it points to, and then refused: a symbolic link or a
// junction in the table's place would send the write anywhere.
std::error_code openToUpdate(const fs::path& path, bool create, FileHandle& file) {
    const HANDLE handle =
        openHandle(path, GENERIC_READ | GENERIC_WRITE, create ? OPEN_ALWAYS : OPEN_EXISTING,
                   FILE_FLAG_OPEN_REPARSE_POINT);
    if (std::error_code error = opened(handle, file))
        return error;
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle, &info)) {
        const std::error_code error = lastError();
        CloseHandle(handle);
        file = FileHandle::none;
        return error;
    }
    if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        CloseHandle(handle);
        file = FileHandle::none;
        return std::make_error_code(std::errc::too_many_symbolic_link_levels);
    }
    return {};
}

std::error_code closeFile(FileHandle file) {
    return checked(CloseHandle(handleOf(file)));
}

std::error_code describe(FileHandle file, FileStatus& status) {
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handleOf(file), &info))
        return lastError();
    status.regular = GetFileType(handleOf(file)) == FILE_TYPE_DISK &&
                     !(info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE));
    status.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    status.mode = info.dwFileAttributes & FILE_ATTRIBUTE_READONLY ? 0444 : 0644;
    status.owner = {};
    status.identity = identityOf(info);
    return {};
}

std::error_code identityOfName(const fs::path& path, FileIdentity& identity) {
    const HANDLE handle = openHandle(path, 0, OPEN_EXISTING,
                                     FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT);
    if (handle == INVALID_HANDLE_VALUE)
        return lastError();
    BY_HANDLE_FILE_INFORMATION info{};
    const std::error_code error = checked(GetFileInformationByHandle(handle, &info));
    CloseHandle(handle);
    if (!error)
        identity = identityOf(info);
    return error;
}

// Windows' rights are in access lists that only an attempt reads rightly: a file is opened for
// writing, a folder gets a file of the game's own that goes when closed.
std::error_code checkWritable(const fs::path& path) {
    const DWORD attributes = GetFileAttributesW(systemPath(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return lastError();
    const bool folder = attributes & FILE_ATTRIBUTE_DIRECTORY;
    const fs::path tried =
        folder ? path / (L".vantrel-write-" + std::to_wstring(GetCurrentProcessId())) : path;
    const HANDLE handle = openHandle(tried, GENERIC_WRITE, folder ? CREATE_NEW : OPEN_EXISTING,
                                     folder ? FILE_FLAG_DELETE_ON_CLOSE : 0);
    if (handle == INVALID_HANDLE_VALUE)
        return lastError();
    CloseHandle(handle);
    return {};
}

std::error_code lockExclusive(FileHandle file, std::chrono::steady_clock::time_point giveUp) {
    for (;;) {
        OVERLAPPED place = at(lockOffset);
        if (LockFileEx(handleOf(file), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                       &place))
            return {};
        if (GetLastError() != ERROR_LOCK_VIOLATION && GetLastError() != ERROR_IO_PENDING)
            return lastError();
        if (std::chrono::steady_clock::now() > giveUp)
            return std::make_error_code(std::errc::timed_out);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

std::error_code readAt(FileHandle file, std::uint64_t offset, char* buffer, std::size_t size,
                       std::size_t& done) {
    OVERLAPPED place = at(offset);
    DWORD count = 0;
    const DWORD asked = static_cast<DWORD>(std::min<std::size_t>(size, MAXDWORD));
    const BOOL succeeded = ReadFile(handleOf(file), buffer, asked, &count, &place);
    done = count;
    // A read at or past the end is the end, not an error.
    return succeeded || GetLastError() == ERROR_HANDLE_EOF ? std::error_code{} : lastError();
}

std::error_code writeAt(FileHandle file, std::uint64_t offset, const char* bytes, std::size_t size,
                        std::size_t& done) {
    OVERLAPPED place = at(offset);
    DWORD count = 0;
    const DWORD asked = static_cast<DWORD>(std::min<std::size_t>(size, MAXDWORD));
    const BOOL succeeded = WriteFile(handleOf(file), bytes, asked, &count, &place);
    done = count;
    return checked(succeeded);
}

std::error_code flushDurably(FileHandle file) {
    return checked(FlushFileBuffers(handleOf(file)));
}

std::error_code cutTo(FileHandle file, std::uint64_t size) {
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
    return checked(SetFileInformationByHandle(handleOf(file), FileEndOfFileInfo, &end, sizeof end));
}

// A new file takes its owner and rights from its folder's inherited access list.
std::error_code setOwner(FileHandle, const FileOwner&) {
    return {};
}

// Of the mode only whether the owner may write has a Windows counterpart: the read-only flag.
std::error_code setMode(FileHandle file, FileMode mode) {
    FILE_BASIC_INFO basic{};
    if (!GetFileInformationByHandleEx(handleOf(file), FileBasicInfo, &basic, sizeof basic))
        return lastError();
    const DWORD others = basic.FileAttributes & ~(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_NORMAL);
    basic.FileAttributes = (mode & 0200) ? (others ? others : FILE_ATTRIBUTE_NORMAL)
                                         : others | FILE_ATTRIBUTE_READONLY;
    return checked(SetFileInformationByHandle(handleOf(file), FileBasicInfo, &basic, sizeof basic));
}

std::error_code makeUniqueFile(const fs::path& prefix, FileHandle& file, fs::path& name) {
    std::mt19937 random(std::random_device{}());
    for (int tries = 0; tries < 100; tries++) {
        name = prefix.wstring() + uniqueTail(random);
        const HANDLE handle = openHandle(name, GENERIC_READ | GENERIC_WRITE, CREATE_NEW, 0);
        if (handle != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS)
            return opened(handle, file);
    }
    file = FileHandle::none;
    return std::make_error_code(std::errc::file_exists);
}

// ReplaceFileW swaps the files in one step also where another game has the old one open, which
// a move over it refuses; with nothing there yet, a plain move puts the new one in place. Wine's
// ReplaceFileW takes only full paths (a relative one fails as "Directory name invalid").
// Where another game opens the old file at that moment, it may get as far as taking the old one
// away and then fail (ERROR_UNABLE_TO_MOVE_REPLACEMENT): the new one is then moved in, tried
// again while that game still holds a name there, for a moment at most.
std::error_code replaceAtomically(const fs::path& from, const fs::path& to) {
    std::error_code error;
    const fs::path fullFrom = fs::absolute(from, error), fullTo = fs::absolute(to, error);
    if (error)
        return error;
    const std::wstring source = systemPath(fullFrom), target = systemPath(fullTo);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    for (;;) {
        if (ReplaceFileW(target.c_str(), source.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                         nullptr, nullptr))
            return {};
        const DWORD failure = GetLastError();
        if (failure == ERROR_FILE_NOT_FOUND || failure == ERROR_UNABLE_TO_MOVE_REPLACEMENT ||
            failure == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
            if (MoveFileExW(source.c_str(), target.c_str(),
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
                return {};
        } else if (failure != ERROR_SHARING_VIOLATION && failure != ERROR_ACCESS_DENIED &&
                   failure != ERROR_UNABLE_TO_REMOVE_REPLACED) {
            return errorOf(failure);
        }
        if (std::chrono::steady_clock::now() > giveUp)
            return lastError();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace Files
