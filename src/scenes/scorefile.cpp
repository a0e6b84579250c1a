#include "scenes/scorefile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>

#include <fcntl.h>
#include <unistd.h>

const char* const scoreFilePath = "../assets/scores.txt";

void loadScores(ScoreTable& entries) {
    std::ifstream in(scoreFilePath, std::ios::binary);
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

static std::string formatScores(const ScoreTable& entries) {
    std::string contents;
    for (const ScoreEntry& entry : entries)
        contents += entry.name + " " + std::to_string(entry.score);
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

// Writes the whole file under a temporary name and only then swaps it in, so an interrupted or
// failed write never leaves a truncated table behind. Returns 0 or the error of the first step
// that failed.
static int replaceFileContents(const std::string& path, const std::string& contents) {
    const std::string temporary = path + ".tmp";
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno;
    int error = 0;
    if (!writeAll(fd, contents) || fsync(fd) != 0)
        error = errno;
    if (close(fd) != 0 && error == 0)
        error = errno;
    if (error == 0 && std::rename(temporary.c_str(), path.c_str()) != 0)
        error = errno;
    if (error != 0)
        unlink(temporary.c_str());
    return error;
}

bool saveScores(const ScoreTable& entries) {
    int error = replaceFileContents(scoreFilePath, formatScores(entries));
    if (error == 0)
        return true;
    std::cerr << "Could not write " << scoreFilePath << ": " << std::strerror(error) << std::endl;
    return false;
}
