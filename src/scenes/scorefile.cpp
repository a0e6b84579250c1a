#include "scenes/scorefile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <sstream>

#include <fcntl.h>
#include <sys/file.h>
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

// The player's own folder for the game's data, or empty where the environment names none.
static fs::path playerFolder() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (dataHome && dataHome[0] == '/')
        return fs::path(dataHome) / "vantrel";
    if (home && home[0] == '/')
        return fs::path(home) / ".local" / "share" / "vantrel";
    return {};
}

// Where the shared table cannot be written (a game installed for every user), each player keeps
// a table of their own in their data folder. Empty where the shared table serves.
static fs::path playerTable() {
    const fs::path folder = sharedTableServes() ? fs::path() : playerFolder();
    return folder.empty() ? folder : folder / "scores.txt";
}

// Why a step on `path` failed, for a line about `shown`: the path is named where it differs.
static std::string failed(const std::string& shown, const fs::path& path, const std::string& why) {
    return path == shown ? why : path.string() + ": " + why;
}

static std::string failed(const std::string& shown, const fs::path& path, int error) {
    return failed(shown, path, std::strerror(error));
}

static const char* const notRegular = "not a regular file";

// At most one byte past the limit, so that a longer file shows as one; nothing else is read.
static int readLimited(int fd, std::string& text) {
    text.assign(largestScoreFile + 1, '\0');
    size_t got = 0;
    while (got < text.size()) {
        ssize_t n = pread(fd, &text[got], text.size() - got, static_cast<off_t>(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    text.resize(got);
    return 0;
}

static bool damaged(const std::string& text) {
    std::istringstream in(text);
    return text.size() > largestScoreFile || !readsToTheEnd(in);
}

static void tableFromText(ScoreTable& entries, const std::string& text) {
    std::istringstream in(text.substr(0, largestScoreFile));
    loadScores(entries, in);
}

// Reads a table's text. Only a regular file is read, opened without blocking: a pipe would hold
// the open until a writer came, and a pipe or a device may block or never end. A missing file
// reads as an empty one. Returns an empty text or why the file could not be read.
static std::string readTable(const std::string& path, std::string& text) {
    text.clear();
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? "" : std::strerror(errno);
    struct stat st {};
    std::string failure;
    if (fstat(fd, &st) != 0)
        failure = std::strerror(errno);
    else if (!S_ISREG(st.st_mode))
        failure = notRegular;
    else if (int error = readLimited(fd, text))
        failure = std::strerror(error);
    close(fd);
    if (!failure.empty())
        text.clear();
    return failure;
}

// The player's own table once it exists, else the shared one.
static std::string tableToRead() {
    const fs::path player = playerTable();
    std::error_code error;
    return !player.empty() && fs::exists(player, error) ? player.string() : scoreFilePath;
}

void loadScores(ScoreTable& entries) {
    const std::string path = tableToRead();
    std::string text;
    const std::string failure = readTable(path, text);
    if (!failure.empty())
        std::cerr << "Could not read " << path << ": " << failure << std::endl;
    tableFromText(entries, text);
}

// A name longer than a row has room for fails like a missing one: the extraction stops one
// character past the limit, so no stream makes it grow.
static bool readName(std::istream& in, std::string& name) {
    return in >> std::setw(longestScoreName + 1) >> name && name.size() <= longestScoreName;
}

void loadScores(ScoreTable& entries, std::istream& in) {
    entries.fill(ScoreEntry{});
    // Stream extraction stops on a missing or out-of-range score; a final name alone is dropped.
    ScoreEntry record;
    for (int slot = 0; slot < scoreTableSize && readName(in, record.name) && in >> record.score;
         slot++)
        entries[slot] = record;
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ScoreEntry& a, const ScoreEntry& b) { return a.score > b.score; });
}

bool readsToTheEnd(std::istream& in) {
    std::string name;
    int score = 0;
    while (in >> std::ws && !in.eof()) {
        if (!readName(in, name) || !(in >> score))
            return false;
    }
    return !in.bad();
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

int placeScore(ScoreTable& entries, const ScoreEntry& record) {
    auto row = std::find_if(entries.begin(), entries.end(),
                            [&](const ScoreEntry& entry) { return entry.score <= record.score; });
    if (row == entries.end())
        return -1;
    std::move_backward(row, entries.end() - 1, entries.end());
    *row = record;
    return static_cast<int>(row - entries.begin());
}

static bool writeAllAt(int fd, const std::string& contents) {
    size_t written = 0;
    while (written < contents.size()) {
        ssize_t n = pwrite(fd, contents.data() + written, contents.size() - written,
                           static_cast<off_t>(written));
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

// The file a path names once its symbolic links are followed, so that a link stays a link and
// its target gets the table. A link that points nowhere names the file to create. Returns 0 or
// ELOOP for a loop or a chain too long to be one.
static int linkTarget(const fs::path& path, fs::path& target) {
    target = path;
    for (int hops = 0; hops < 40; hops++) {
        std::error_code error;
        if (!fs::is_symlink(target, error))
            return 0; // also where it cannot be told: the open says why
        fs::path next = fs::read_symlink(target, error);
        if (error)
            return error.value();
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return ELOOP;
}

static bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A save takes milliseconds; a game stopped while it holds the lock must not hang the others.
constexpr std::chrono::seconds lockWait{5};

// Takes the lock, waiting at most lockWait; returns 0, EWOULDBLOCK or another error.
static int lockExclusive(int fd) {
    const auto giveUp = std::chrono::steady_clock::now() + lockWait;
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR)
            return errno;
        if (std::chrono::steady_clock::now() > giveUp)
            return EWOULDBLOCK;
        usleep(1000);
    }
    return 0;
}

// Opens the table for writing, creating an empty one where there is none, and takes the lock
// every save takes on it; `locked` describes it then. A save that replaced the file while this
// one waited has left the lock on a file no longer in place: then the new one is locked. An
// existing file must itself open for writing: a read-only table is never replaced, even in a
// folder that would allow it. Returns an empty text or why it failed, with `fd` closed.
static std::string lockTable(const std::string& shown, const fs::path& target, int& fd,
                             struct stat& locked) {
    for (;;) {
        fd = open(target.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                  0666);
        if (fd < 0)
            return failed(shown, target, errno);
        struct stat named {};
        std::string failure;
        if (fstat(fd, &locked) != 0)
            failure = failed(shown, target, errno);
        else if (!S_ISREG(locked.st_mode))
            failure = failed(shown, target, notRegular);
        else if (int error = lockExclusive(fd))
            failure = failed(shown, target,
                             error == EWOULDBLOCK ? "another game keeps it locked"
                                                  : std::strerror(error));
        else if (fstat(fd, &locked) == 0 && lstat(target.c_str(), &named) == 0 &&
                 sameFile(locked, named))
            return "";
        close(fd);
        fd = -1;
        if (!failure.empty())
            return failure;
    }
}

// A file of its own beside `target`, named after it with a suffix no other save picks, with
// `like`'s mode and, where `sameOwner`, its owner. Returns -1 with errno set where none can be.
static int makeTemporary(const fs::path& target, const struct stat& like, bool sameOwner,
                         std::string& name) {
    name = target.string() + ".tmp.XXXXXX";
    int fd = mkostemp(&name[0], O_CLOEXEC);
    if (fd < 0)
        return -1;
    if ((sameOwner && fchown(fd, like.st_uid, like.st_gid) != 0) ||
        fchmod(fd, like.st_mode & 07777) != 0) {
        int error = errno;
        close(fd);
        unlink(name.c_str());
        errno = error;
        return -1;
    }
    return fd;
}

// Writes the whole file under its temporary name, flushes it and only then swaps it in, so an
// interrupted or failed write never leaves a cut table behind. Returns 0 or the error of the
// first step that failed, with the temporary file gone.
static int replaceWithTemporary(int fd, const std::string& temporary, const fs::path& target,
                                const std::string& contents) {
    int error = 0;
    if (!writeAllAt(fd, contents) || fsync(fd) != 0)
        error = errno;
    if (close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && std::rename(temporary.c_str(), target.c_str()) != 0)
        error = errno;
    if (error != 0)
        unlink(temporary.c_str());
    return error;
}

// Where no file can be made beside it, the new table goes over the old one from its start, and
// only once it is on disk is the file cut to its length: a kill in between leaves the new table
// followed by the rest of the old one, which the next save keeps as damage. The space after it
// stops that rest's digits from running into the last score.
static int writeInPlace(int fd, const std::string& contents, size_t oldSize) {
    const std::string bytes = oldSize > contents.size() ? contents + ' ' : contents;
    if (!writeAllAt(fd, bytes) || fsync(fd) != 0)
        return errno;
    if (ftruncate(fd, static_cast<off_t>(contents.size())) != 0 || fsync(fd) != 0)
        return errno;
    return 0;
}

// Writes `text` as a new file, renamed over any older one, so that a link planted under its name
// is replaced, not followed. Returns 0 or the error of the first step that failed.
static int keepCopy(const fs::path& kept, const struct stat& like, const std::string& text) {
    std::string temporary;
    int fd = makeTemporary(kept, like, false, temporary);
    return fd < 0 ? errno : replaceWithTemporary(fd, temporary, kept, text);
}

// Keeps a table that does not read back before the save replaces it: the player or a tool may
// still recover the scores. The copy goes beside it or, where that folder is closed to the
// player, into the player's own data folder; it holds what the reader reads. Where no copy can
// be made the table is not replaced. Returns an empty text or why it could not be kept.
static std::string keepDamaged(const std::string& shown, const fs::path& target,
                               const struct stat& table, const std::string& text) {
    const std::string copy = text.substr(0, largestScoreFile);
    const fs::path beside = target.string() + ".bad";
    fs::path kept = beside;
    int error = keepCopy(beside, table, copy);
    const fs::path own = playerFolder();
    if (error != 0 && !own.empty() && own != target.parent_path()) {
        std::error_code made;
        fs::create_directories(own, made);
        if (!made && keepCopy(own / "scores.txt.bad", table, copy) == 0) {
            kept = own / "scores.txt.bad";
            error = 0;
        }
    }
    if (error != 0)
        return "it does not read as a score table and cannot be kept as " + beside.string() + ": " +
               std::strerror(error);
    std::cerr << shown << " does not read as a score table; kept it as " << kept.string()
              << std::endl;
    return "";
}

// With the table locked: reads it as it is now, places the record in it and writes it back. An
// empty table takes the records of the one at `seedPath`, where given, as its own.
static std::string mergeAndWrite(const std::string& shown, const fs::path& target, int fd,
                                 const struct stat& locked, const ScoreEntry& record,
                                 const std::string& seedPath) {
    std::string text;
    if (int error = readLimited(fd, text))
        return failed(shown, target, error);
    if (damaged(text)) {
        std::string failure = keepDamaged(shown, target, locked, text);
        if (!failure.empty())
            return failure;
    }
    ScoreTable table;
    std::string seed;
    tableFromText(table, text.empty() && !seedPath.empty() && readTable(seedPath, seed).empty()
                             ? seed
                             : text);
    placeScore(table, record);
    const std::string contents = formatScores(table);
    std::string temporary;
    int temporaryFd = makeTemporary(target, locked, true, temporary);
    int error = temporaryFd < 0 ? writeInPlace(fd, contents, text.size())
                                : replaceWithTemporary(temporaryFd, temporary, target, contents);
    return error == 0 ? "" : failed(shown, target, error);
}

// Returns an empty text or why the record could not be saved.
static std::string saveTo(const std::string& path, const ScoreEntry& record,
                          const std::string& seedPath) {
    fs::path target;
    if (int error = linkTarget(path, target))
        return failed(path, path, error);
    int fd = -1;
    struct stat locked {};
    std::string failure = lockTable(path, target, fd, locked);
    if (!failure.empty())
        return failure;
    failure = mergeAndWrite(path, target, fd, locked, record, seedPath);
    close(fd); // the lock goes with it
    return failure;
}

bool saveScore(const ScoreEntry& record) {
    const fs::path player = playerTable();
    const std::string path = player.empty() ? scoreFilePath : player.string();
    // A player's first own table starts from the shared one they have been shown until now.
    const std::string seedPath = tableToRead() == path ? "" : scoreFilePath;
    std::string failure;
    std::error_code error;
    if (!player.empty() && !fs::create_directories(player.parent_path(), error) && error)
        failure = failed(path, player.parent_path(), error.value());
    else
        failure = saveTo(path, record, seedPath);
    if (failure.empty())
        return true;
    std::cerr << "Could not write " << path << ": " << failure << std::endl;
    return false;
}
