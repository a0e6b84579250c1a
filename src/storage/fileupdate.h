#pragma once

#include "platform/files.h"
#include "storage/filedescriptor.h"
#include "storage/filefault.h"

#include <cstddef>
#include <filesystem>
#include <string>

// One locked, atomic update of a file. Every update of a file takes the same lock, reads the
// file as it is under it and puts the new text in whole: written to a file of its own beside
// it, flushed and renamed over it, so that a kill at any moment leaves the old text or the new.
// Links are followed: a link stays a link and the file it names gets the text.
class FileUpdate {
  public:
    // What the lock is taken on.
    enum class Lock {
        // The file itself, created empty where it is missing.
        onTheFile,
        // A file of its own beside it (its name with ".lock"), so that the file comes into
        // being only by the rename of a whole one.
        beside,
    };

    // Takes the lock on `path`, waiting a few seconds at most for another update to let go.
    // A file that exists must itself open for writing: a read-only file is never replaced,
    // even in a folder that would allow it.
    FileFault begin(const std::filesystem::path& path, Lock lock);

    // The file the path names once its links are followed.
    const std::filesystem::path& target() const { return file; }
    // The mode the file has, or the one a new file gets.
    FileMode mode() const { return status.mode; }
    // The file's text as it is now, at most `limit` bytes; a missing file reads as empty.
    FileFault read(std::string& text, size_t limit) const;
    // Puts `contents` in place of the file. Where no file can be made beside it, the contents
    // go over the old file from its start and only then is it cut to length: `endMark` follows
    // them meanwhile where the old file is longer, so that what a kill before the cut leaves
    // can be told from its remains.
    FileFault replace(const std::string& contents, const std::string& endMark);

    // Reads a regular file without taking a lock, as `read` does.
    static FileFault readUnlocked(const std::filesystem::path& path, std::string& text,
                                  size_t limit);
    // The file `path` names once its links are followed, as an update finds it; `path` itself
    // where they lead nowhere that can be told.
    static std::filesystem::path followLinks(const std::filesystem::path& path);
    // Writes `text` as a new file with the given mode, renamed over whatever `path` names, so
    // that a link planted under its name is replaced, not followed.
    static FileFault writeNew(const std::filesystem::path& path, FileMode mode,
                              const std::string& text);

  private:
    FileFault lockTheFile();
    FileFault lockBeside();
    void removeLeftovers() const;

    std::filesystem::path file;
    FileDescriptor lock;
    FileDescriptor opened; // the file, where it exists
    FileStatus status;
};
