/*
 * Gives the game's own file errors a std::error_code category and words a fault for an error line.
 */
#include "storage/filefault.h"

namespace {

class FileErrorCategory : public std::error_category {
  public:
    const char* name() const noexcept override { return "file"; }

    std::string message(int error) const override {
        switch (static_cast<FileError>(error)) {
        case FileError::notRegular:
            return "not a regular file";
        case FileError::lockedByAnother:
            return "another game keeps it locked";
        }
        return "unknown error";
    }
};

} // namespace

std::error_code make_error_code(FileError error) {
    // Error codes keep a pointer to their category and compare it by address, so all must share
    // this one static object.
    static const FileErrorCategory category;
    return {static_cast<int>(error), category};
}

FileFault FileFault::of(const std::filesystem::path& path, std::error_code error) {
    return {path, error};
}

std::string FileFault::cause(const std::filesystem::path& shown) const {
    // A set doing names the path even where it equals shown.
    if (doing)
        return std::string(doing) + " " + path.u8string() + ": " + error.message();
    return path == shown ? error.message() : path.u8string() + ": " + error.message();
}
