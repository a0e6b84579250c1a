// Feeds arbitrary bytes to the high-score reader as a score file. The table it fills must hold
// 20 records whose names are single tokens no longer than a row has room for, sorted highest
// first, and it must match what a plain re-reading of the same bytes gives, record for record
// and in the same order among equal scores. The game's judgement of whether the bytes read as
// records to their end must match the plain reading too, and the text the game would write for
// the table must read back as the same table.
#include "scratchfile.h"

#include "scenes/scoretable.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

static_assert(std::tuple_size<ScoreTable>::value == 20, "a score table holds 20 records");

[[noreturn]] static void fail(const char* what, int slot) {
    std::fprintf(stderr, "score table broken at slot %d: %s\n", slot, what);
    std::abort();
}

static bool isSeparator(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// A second reader written straight from the file format, to compare with the game's.
class ScoreText {
  public:
    explicit ScoreText(const std::string& text) : text(text) {}

    std::vector<ScoreEntry> records() {
        std::vector<ScoreEntry> read;
        ScoreEntry record;
        while (read.size() < static_cast<size_t>(scoreTableSize) && name(record.name) &&
               score(record.score))
            read.push_back(record);
        return read;
    }

    // Whether the text is nothing but whole records, however many.
    bool wholeRecords() {
        ScoreEntry record;
        for (skipSeparators(); at < text.size(); skipSeparators()) {
            if (!name(record.name) || !score(record.score))
                return false;
        }
        return true;
    }

  private:
    void skipSeparators() {
        while (at < text.size() && isSeparator(text[at]))
            at++;
    }

    // A name longer than a table row has room for does not count as one.
    bool name(std::string& out) {
        skipSeparators();
        size_t start = at;
        while (at < text.size() && !isSeparator(text[at]))
            at++;
        out = text.substr(start, at - start);
        return at > start && out.size() <= longestScoreName;
    }

    bool score(int& out) {
        skipSeparators();
        bool negative = at < text.size() && text[at] == '-';
        if (at < text.size() && (text[at] == '-' || text[at] == '+'))
            at++;
        size_t start = at;
        long long magnitude = 0;
        for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; at++)
            magnitude = std::min(magnitude * 10 + (text[at] - '0'), 1LL << 32);
        long long value = negative ? -magnitude : magnitude;
        if (at == start || value < INT_MIN || value > INT_MAX)
            return false;
        out = static_cast<int>(value);
        return true;
    }

    const std::string& text;
    size_t at = 0;
};

static ScoreTable expectedTable(const std::string& text) {
    ScoreTable table;
    std::vector<ScoreEntry> read = ScoreText(text).records();
    std::copy(read.begin(), read.end(), table.begin());
    std::stable_sort(table.begin(), table.end(),
                     [](const ScoreEntry& a, const ScoreEntry& b) { return a.score > b.score; });
    return table;
}

static void checkShape(const ScoreTable& table) {
    for (int slot = 0; slot < scoreTableSize; slot++) {
        const std::string& name = table[slot].name;
        if (name.empty())
            fail("empty name", slot);
        if (name.size() > longestScoreName)
            fail("name longer than a row has room for", slot);
        if (std::any_of(name.begin(), name.end(), isSeparator))
            fail("white space in a name", slot);
        if (slot > 0 && table[slot - 1].score < table[slot].score)
            fail("not sorted highest first", slot);
    }
}

static void checkSameAs(const ScoreTable& table, const ScoreTable& expected) {
    for (int slot = 0; slot < scoreTableSize; slot++) {
        if (table[slot].name != expected[slot].name)
            fail("name differs from a plain reading of the file", slot);
        if (table[slot].score != expected[slot].score)
            fail("score differs from a plain reading of the file", slot);
    }
}

static void checkJudgedAlike(const std::string& path, const std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (readsToTheEnd(in) != ScoreText(text).wholeRecords())
        fail("damage judged unlike a plain reading of the file", -1);
}

static void checkWrittenReadsBack(const ScoreTable& table) {
    const std::string written = formatScores(table);
    if (!ScoreText(written).wholeRecords())
        fail("the written table does not read to its end", -1);
    checkSameAs(table, expectedTable(written));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const ScratchFile file("vantrel-scores");
    file.write(data, size);

    ScoreTable table;
    table.fill(ScoreEntry{"stale", 12345});
    std::ifstream in(file.path(), std::ios::binary);
    loadScores(table, in);

    const std::string text(reinterpret_cast<const char*>(data), size);
    checkShape(table);
    checkSameAs(table, expectedTable(text));
    checkJudgedAlike(file.path(), text);
    checkWrittenReadsBack(table);
    return 0;
}
