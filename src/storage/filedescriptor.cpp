/*
 * Moves ownership of a file handle by leaving FileHandle::none in the source, so that its
 * destructor closes nothing.
 */
#include "storage/filedescriptor.h"

#include <utility>

FileDescriptor::~FileDescriptor() {
    close();
}

FileDescriptor::FileDescriptor(FileDescriptor&& other) noexcept
    : file(std::exchange(other.file, FileHandle::none)) {}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
        close();
        file = std::exchange(other.file, FileHandle::none);
    }
    return *this;
}

std::error_code FileDescriptor::close() {
    if (!isOpen())
        return {};
    // The member is emptied before the close, so even a failed close is not repeated.
    return Files::closeFile(std::exchange(file, FileHandle::none));
}
