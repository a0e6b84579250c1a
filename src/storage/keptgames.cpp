#include "storage/keptgames.h"

#include "storage/fileupdate.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string keptSuffix = ".vrec";
// A game written before the table that places its record: it may never have been placed.
const std::string pendingSuffix = ".vrec.new";

struct KeptFile {
    std::string name;
    int score = 0;
    uint32_t number = 0;
    bool pending = false;
};

using Key = std::pair<std::string, int>;

bool plain(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// A table's name may hold any byte but white space: all but letters and digits are written as
// %XX, so no name makes a path of its own or two names one file.
std::string escaped(const std::string& name) {
    std::string out;
    for (unsigned char c : name) {
        if (plain(c)) {
            out += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

std::string fileName(const KeptFile& file) {
    return escaped(file.name) + "-" + std::to_string(file.score) + "-" +
           std::to_string(file.number) + (file.pending ? pendingSuffix : keptSuffix);
}

bool endsWith(const std::string& text, const std::string& end) {
    return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool unescaped(const std::string& text, std::string& name) {
    name.clear();
    for (size_t at = 0; at < text.size(); at++) {
        if (text[at] != '%') {
            name += text[at];
            continue;
        }
        unsigned value = 0;
        if (at + 2 >= text.size() ||
            std::from_chars(&text[at + 1], &text[at + 3], value, 16).ptr != &text[at + 3])
            return false;
        name += static_cast<char>(value);
        at += 2;
    }
    return !name.empty();
}

// Reads a file name the game made; any other name, even one that reads alike, is not one.
bool parse(const std::string& filename, KeptFile& file) {
    file.pending = endsWith(filename, pendingSuffix);
    if (!file.pending && !endsWith(filename, keptSuffix))
        return false;
    const std::string stem =
        filename.substr(0, filename.size() - (file.pending ? pendingSuffix : keptSuffix).size());
    const size_t nameEnd = stem.find('-'), numberStart = stem.rfind('-');
    if (nameEnd == std::string::npos || numberStart <= nameEnd + 1)
        return false;
    const char* scoreEnd = stem.data() + numberStart;
    const char* end = stem.data() + stem.size();
    if (!unescaped(stem.substr(0, nameEnd), file.name) ||
        std::from_chars(stem.data() + nameEnd + 1, scoreEnd, file.score).ptr != scoreEnd ||
        std::from_chars(scoreEnd + 1, end, file.number).ptr != end)
        return false;
    return fileName(file) == filename;
}

// The games in the folder by name and score, oldest first; only regular files count, so a
// link planted there is neither read nor removed.
std::map<Key, std::vector<KeptFile>> listed(const fs::path& folder) {
    std::map<Key, std::vector<KeptFile>> games;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        KeptFile file;
        if (parse(entry->path().filename().string(), file) &&
            entry->symlink_status(error).type() == fs::file_type::regular)
            games[{file.name, file.score}].push_back(file);
        error.clear();
    }
    for (auto& [key, files] : games)
        std::sort(files.begin(), files.end(),
                  [](const KeptFile& a, const KeptFile& b) { return a.number < b.number; });
    return games;
}

std::map<Key, int> rowsByKey(const ScoreTable& rows) {
    std::map<Key, int> counts;
    for (const ScoreEntry& row : rows)
        counts[{row.name, row.score}]++;
    return counts;
}

// What a write killed before its rename left: NAME.tmp.XXXXXX beside a game's name.
bool isLeftover(const std::string& name) {
    const size_t tmp = name.rfind(".tmp.");
    KeptFile file;
    return tmp != std::string::npos && name.size() == tmp + 5 + Files::uniqueTailLength &&
           parse(name.substr(0, tmp), file);
}

void removeLeftovers(const fs::path& folder) {
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        if (isLeftover(entry->path().filename().string()) &&
            entry->symlink_status(error).type() == fs::file_type::regular)
            fs::remove(entry->path(), error);
        error.clear();
    }
}

// The folder's rights follow the table's: whoever may read or write the table may do so with
// its games.
fs::perms folderRights(FileMode mode) {
    return static_cast<fs::perms>((mode & 0666) | ((mode & 0444) >> 2));
}

} // namespace

KeptGames::KeptGames(const fs::path& table) : where(table.string() + ".games") {}

std::array<fs::path, scoreTableSize> KeptGames::filesOf(const ScoreTable& rows) const {
    std::map<Key, std::vector<KeptFile>> games = listed(where);
    std::map<Key, size_t> taken;
    std::array<fs::path, scoreTableSize> files;
    for (int row = 0; row < scoreTableSize; row++) {
        const Key key{rows[row].name, rows[row].score};
        std::vector<KeptFile> kept;
        for (const KeptFile& file : games[key])
            if (!file.pending)
                kept.push_back(file);
        const size_t newest = taken[key]++;
        if (newest < kept.size())
            files[row] = where / fileName(kept[kept.size() - 1 - newest]);
    }
    return files;
}

FileFault KeptGames::addPending(const ScoreEntry& record, const std::string& game,
                                FileMode mode) const {
    std::error_code error;
    if (fs::create_directory(where, error))
        fs::permissions(where, folderRights(mode), error);
    if (error)
        return FileFault::of(where, error);
    uint32_t newest = 0;
    for (const auto& [key, files] : listed(where))
        newest = std::max(newest, files.back().number);
    const KeptFile file{record.name, record.score, newest + 1, true};
    return FileUpdate::writeNew(where / fileName(file), mode, game);
}

void KeptGames::tidy(const ScoreTable& rows) const {
    std::map<Key, int> counts = rowsByKey(rows);
    std::error_code error;
    for (auto& [key, files] : listed(where)) {
        std::vector<KeptFile> kept, pending;
        for (const KeptFile& file : files)
            (file.pending ? pending : kept).push_back(file);
        const size_t wanted = static_cast<size_t>(counts[key]);
        // The newest pending game is the one the last save placed, if any.
        while (!pending.empty()) {
            KeptFile file = pending.back();
            pending.pop_back();
            const fs::path from = where / fileName(file);
            file.pending = false;
            if (kept.size() < wanted) {
                fs::rename(from, where / fileName(file), error);
                if (!error) {
                    kept.push_back(file);
                    continue;
                }
            }
            fs::remove(from, error);
        }
        std::sort(kept.begin(), kept.end(),
                  [](const KeptFile& a, const KeptFile& b) { return a.number < b.number; });
        for (size_t drop = 0; drop + wanted < kept.size(); drop++)
            fs::remove(where / fileName(kept[drop]), error);
    }
    removeLeftovers(where);
}
