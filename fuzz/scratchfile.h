#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <unistd.h>

// One file under $TMPDIR that a fuzz target rewrites with every input, so the reader under test
// opens a real file as the game does. Removed when the process ends normally.
class ScratchFile {
  public:
    explicit ScratchFile(const char* stem) {
        const char* dir = std::getenv("TMPDIR");
        std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/" + stem + ".XXXXXX";
        int fd = mkstemp(pattern.data());
        if (fd < 0) {
            std::perror("mkstemp");
            std::abort();
        }
        close(fd);
        filePath = pattern;
    }
    ~ScratchFile() { unlink(filePath.c_str()); }
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    // Replaces the contents with the given bytes. Written in place and cut to size rather than
    // truncated first, which some file systems answer with a flush on every close.
    void write(const uint8_t* data, size_t size) const {
        int fd = open(filePath.c_str(), O_WRONLY | O_CLOEXEC);
        bool written = fd >= 0 && pwrite(fd, data, size, 0) == static_cast<ssize_t>(size) &&
                       ftruncate(fd, static_cast<off_t>(size)) == 0;
        if (fd < 0 || close(fd) != 0 || !written) {
            std::perror(filePath.c_str());
            std::abort();
        }
    }

    const std::string& path() const { return filePath; }

  private:
    std::string filePath;
};
