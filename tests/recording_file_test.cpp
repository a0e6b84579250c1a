/*
 * Checks the byte form of a recorded game from two sides. Some tests build a Recording step by
 * step, write it, read it back and compare the fields. Others lay bytes out by hand, or cut and
 * change written ones, and look at the reason the reader gives. The reader answers with text, and
 * an empty string means the bytes were taken, so why turns a file straight into the reason it was
 * refused.
 */
#include "storage/recordingfile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A game of ten minutes whose keys change every few steps, as a player's do.
Recording tenMinuteGame() {
    Recording game;
    game.growthSeed = 1767225600u;
    game.mazeSeconds = {1767225601u, 1767225700u, 4294967295u};
    uint32_t pattern = 12345;
    // 36000 steps, sixty to each second. Keys are drawn anew at steps 0, 7, 14 and so on, at most
    // 5143 times, and two equal draws in a row leave them unchanged.
    for (int step = 0; step < 10 * 60 * 60; step++) {
        if (step % 7 == 0)
            pattern = pattern * 1103515245u + 12345u;
        game.addStep(Recording::inputOf((pattern >> 16) & 7));
    }
    game.finalScore = 1250;
    game.finalStateHash = 0x0123456789abcdefull;
    return game;
}

// Seven bits to a byte, lowest first, with the top bit set on each byte but the last. 300 leaves
// 0x2c with more to come, so 0xac, and then 0x02. The shift comes before the test of value, so the
// flag says whether bits are left; the do loop gives zero one byte instead of none.
std::string number(uint64_t value) {
    std::string out;
    do {
        const uint8_t low = value & 0x7f;
        value >>= 7;
        out += static_cast<char>(value ? low | 0x80 : low);
    } while (value);
    return out;
}

// Bytes as the writer lays them out, from a body given field by field, with a right checksum.
std::string sealed(const std::string& body) {
    std::string bytes = "VTGM" + body + std::string(8, '\0');
    const uint64_t sum = RecordingFile::checksum(bytes.data(), bytes.size());
    // The sum goes in lowest byte first, whatever the machine's own byte order. It covers the
    // magic, the body and the eight zero bytes after it.
    for (int byte = 0; byte < 8; byte++)
        bytes += static_cast<char>((sum >> (8 * byte)) & 0xff);
    return bytes;
}

std::string header(uint64_t format = 1, uint64_t build = 0,
                   const std::string& version = Recording::thisVersion()) {
    return number(format) + number(build) + number(version.size()) + version;
}

std::string why(const std::string& bytes) {
    Recording read;
    return RecordingFile::read(bytes, read);
}

} // namespace

TEST(RecordingFile, ReadsBackWhatItWrote) {
    const Recording game = tenMinuteGame();
    Recording read;
    ASSERT_EQ(RecordingFile::read(RecordingFile::write(game), read), "");
    EXPECT_EQ(read.build, game.build);
    EXPECT_EQ(read.version, game.version);
    EXPECT_EQ(read.growthSeed, game.growthSeed);
    EXPECT_EQ(read.mazeSeconds, game.mazeSeconds);
    ASSERT_EQ(read.runs.size(), game.runs.size());
    for (size_t i = 0; i < game.runs.size(); i++) {
        EXPECT_EQ(read.runs[i].keys, game.runs[i].keys) << "run " << i;
        EXPECT_EQ(read.runs[i].steps, game.runs[i].steps) << "run " << i;
    }
    EXPECT_EQ(read.steps(), 36000u);
    EXPECT_EQ(read.finalScore, 1250);
    EXPECT_EQ(read.finalStateHash, game.finalStateHash);
}

TEST(RecordingFile, KeepsEveryKeySetAndNegativeScores) {
    Recording game;
    game.mazeSeconds = {7};
    // Key set k is held for k + 1 steps, so the runs differ in length as well as in keys: 1 step
    // of set 0, up to 8 steps of set 7.
    for (uint8_t keys = 0; keys < 8; keys++)
        for (int step = 0; step <= keys; step++)
            game.addStep(Recording::inputOf(keys));
    game.finalScore = -40;
    Recording read;
    ASSERT_EQ(RecordingFile::read(RecordingFile::write(game), read), "");
    ASSERT_EQ(read.runs.size(), 8u);
    for (uint8_t keys = 0; keys < 8; keys++) {
        EXPECT_EQ(read.runs[keys].keys, keys);
        EXPECT_EQ(read.runs[keys].steps, keys + 1u);
    }
    EXPECT_EQ(read.finalScore, -40);
}

