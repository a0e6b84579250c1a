/*
 * Turns a Recording into bytes and back. write appends the magic, the header, the seeds, the step
 * count, the runs and the score as variable-length numbers, then a trailer of two fixed 8-byte
 * words; the reading helpers take the fields in that same order, so both sides have to change
 * together. read goes over the header twice: once to tell a foreign format, build or version
 * apart, and again, after the checksum has matched, as the start of the full parse.
 */
#include "storage/recordingfile.h"

#include <algorithm>

static const char magic[4] = {'V', 'T', 'G', 'M'};
constexpr size_t longestVersion = 32;
constexpr size_t trailerSize = 16; // the final state's hash and the checksum

// Seven bits a byte, lowest first, with the top bit set on every byte but the last: 300 becomes AC
// 02. The do-while gives zero a byte of its own.
static void putNumber(std::string& out, uint64_t value) {
    do {
        const uint8_t low = value & 0x7f;
        value >>= 7;
        out += static_cast<char>(value ? low | 0x80 : low);
    } while (value);
}

// Lowest byte first whatever the machine's own order; wordAt undoes it.
static void putWord(std::string& out, uint64_t value) {
    for (int byte = 0; byte < 8; byte++)
        out += static_cast<char>((value >> (8 * byte)) & 0xff);
}

// A signed score kept small whatever its sign, in 32 bits.
static uint64_t zigzag(int32_t value) {
    // Shifting the unsigned bits avoids signed overflow. The sign ends up in bit 0, so 0, -1, 1,
    // -2 become 0, 1, 2, 3.
    const uint32_t bits = static_cast<uint32_t>(value);
    return static_cast<uint32_t>(bits << 1) ^ (value < 0 ? UINT32_MAX : 0u);
}

static int32_t unzigzag(uint64_t value) {
    return static_cast<int32_t>(static_cast<uint32_t>(value >> 1) ^
                                static_cast<uint32_t>(0 - (value & 1)));
}

// 64-bit FNV-1a. The cast to uint8_t keeps the hash the same whether char is signed or not.
uint64_t RecordingFile::checksum(const char* bytes, size_t size) {
    uint64_t hash = 0xcbf29ce484222325ull;
    for (size_t i = 0; i < size; i++) {
        hash ^= static_cast<uint8_t>(bytes[i]);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

std::string RecordingFile::write(const Recording& recording) {
    std::string out(magic, sizeof magic);
    putNumber(out, formatVersion);
    putNumber(out, static_cast<uint8_t>(recording.build));
    putNumber(out, recording.version.size());
    out += recording.version;
    putNumber(out, recording.growthSeed);
    putNumber(out, recording.mazeSeconds.size());
    for (uint32_t seconds : recording.mazeSeconds)
        putNumber(out, seconds);
    putNumber(out, recording.steps());
    // The keys fill the low three bits, so thrust (4) held for 10 steps is 10 * 8 + 4 = 84, and a
    // run of up to 15 steps fits one byte.
    for (const Recording::KeyRun& run : recording.runs)
        putNumber(out, static_cast<uint64_t>(run.steps) << 3 | run.keys);
    putNumber(out, zigzag(recording.finalScore));
    putWord(out, recording.finalStateHash);
    // The sum is worked out before putWord appends, so it covers the state hash but not itself.
    putWord(out, checksum(out.data(), out.size()));
    return out;
}

namespace {

// Reads the bytes front to back; every read checks what is left, and the first failure sticks.
class Reader {
  public:
    // `end` must be at least the magic's four bytes, where reading starts, or left() would wrap;
    // read checks the size before it makes either Reader.
    Reader(const std::string& bytes, size_t end) : bytes(bytes), end(end) {}

    bool number(uint64_t& value, uint64_t largest) {
        value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (at == end)
                return fail("it is cut short");
            const uint8_t byte = static_cast<uint8_t>(bytes[at++]);
            value |= static_cast<uint64_t>(byte & 0x7f) << shift;
            // The tenth byte has room for bit 63 alone: anything above 1 would lose bits or carry
            // on into an eleventh.
            if (shift == 63 && byte > 1)
                return fail("a number in it is out of range");
            // One way to write each number: a game has one set of bytes.
            if (byte == 0 && shift > 0)
                return fail("it is damaged: a number in it is padded");
            if (!(byte & 0x80))
                return value <= largest || fail("a number in it is out of range");
        }
        return fail("a number in it is out of range");
    }
    bool seed(uint32_t& value) {
        uint64_t read = 0;
        if (!number(read, UINT32_MAX))
            return false;
        value = static_cast<uint32_t>(read);
        return true;
    }
    bool text(std::string& value, size_t size) {
        if (end - at < size)
            return fail("it is cut short");
        value.assign(bytes, at, size);
        at += size;
        return true;
    }
    size_t left() const { return end - at; }
    bool fail(const std::string& why) {
        if (error.empty())
            error = why;
        return false;
    }

    std::string error;

  private:
    const std::string& bytes;
    size_t end;
    size_t at = sizeof magic;
};

uint64_t wordAt(const std::string& bytes, size_t at) {
    uint64_t value = 0;
    for (int byte = 7; byte >= 0; byte--)
        value = value << 8 | static_cast<uint8_t>(bytes[at + byte]);
    return value;
}

bool printable(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c > ' ' && c <= '~'; });
}

