#pragma once

// Owns one open file descriptor and closes it once, when it goes or on `close`. Closing a file
// descriptor releases the locks taken through it.
class FileDescriptor {
  public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd(fd) {}
    ~FileDescriptor();
    FileDescriptor(FileDescriptor&& other) noexcept;
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd; }
    bool isOpen() const { return fd >= 0; }
    // Closes it now. Returns 0 or the error the close gave, where a write may show its failure.
    int close();

  private:
    int fd = -1;
};
