#pragma once

#include "platform/files.h"

#include <system_error>

// Owns one open file and closes it once, when it goes or on `close`. Closing a file releases the
// locks taken through it.
class FileDescriptor {
  public:
    FileDescriptor() = default;
    explicit FileDescriptor(FileHandle file) : file(file) {}
    ~FileDescriptor();
    FileDescriptor(FileDescriptor&& other) noexcept;
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    FileHandle get() const { return file; }
    bool isOpen() const { return file != FileHandle::none; }
    // Closes it now. Returns the error the close gave, where a write may show its failure.
    std::error_code close();

  private:
    FileHandle file = FileHandle::none;
};
