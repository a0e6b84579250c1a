#pragma once

#include <filesystem>
#include <string>
#include <vector>

// A recording of the game's sound output taken apart into the game's own sound files. Made for
// an output that mixes without resampling or panning (mono, at the files' rate, float samples):
// every sound then lies in the capture as an exact scaled copy of its file, and the capture is
// explained sample for sample as a sum of pieces, each one file played from some position at
// some gain between two moments. A mixer takes requests between its updates, so every change
// (a start, a resume, a stop) falls on a multiple of its update period, counted from the first
// sample or from a given phase.
class SoundCapture {
  public:
    // One file heard in the capture from `from` to `to` (capture seconds), starting `offset`
    // seconds into the file, at `gain` times the file's level.
    struct Piece {
        std::string name;
        double from = 0.0;
        double to = 0.0;
        double offset = 0.0;
        double gain = 0.0;
    };

    // How much a stretch of the capture looks like a file at the file's best position.
    struct Likeness {
        std::string name;
        double correlation = 0.0;
        double offset = 0.0;
    };

    // Reads a WAV file; several channels are mixed down to one. `period` is the mixer's update
    // period in samples; `phase` is the first sample on one of its boundaries, for a recording
    // that did not begin with the mixer.
    SoundCapture(const std::filesystem::path& wavFile, long period, long phase = 0);

    bool loaded() const { return rate > 0; }

    // A file the game may play; a looping one wraps around at its end. False when the file
    // cannot be read or is not at the capture's rate.
    bool addSound(const std::string& name, const std::filesystem::path& file, bool looping);
    // Seconds of an added file, or 0.
    double lengthOf(const std::string& name) const;

    // Explains the capture from its start. Stops at the first change that no start, resume or
    // stop of up to three sounds accounts for, and returns false; pieces() then holds what was
    // explained before and unexplainedAt() says where.
    bool explain();
    const std::vector<Piece>& pieces() const { return found; }
    // Capture seconds of the first sample not explained, or a negative value.
    double unexplainedAt() const;

    // The file most like the capture from `at` on for `length` seconds, each file searched at
    // every position by normalised cross-correlation.
    Likeness closest(double at, double length) const;

    // Every piece, one a line, for messages.
    std::string describe() const;

  private:
    struct Sound {
        std::string name;
        std::vector<float> samples;
        bool looping = false;
    };
    // One play of a sound: capture sample `start` holds the file's sample `origin`; it sounds
    // until capture sample `stop` (for a one-shot, at the latest where the file ends).
    struct Voice {
        size_t sound = 0;
        long start = 0;
        long origin = 0;
        long stop = 0;
        double gain = 0.0;
    };
    // What may have happened at one sample: voices stopped, sounds started or resumed.
    struct Change {
        std::vector<size_t> stops;
        std::vector<Voice> starts;
    };

    double voiceAt(const Voice& voice, long at) const;
    double modelAt(long at) const;
    long firstMismatch(long from) const;
    bool resolve(long mismatch);
    std::vector<Voice> startCandidates(long at) const;
    bool findChange(long at, const std::vector<double>& residual, Change& best) const;
    double tryChange(Change& change, long at, const std::vector<double>& residual) const;
    void apply(const Change& change, long at);
    void collectPieces();
    Likeness closestIn(const Sound& sound, const std::vector<double>& means) const;

    std::vector<float> capture;
    int rate = 0;
    long period = 0;
    long phase = 0;
    std::vector<Sound> sounds;
    std::vector<Voice> voices;
    std::vector<Piece> found;
    long lastChange = 0;
    long unexplained = -1;
};