TEST(RecordingFile, TenMinuteGameTakesUnderTwentyKilobytes) {
    EXPECT_LT(RecordingFile::write(tenMinuteGame()).size(), 20u * 1024);
}

// Every cut of a game's bytes, and every single changed byte, is told from a whole game.
TEST(RecordingFile, RefusesEveryCutAndEveryChangedByte) {
    Recording game;
    game.mazeSeconds = {100, 200};
    for (int step = 0; step < 500; step++)
        game.addStep(Recording::inputOf(step / 30 % 8));
    const std::string bytes = RecordingFile::write(game);
    for (size_t size = 0; size < bytes.size(); size++)
        EXPECT_NE(why(bytes.substr(0, size)), "") << "cut to " << size << " bytes";
    for (size_t at = 0; at < bytes.size(); at++) {
        std::string changed = bytes;
        // Flipping a bit is sure to change the byte, where storing a fixed value might leave it as
        // it was.
        changed[at] ^= 0x20;
        EXPECT_NE(why(changed), "") << "byte " << at << " changed";
    }
}

// Cases made with sealed carry a right checksum, so the refusal must come from the field and not
// from the sum. A run is steps << 3 | keys: with 10 steps claimed, 11 << 3 overshoots and 0 << 3 |
// 5 is a run of no steps. The bytes 81 00 spell 1 with a byte too many; refusing them leaves each
// number one spelling. The oversized file lacks the magic too, yet must be refused for its size.
TEST(RecordingFile, SaysWhyItRefusesBadFiles) {
    const std::string oneMaze = number(1) + number(1) + number(5);
    const struct {
        const char* what;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"no file at all", "", "not a Vantrel recording"},
        {"another kind of file", "ABC 170AAA 0", "not a Vantrel recording"},
        {"another format version", sealed(header(2) + oneMaze), "format version 2"},
        {"an unknown build", sealed(header(1, 9) + oneMaze), "unknown kind of build"},
        {"another game version", sealed(header(1, 0, "0.1.0") + oneMaze), "Vantrel 0.1.0"},
        {"a cut header", "VTGM" + number(1), "cut short"},
        {"a damaged body", RecordingFile::write(Recording()).replace(4 + 8, 1, "x"), "damaged"},
        {"a growth seed past 32 bits", sealed(header() + number(1ull << 32) + number(1)),
         "out of range"},
        {"a maze's seconds past 32 bits",
         sealed(header() + number(1) + number(1) + number(1ull << 40)), "out of range"},
        {"a number longer than 64 bits", sealed(header() + std::string(11, '\xff')),
         "out of range"},
        {"a padded number", sealed(header() + std::string("\x81\x00", 2) + number(1)), "padded"},
        {"no maze", sealed(header() + number(1) + number(0)), "claims 0 mazes"},
        {"a billion mazes", sealed(header() + number(1) + number(1000000000) + number(1)),
         "claims 1000000000 mazes"},
        {"10^12 steps",
         sealed(header() + number(1) + number(1) + number(1) + number(1000000000000ull) +
                number(1000000000000ull << 3)),
         "claims 1000000000000 steps"},
        {"runs past the steps",
         sealed(header() + number(1) + number(1) + number(1) + number(10) + number(11 << 3) +
                number(0)),
         "do not add up"},
        {"an empty run",
         sealed(header() + number(1) + number(1) + number(1) + number(10) + number(0 << 3 | 5) +
                number(0)),
         "do not add up"},
        {"runs short of the steps",
         sealed(header() + number(1) + number(1) + number(1) + number(10) + number(9 << 3)),
         "cut short"},
        {"bytes past the end",
         sealed(header() + number(1) + number(1) + number(1) + number(1) + number(1 << 3) +
                number(0) + "extra"),
         "past its end"},
        {"a file past the largest", std::string(RecordingFile::largestFile + 1, 'V'), "far larger"},
    };
    for (const auto& c : cases) {
        const std::string said = why(c.bytes);
        EXPECT_NE(said.find(c.says), std::string::npos)
            << c.what << ": said \"" << said << "\", not \"" << c.says << "\"";
    }
}

TEST(RecordingFile, TakesAGameFromTheOtherKindOfBuild) {
    Recording game;
    // Picks the kind this test was not built as: the reader has to hand back the kind in the file,
    // neither refusing it nor putting its own there.
    game.build = game.build == Recording::Build::desktop ? Recording::Build::browser
                                                         : Recording::Build::desktop;
    game.mazeSeconds = {1};
    game.addStep({true, false, true});
    Recording read;
    ASSERT_EQ(RecordingFile::read(RecordingFile::write(game), read), "");
    EXPECT_EQ(read.build, game.build);
}