bool readHeader(Reader& in, Recording& recording) {
    uint64_t version = 0, build = 0, length = 0;
    if (!in.number(version, UINT64_MAX))
        return false;
    if (version != RecordingFile::formatVersion)
        return in.fail("it is of format version " + std::to_string(version) +
                       "; this game reads version " + std::to_string(RecordingFile::formatVersion));
    if (!in.number(build, UINT64_MAX))
        return false;
    if (build > static_cast<uint8_t>(Recording::Build::browser))
        return in.fail("it comes from an unknown kind of build (" + std::to_string(build) + ")");
    recording.build = static_cast<Recording::Build>(build);
    // number or text has given its own reason by now, and fail keeps that one over this.
    if (!in.number(length, longestVersion) || !in.text(recording.version, length))
        return in.fail("its game version is damaged");
    if (!printable(recording.version))
        return in.fail("its game version is damaged");
    if (recording.version != Recording::thisVersion())
        return in.fail("it was played by Vantrel " + recording.version +
                       ", whose rules this game (" + Recording::thisVersion() + ") does not play");
    return true;
}

bool readSeeds(Reader& in, Recording& recording) {
    uint64_t mazes = 0;
    if (!in.seed(recording.growthSeed) || !in.number(mazes, UINT64_MAX))
        return false;
    // Each maze's seconds take a byte at least.
    if (mazes == 0 || mazes > RecordingFile::mostMazes || mazes > in.left())
        return in.fail("it claims " + std::to_string(mazes) + " mazes");
    // The count is no more than the bytes left, so a false one cannot force a large allocation.
    // Zero was refused because Replay::seeds falls back on the last entry.
    recording.mazeSeconds.resize(mazes);
    for (uint32_t& seconds : recording.mazeSeconds)
        if (!in.seed(seconds))
            return false;
    return true;
}

bool readKeys(Reader& in, Recording& recording) {
    uint64_t steps = 0;
    if (!in.number(steps, UINT64_MAX))
        return false;
    if (steps > RecordingFile::longestGame)
        return in.fail("it claims " + std::to_string(steps) + " steps; no game has more than " +
                       std::to_string(RecordingFile::longestGame));
    // Each run takes a byte at least, so the runs never outgrow the bytes.
    for (uint64_t read = 0; read < steps;) {
        uint64_t run = 0;
        // The bound makes the length fit KeyRun's 32 bits after the shift.
        if (!in.number(run, static_cast<uint64_t>(UINT32_MAX) << 3 | 7))
            return false;
        const uint64_t length = run >> 3;
        // An empty run would hold up Replay::next, which counts a step before it compares.
        // Subtracting avoids an overflow in read + length.
        if (length == 0 || length > steps - read)
            return in.fail("its keys do not add up to its steps");
        recording.runs.push_back({static_cast<uint8_t>(run & 7), static_cast<uint32_t>(length)});
        read += length;
    }
    return true;
}

} // namespace

std::string RecordingFile::read(const std::string& bytes, Recording& recording) {
    recording = Recording();
    recording.mazeSeconds.clear();
    if (bytes.size() > largestFile)
        return "it is far larger than any game";
    if (bytes.size() < sizeof magic || !std::equal(magic, magic + sizeof magic, bytes.begin()))
        return "it is not a Vantrel recording";
    // The header first, so that a file of another version or build says so, not that it is
    // damaged; then nothing more is read before the checksum holds.
    Reader header(bytes, bytes.size());
    if (!readHeader(header, recording))
        return header.error;
    // The size is tested first, so that subtracting the trailer cannot wrap here or for the Reader
    // below.
    if (bytes.size() < sizeof magic + trailerSize ||
        wordAt(bytes, bytes.size() - 8) != checksum(bytes.data(), bytes.size() - 8))
        return "it is damaged or cut short";
    Reader in(bytes, bytes.size() - trailerSize);
    uint64_t score = 0;
    if (!readHeader(in, recording) || !readSeeds(in, recording) || !readKeys(in, recording) ||
        !in.number(score, UINT32_MAX))
        return in.error;
    if (in.left() != 0)
        return "it goes on past its end";
    // The score was bounded to 32 bits above, so the casts in unzigzag lose nothing.
    recording.finalScore = unzigzag(score);
    recording.finalStateHash = wordAt(bytes, bytes.size() - trailerSize);
    return {};
}
