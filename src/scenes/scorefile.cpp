#include "scenes/scorefile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

const char* const scoreFilePath = "../assets/scores.txt";

static bool writable(const fs::path& path) {
    return faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

// The shared table serves wherever it or its folder can be written. A missing folder leaves it
// in charge too, so that the save reports what is wrong with the game's own files.
static bool sharedTableServes() {
    const fs::path shared = scoreFilePath;
    return writable(shared) || writable(shared.parent_path()) || errno == ENOENT;
}

// Where the shared table cannot be written (a game installed for every user), each player keeps
// a table of their own in their data folder. Empty where the shared table serves.
static fs::path playerTable() {
    if (sharedTableServes())
        return {};
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (dataHome && dataHome[0] == '/')
        return fs::path(dataHome) / "vantrel" / "scores.txt";
    if (home && home[0] == '/')
        return fs::path(home) / ".local" / "share" / "vantrel" / "scores.txt";
    return {};
}

void loadScores(ScoreTable& entries) {
    const fs::path player = playerTable();
    std::error_code error;
    bool own = !player.empty() && fs::exists(player, error);
    std::ifstream in(own ? player : fs::path(scoreFilePath), std::ios::binary);
    loadScores(entries, in);
}

void loadScores(ScoreTable& entries, std::istream& in) {
    entries.fill(ScoreEntry{});
    // Stream extraction stops on a missing or out-of-range score; a final name alone is dropped.
    ScoreEntry record;
    for (int slot = 0; slot < scoreTableSize && in >> record.name >> record.score; slot++)
        entries[slot] = record;
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ScoreEntry& a, const ScoreEntry& b) { return a.score > b.score; });
}

bool readsToTheEnd(std::istream& in) {
    std::string name;
    int score = 0;
    while (in >> name) {
        if (!(in >> score))
            return false;
    }
    return in.eof() && !in.bad();
}

std::string formatScores(const ScoreTable& entries) {
    std::string contents;
    for (const ScoreEntry& entry : entries) {
        // A leading digit would run into the score before it; the reader skips the space.
        if (!contents.empty() && std::isdigit(static_cast<unsigned char>(entry.name[0])))
            contents += ' ';
        contents += entry.name + " " + std::to_string(entry.score);
    }
    return contents;
}

static bool writeAll(int fd, const std::string& contents) {
    size_t written = 0;
    while (written < contents.size()) {
        ssize_t n = write(fd, contents.data() + written, contents.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            errno = EIO;
        if (n <= 0)
            return false;
        written += static_cast<size_t>(n);
    }
    return true;
}

// Writes, flushes to disk and closes; returns 0 or the error of the first step that failed.
static int writeAndClose(int fd, const std::string& contents) {
    int error = 0;
    if (!writeAll(fd, contents) || fsync(fd) != 0)
        error = errno;
    if (close(fd) != 0 && error == 0)
        error = errno;
    return error;
}

// The file a path names once its symbolic links are followed, so that a link stays a link and
// its target gets the table. A link that points nowhere names the file to create.
static fs::path linkTarget(const fs::path& path) {
    fs::path target = path;
    std::error_code error;
    for (int hops = 0; hops < 40 && fs::is_symlink(target, error); hops++) {
        fs::path next = fs::read_symlink(target, error);
        if (error)
            break;
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return target;
}

constexpr int noTemporaryFile = -1;

// Writes the whole file under a temporary name beside it and only then swaps it in, so an
// interrupted or failed write never leaves a truncated table behind. The new file takes the
// old one's owner and mode. Returns noTemporaryFile when the folder or the owner does not allow
// that, otherwise 0 or the error of the first step that failed.
static int replaceThroughTemporary(const fs::path& target, const std::string& contents,
                                   const struct stat* old) {
    const std::string temporary = target.string() + ".tmp";
    unlink(temporary.c_str()); // left over from a save that was cut short
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return noTemporaryFile;
    if (old &&
        (fchown(fd, old->st_uid, old->st_gid) != 0 || fchmod(fd, old->st_mode & 07777) != 0)) {
        close(fd);
        unlink(temporary.c_str());
        return noTemporaryFile;
    }
    int error = writeAndClose(fd, contents);
    if (error == 0 && std::rename(temporary.c_str(), target.c_str()) != 0)
        error = errno;
    if (error != 0)
        unlink(temporary.c_str());
    return error;
}

static int writeInPlace(const fs::path& target, const std::string& contents) {
    int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno;
    return writeAndClose(fd, contents);
}

// An existing file must itself open for writing: a read-only table is never replaced, even in a
// folder that would allow it.
static int openableForWriting(const fs::path& target) {
    int fd = open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno;
    close(fd);
    return 0;
}

static bool damaged(const fs::path& target) {
    std::ifstream in(target, std::ios::binary);
    return in && !readsToTheEnd(in);
}

// Keeps a table that does not read back beside it before the save replaces it: the player or a
// tool may still recover the scores. Where no copy can be made the table is not replaced. Returns
// an empty text or why it could not be kept.
static std::string keepDamaged(const std::string& shownPath, const fs::path& target) {
    const fs::path kept = target.string() + ".bad";
    std::error_code error;
    fs::copy_file(target, kept, fs::copy_options::overwrite_existing, error);
    if (error)
        return "it does not read as a score table and cannot be kept as " + kept.string() + ": " +
               error.message();
    std::cerr << shownPath << " does not read as a score table; kept it as " << kept.string()
              << std::endl;
    return "";
}

// Returns an empty text or why the table could not be written.
static std::string writeScoreFile(const std::string& path, const std::string& contents) {
    const fs::path target = linkTarget(path);
    struct stat old {};
    bool exists = stat(target.c_str(), &old) == 0;
    if (exists) {
        if (int error = openableForWriting(target))
            return std::strerror(error);
        if (damaged(target)) {
            std::string failure = keepDamaged(path, target);
            if (!failure.empty())
                return failure;
        }
    }
    int error = replaceThroughTemporary(target, contents, exists ? &old : nullptr);
    if (error == noTemporaryFile)
        error = writeInPlace(target, contents);
    return error == 0 ? "" : std::strerror(error);
}

bool saveScores(const ScoreTable& entries) {
    const fs::path player = playerTable();
    const std::string path = player.empty() ? scoreFilePath : player.string();
    std::error_code ignored; // a folder that cannot be made fails the write below
    if (!player.empty())
        fs::create_directories(player.parent_path(), ignored);
    const std::string failure = writeScoreFile(path, formatScores(entries));
    if (failure.empty())
        return true;
    std::cerr << "Could not write " << path << ": " << failure << std::endl;
    return false;
}
