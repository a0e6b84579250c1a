// Feeds arbitrary bytes to the recording reader. Half the inputs get a right checksum put on
// their end, so that the fuzzer reaches past it into the seeds and the keys. Whatever the bytes
// claim, what the reader keeps must fit in them; a recording it takes must add up and must
// write back as the very same bytes.
#include "storage/recordingfile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

[[noreturn]] static void fail(const char* what) {
    std::fprintf(stderr, "recording reader broken: %s\n", what);
    std::abort();
}

static std::string withChecksum(std::string bytes) {
    const uint64_t sum = RecordingFile::checksum(bytes.data(), bytes.size());
    for (int byte = 0; byte < 8; byte++)
        bytes += static_cast<char>((sum >> (8 * byte)) & 0xff);
    return bytes;
}

static void checkTaken(const Recording& recording, const std::string& bytes) {
    if (recording.runs.size() + recording.mazeSeconds.size() > bytes.size())
        fail("keeps more than the bytes hold");
    if (recording.mazeSeconds.empty())
        fail("takes a game without a maze");
    if (recording.steps() > RecordingFile::longestGame)
        fail("takes a game longer than any");
    for (const Recording::KeyRun& run : recording.runs)
        if (run.steps == 0 || run.keys > 7)
            fail("takes an empty run or keys beyond the three");
    if (RecordingFile::write(recording) != bytes)
        fail("a recording it takes does not write back as its bytes");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    if (!bytes.empty() && (bytes.back() & 1))
        bytes = withChecksum(bytes);
    Recording recording;
    const std::string why = RecordingFile::read(bytes, recording);
    if (why.empty())
        checkTaken(recording, bytes);
    return 0;
}
