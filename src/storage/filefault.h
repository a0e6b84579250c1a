#pragma once

#include <filesystem>
#include <string>
#include <system_error>

// Errors of the game's own, beside the system's.
enum class FileError {
    notRegular = 1,
    lockedByAnother,
};

std::error_code make_error_code(FileError error);

namespace std {
template <> struct is_error_code_enum<FileError> : true_type {};
} // namespace std

// Why a step on a file failed: the file and the error; none where the step succeeded.
struct FileFault {
    std::filesystem::path path;
    std::error_code error;
    // What was being done, where the step was not on the file the line is about.
    const char* doing = nullptr;

    // An error the platform layer or std::filesystem gave, in the category it gave it in.
    static FileFault of(const std::filesystem::path& path, std::error_code error);

    explicit operator bool() const { return static_cast<bool>(error); }
    // The cause, as a line about `shown` tells it: a path is named where it is another file.
    std::string cause(const std::filesystem::path& shown) const;
};
