// Makes the game's ten sound files from code: four explosions, the thrust loop and the five music
// loops, mono 16-bit at 22050 Hz. Fixed seeds make every run write the same files.
// Usage: gen_sounds [output folder], by default ../assets/soundFX/ seen from build/.

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int rate = 22050;
constexpr double twoPi = 6.283185307179586;

using Samples = std::vector<float>;

// Uniform noise in [-1, 1) built from the generator's raw bits, so the same seed gives the same
// samples with every standard library.
class Noise {
  public:
    explicit Noise(std::uint32_t seed) : bits(seed) {}
    double next() { return (bits() >> 8) / 8388608.0 - 1.0; }
    double unit() { return (bits() >> 8) / 16777216.0; }

  private:
    std::mt19937 bits;
};

// A second-order filter with the coefficients of the well-known audio cookbook.
class Biquad {
  public:
    enum class Kind { lowPass, bandPass, highPass };

    void tune(Kind kind, double frequency, double q) {
        double w = twoPi * std::min(frequency, 0.45 * rate) / rate;
        double alpha = std::sin(w) / (2.0 * q);
        double c = std::cos(w);
        double a0 = 1.0 + alpha;
        if (kind == Kind::lowPass)
            setFeedForward((1.0 - c) / 2.0, 1.0 - c, (1.0 - c) / 2.0, a0);
        else if (kind == Kind::highPass)
            setFeedForward((1.0 + c) / 2.0, -(1.0 + c), (1.0 + c) / 2.0, a0);
        else
            setFeedForward(alpha, 0.0, -alpha, a0);
        a1 = -2.0 * c / a0;
        a2 = (1.0 - alpha) / a0;
    }

    double process(double x) {
        double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

  private:
    void setFeedForward(double c0, double c1, double c2, double a0) {
        b0 = c0 / a0;
        b1 = c1 / a0;
        b2 = c2 / a0;
    }

    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
};

int samplesOf(double seconds) {
    return static_cast<int>(std::lround(seconds * rate));
}

double midiFrequency(double pitch) {
    return 440.0 * std::pow(2.0, (pitch - 69.0) / 12.0);
}

void normalize(Samples& samples, double peak) {
    float loudest = 0.0f;
    for (float s : samples)
        loudest = std::max(loudest, std::fabs(s));
    if (loudest > 0.0f)
        for (float& s : samples)
            s = static_cast<float>(s * peak / loudest);
}

// Ends a one-shot sound on silence without a click.
void fadeOut(Samples& samples, double seconds) {
    int length = std::min(samplesOf(seconds), static_cast<int>(samples.size()));
    int first = static_cast<int>(samples.size()) - length;
    for (int i = 0; i < length; i++)
        samples[first + i] *=
            static_cast<float>(0.5 + 0.5 * std::cos(twoPi / 2.0 * (i + 1) / length));
}

bool writeWav(const fs::path& path, const Samples& samples) {
    std::vector<short> pcm(samples.size());
    for (size_t i = 0; i < samples.size(); i++)
        pcm[i] = static_cast<short>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.string().c_str(), SFM_WRITE, &info);
    if (!file)
        return false;
    sf_count_t written = sf_writef_short(file, pcm.data(), static_cast<sf_count_t>(pcm.size()));
    sf_close(file);
    return written == static_cast<sf_count_t>(pcm.size());
}

// ---- Explosions: filtered noise bursts with a falling thump and sparks --------------------

struct Explosion {
    const char* file;
    std::uint32_t seed;
    double seconds;
    double attack; // rise time, s
    double decay;  // time constant of the fall, s
    Biquad::Kind filter;
    double cutoffFrom; // the filter sweeps down exponentially, Hz
    double cutoffTo;
    double q;
    double rumble;    // share of brown (integrated) noise in the source
    double thumpFrom; // a sine whose pitch drops, Hz
    double thumpTo;
    double thumpDecay;
    double thumpLevel;
    double sparksPerSecond; // short clicks of high noise, thinning out over time
};

Samples makeExplosion(const Explosion& recipe) {
    Noise noise(recipe.seed);
    int length = samplesOf(recipe.seconds);
    Samples out(length);
    Biquad body;
    Biquad sparkFilter;
    sparkFilter.tune(Biquad::Kind::highPass, 2500.0, 0.7);
    double brown = 0.0, thumpPhase = 0.0, spark = 0.0;
    for (int i = 0; i < length; i++) {
        double t = static_cast<double>(i) / rate;
        double progress = t / recipe.seconds;
        if (i % 32 == 0)
            body.tune(recipe.filter,
                      recipe.cutoffFrom * std::pow(recipe.cutoffTo / recipe.cutoffFrom, progress),
                      recipe.q);
        double white = noise.next();
        brown = 0.98 * brown + 0.2 * white;
        double source = (1.0 - recipe.rumble) * white + recipe.rumble * brown;
        double envelope = std::min(1.0, t / recipe.attack) * std::exp(-t / recipe.decay);
        double thumpHz = recipe.thumpTo + (recipe.thumpFrom - recipe.thumpTo) * std::exp(-t / 0.12);
        thumpPhase += twoPi * thumpHz / rate;
        double thump = recipe.thumpLevel * std::sin(thumpPhase) * std::min(1.0, t / 0.004) *
                       std::exp(-t / recipe.thumpDecay);
        if (noise.unit() < recipe.sparksPerSecond / rate * std::exp(-3.0 * progress))
            spark = 0.6 + 0.4 * noise.unit();
        spark *= 0.995;
        double sparks = sparkFilter.process(spark * noise.next());
        out[i] = static_cast<float>(body.process(source) * envelope + thump + sparks * envelope);
    }
    normalize(out, 0.9);
    fadeOut(out, 0.06);
    return out;
}

const Explosion explosions[] = {
    // A close, full blast.
    {"exp (1).wav", 11, 1.1, 0.004, 0.22, Biquad::Kind::lowPass, 5000, 250, 0.7, 0.3, 130, 45, 0.18,
     0.8, 0},
    // A bright, crackling burst.
    {"exp (2).wav", 22, 1.5, 0.002, 0.35, Biquad::Kind::bandPass, 2400, 700, 1.2, 0.0, 0, 0, 0.1,
     0.0, 90},
    // A distant, deep boom with a long rumble.
    {"exp (3).wav", 33, 2.2, 0.025, 0.7, Biquad::Kind::lowPass, 900, 120, 0.9, 0.8, 75, 28, 0.5,
     1.0, 10},
    // A short metallic crunch: a resonant sweep.
    {"exp (4).wav", 44, 0.8, 0.001, 0.1, Biquad::Kind::bandPass, 3200, 450, 4.0, 0.2, 220, 90, 0.07,
     0.5, 25},
};

// ---- Thrust: a steady rumble that repeats seamlessly ---------------------------------------

// Everything in it repeats a whole number of times in its length (15 cycles of 50 Hz, 6 of the
// 20 Hz flutter, the noise itself), so the end runs on into the start; the cut is then moved to
// a rising zero crossing so that a restart after a short gap does not click either.
Samples makeThrust() {
    const int length = samplesOf(0.3);
    Noise noise(55);
    Samples cycle(length);
    for (float& s : cycle)
        s = static_cast<float>(noise.next());
    Biquad first, second;
    first.tune(Biquad::Kind::lowPass, 420.0, 0.8);
    second.tune(Biquad::Kind::lowPass, 420.0, 0.8);
    Samples out(length);
    for (int pass = 0; pass < 3; pass++)
        for (int i = 0; i < length; i++)
            out[i] = static_cast<float>(second.process(first.process(cycle[i])));
    for (int i = 0; i < length; i++) {
        double turn = twoPi * i / length;
        double hum = 0.35 * std::sin(15 * turn) + 0.2 * std::sin(30 * turn + 1.0);
        double flutter = 1.0 + 0.25 * std::sin(6 * turn);
        out[i] = static_cast<float>((out[i] * 4.0 + hum) * flutter);
    }
    int start = 1;
    while (start < length && !(out[start - 1] < 0.0f && out[start] >= 0.0f))
        start++;
    std::rotate(out.begin(), out.begin() + (start % length), out.end());
    normalize(out, 0.6);
    return out;
}

// ---- Music ----------------------------------------------------------------------------------

struct Instrument {
    std::vector<double> partials; // amplitude of harmonic 1, 2, ...
    double attack, decay, sustain, release;
    double vibratoHz = 0.0, vibratoSemitones = 0.0;
    double tremoloHz = 0.0, tremoloDepth = 0.0;
    double fmRatio = 0.0, fmIndex = 0.0, fmIndexDecay = 1.0; // a bell instead of partials
};

struct Note {
    double beat, beats;
    int pitch;
    double velocity;
};

struct Voice {
    Instrument instrument;
    std::vector<Note> notes;
};

// A tone held through the whole loop; its frequency is rounded to a whole number of cycles per
// loop so it joins itself at the loop point.
struct Drone {
    int pitch;
    double level;
    std::vector<double> partials;
    int swellsPerLoop; // slow rise and fall of its level
};

enum class Drum { kick, snare, hat };

struct Hit {
    double beat;
    Drum drum;
    double velocity;
};

struct Song {
    const char* file;
    int bpm; // 22050 * 60 / bpm must be whole: every beat is a whole number of samples
    int beats;
    std::vector<Voice> voices{};
    std::vector<Drone> drones{};
    std::vector<Hit> hits{};
    double echoBeats = 0.0, echoFeedback = 0.0, echoMix = 0.0;
    std::uint32_t seed = 1;
};

int samplesPerBeat(const Song& song) {
    return rate * 60 / song.bpm;
}

double envelope(const Instrument& in, double t, double held) {
    auto level = [&](double at) {
        if (at < in.attack)
            return at / in.attack;
        if (at < in.attack + in.decay)
            return 1.0 - (1.0 - in.sustain) * (at - in.attack) / in.decay;
        return in.sustain;
    };
    if (t < held)
        return level(t);
    double left = 1.0 - (t - held) / in.release;
    return left > 0.0 ? level(held) * left * left : 0.0;
}

double oscillator(const Instrument& in, double phase, double frequency, double t) {
    if (in.fmRatio > 0.0) {
        double index = in.fmIndex * std::exp(-t / in.fmIndexDecay);
        return std::sin(phase + index * std::sin(in.fmRatio * phase));
    }
    double sum = 0.0;
    for (size_t k = 1; k <= in.partials.size() && k * frequency < 0.45 * rate; k++)
        sum += in.partials[k - 1] * std::sin(k * phase);
    return sum;
}

// Every note, release included, ends inside the loop: a note that would ring past the end is
// held for less, so nothing is cut off at the loop point.
void renderNote(Samples& out, const Song& song, const Instrument& in, const Note& note) {
    const int loop = static_cast<int>(out.size());
    int start = static_cast<int>(std::lround(note.beat * samplesPerBeat(song)));
    double held = note.beats * samplesPerBeat(song) / rate;
    held = std::min(held, static_cast<double>(loop - start) / rate - in.release);
    if (held <= in.attack)
        return;
    double frequency = midiFrequency(note.pitch);
    int length = samplesOf(held + in.release);
    double phase = 0.0;
    for (int i = 0; i < length && start + i < loop; i++) {
        double t = static_cast<double>(i) / rate;
        double vibrato = std::pow(2.0, in.vibratoSemitones * std::sin(twoPi * in.vibratoHz * t) *
                                           std::min(1.0, t / 0.3) / 12.0);
        double tremolo = 1.0 - in.tremoloDepth * (0.5 + 0.5 * std::sin(twoPi * in.tremoloHz * t));
        out[start + i] += static_cast<float>(note.velocity * envelope(in, t, held) * tremolo *
                                             oscillator(in, phase, frequency, t));
        phase += twoPi * frequency * vibrato / rate;
    }
}

void renderDrone(Samples& out, const Drone& drone) {
    const double loop = static_cast<double>(out.size());
    double cycles = std::max(1.0, std::round(midiFrequency(drone.pitch) * loop / rate));
    for (size_t i = 0; i < out.size(); i++) {
        double turn = twoPi * static_cast<double>(i) / loop;
        double swell = 0.75 - 0.25 * std::cos(drone.swellsPerLoop * turn);
        double sum = 0.0;
        for (size_t k = 1; k <= drone.partials.size(); k++)
            sum += drone.partials[k - 1] * std::sin(k * cycles * turn);
        out[i] += static_cast<float>(drone.level * swell * sum);
    }
}

// Drums are short; one that would not end before the loop point is left out.
void renderHit(Samples& out, const Song& song, const Hit& hit, Noise& noise) {
    static const double lengths[] = {0.3, 0.2, 0.05};
    int start = static_cast<int>(std::lround(hit.beat * samplesPerBeat(song)));
    int length = samplesOf(lengths[static_cast<int>(hit.drum)]);
    if (start + length > static_cast<int>(out.size()))
        return;
    Biquad filter;
    filter.tune(hit.drum == Drum::hat ? Biquad::Kind::highPass : Biquad::Kind::bandPass,
                hit.drum == Drum::hat ? 6000.0 : 1800.0, 0.8);
    double phase = 0.0;
    for (int i = 0; i < length; i++) {
        double t = static_cast<double>(i) / rate;
        double left = 1.0 - static_cast<double>(i) / length;
        double value = 0.0;
        if (hit.drum == Drum::kick) {
            phase += twoPi * (45.0 + 90.0 * std::exp(-t / 0.03)) / rate;
            value = std::sin(phase) * std::exp(-t / 0.09);
        } else if (hit.drum == Drum::snare) {
            phase += twoPi * 185.0 / rate;
            value = 0.5 * std::sin(phase) * std::exp(-t / 0.04) +
                    filter.process(noise.next()) * std::exp(-t / 0.06);
        } else {
            value = filter.process(noise.next()) * std::exp(-t / 0.012);
        }
        out[start + i] +=
            static_cast<float>(hit.velocity * value * left * std::min(1.0, t / 0.001));
    }
}

// A feedback echo that wraps around the loop, so the loop point stays seamless.
void addEcho(Samples& out, const Song& song) {
    if (song.echoMix <= 0.0)
        return;
    const size_t loop = out.size();
    const size_t delay = static_cast<size_t>(song.echoBeats * samplesPerBeat(song));
    std::vector<double> fed(out.begin(), out.end());
    for (int pass = 0; pass < 16; pass++) {
        std::vector<double> next(loop);
        for (size_t i = 0; i < loop; i++)
            next[i] = out[i] + song.echoFeedback * fed[(i + loop - delay) % loop];
        fed.swap(next);
    }
    for (size_t i = 0; i < loop; i++)
        out[i] += static_cast<float>(song.echoMix * fed[(i + loop - delay) % loop]);
}

Samples makeSong(const Song& song) {
    Samples out(static_cast<size_t>(song.beats) * samplesPerBeat(song), 0.0f);
    for (const Voice& voice : song.voices)
        for (const Note& note : voice.notes)
            renderNote(out, song, voice.instrument, note);
    Noise noise(song.seed);
    for (const Hit& hit : song.hits)
        renderHit(out, song, hit, noise);
    for (const Drone& drone : song.drones)
        renderDrone(out, drone);
    addEcho(out, song);
    normalize(out, 0.8);
    return out;
}

// Chord tones counted up from the root: the pattern's steps index into them, a step past the
// last one goes an octave up.
int chordTone(const std::vector<int>& chord, int step) {
    int size = static_cast<int>(chord.size());
    return chord[step % size] + 12 * (step / size);
}

void arpeggiate(Voice& voice, const std::vector<std::vector<int>>& chords, int beatsPerChord,
                double stepBeats, const std::vector<int>& pattern, double length, double velocity) {
    int steps = static_cast<int>(std::lround(beatsPerChord / stepBeats));
    for (size_t c = 0; c < chords.size(); c++)
        for (int s = 0; s < steps; s++) {
            double beat = static_cast<double>(c * beatsPerChord) + s * stepBeats;
            double accent = s % 2 == 0 ? 1.0 : 0.75;
            voice.notes.push_back({beat, length, chordTone(chords[c], pattern[s % pattern.size()]),
                                   velocity * accent});
        }
}

// Notes as (beats, pitch) one after the other; pitch 0 is a rest.
std::vector<Note> phrase(const std::vector<std::pair<double, int>>& steps, double velocity,
                         double legato = 0.92) {
    std::vector<Note> notes;
    double beat = 0.0;
    for (const auto& [beats, pitch] : steps) {
        if (pitch > 0)
            notes.push_back({beat, beats * legato, pitch, velocity});
        beat += beats;
    }
    return notes;
}

Instrument pulse() {
    return {{1.0, 0.0, 0.33, 0.0, 0.2, 0.0, 0.14, 0.0, 0.11}, 0.005, 0.15, 0.4, 0.08};
}
Instrument flute() {
    return {{1.0, 0.3, 0.1}, 0.04, 0.1, 0.8, 0.15, 5.5, 0.15};
}
Instrument softTriangle() {
    return {{1.0, 0.0, 0.11, 0.0, 0.04, 0.0, 0.02}, 0.01, 0.3, 0.6, 0.12};
}
Instrument saw(double decay, double sustain) {
    std::vector<double> partials;
    for (int k = 1; k <= 14; k++)
        partials.push_back(1.0 / k);
    return {partials, 0.004, decay, sustain, 0.05};
}
Instrument bell() {
    Instrument in{{}, 0.003, 1.2, 0.0, 0.5};
    in.fmRatio = 3.5;
    in.fmIndex = 1.2;
    in.fmIndexDecay = 0.3;
    return in;
}
Instrument organ() {
    Instrument in{{1.0, 0.5, 0.3, 0.2, 0.0, 0.15, 0.0, 0.1}, 0.08, 0.2, 0.85, 0.3};
    in.tremoloHz = 5.0;
    in.tremoloDepth = 0.2;
    return in;
}
Instrument clarinet() {
    Instrument in{{1.0, 0.05, 0.5, 0.03, 0.3, 0.02, 0.15}, 0.06, 0.2, 0.75, 0.2};
    in.vibratoHz = 4.5;
    in.vibratoSemitones = 0.2;
    return in;
}
Instrument glass() {
    return {{1.0, 0.0, 0.08, 0.0, 0.02}, 0.002, 0.12, 0.0, 0.1};
}
Instrument pad() {
    return {{1.0, 0.4, 0.2, 0.1}, 0.8, 0.5, 0.7, 1.0};
}

// Title: D minor, 100 beats a minute, a square-ish arpeggio under a singing lead.
Song startupSong() {
    Song song{"startup.wav", 100, 16};
    Voice arp{pulse(), {}};
    arpeggiate(arp, {{62, 65, 69}, {58, 62, 65}, {65, 69, 72}, {60, 64, 67}}, 4, 0.5,
               {0, 1, 2, 1, 3, 1, 2, 1}, 0.45, 0.22);
    Voice lead{flute(), phrase({{1, 74},
                                {1, 77},
                                {2, 81},
                                {1.5, 82},
                                {0.5, 81},
                                {1, 77},
                                {1, 74},
                                {1, 72},
                                {1, 77},
                                {1, 81},
                                {1, 84},
                                {1, 82},
                                {1, 81},
                                {1.5, 79},
                                {0.5, 0}},
                               0.45)};
    Voice bass{softTriangle(), {}};
    for (int bar = 0; bar < 4; bar++)
        for (int half = 0; half < 2; half++)
            bass.notes.push_back(
                {bar * 4.0 + half * 2.0, 1.8, std::vector<int>{38, 34, 41, 36}[bar], 0.5});
    song.voices = {arp, lead, bass};
    song.drones = {{38, 0.06, {1.0, 0.3, 0.1}, 2}};
    return song;
}

// Play: A minor, 140 beats a minute, driving saw bass, plucked lead and drums.
Song gameplaySong() {
    Song song{"gameplay.wav", 140, 24};
    song.seed = 66;
    const std::vector<int> roots = {45, 45, 41, 43, 45, 40};
    const std::vector<std::vector<int>> chords = {{69, 72, 76}, {69, 72, 76}, {65, 69, 72},
                                                  {67, 71, 74}, {69, 72, 76}, {64, 68, 71}};
    Voice bass{saw(0.12, 0.3), {}};
    for (int bar = 0; bar < 6; bar++)
        for (int step = 0; step < 8; step++)
            bass.notes.push_back(
                {bar * 4.0 + step * 0.5, 0.4, roots[bar] + (step % 4 == 3 ? 12 : 0), 0.35});
    Voice lead{saw(0.25, 0.1), {}};
    const double riff[] = {0.0, 0.75, 1.5, 2.0, 2.5, 3.25};
    const int riffSteps[] = {3, 2, 1, 2, 4, 3};
    for (int bar = 0; bar < 6; bar++)
        for (int i = 0; i < 6; i++)
            lead.notes.push_back(
                {bar * 4.0 + riff[i], 0.4, chordTone(chords[bar], riffSteps[i]), 0.22});
    song.voices = {bass, lead};
    for (int beat = 0; beat < 24; beat++) {
        song.hits.push_back({static_cast<double>(beat), beat % 2 ? Drum::snare : Drum::kick, 0.7});
        song.hits.push_back({beat + 0.5, Drum::hat, 0.3});
    }
    return song;
}

// High scores: F major, 90 beats a minute, FM bells in an echo over a warm drone.
Song highScoresSong() {
    Song song{"highScores.wav", 90, 16};
    Voice bells{bell(), phrase({{1, 65},
                                {1, 69},
                                {1, 72},
                                {1, 69},
                                {1, 62},
                                {1, 65},
                                {1, 69},
                                {1, 65},
                                {1, 58},
                                {1, 62},
                                {1, 65},
                                {1, 70},
                                {1, 60},
                                {1, 64},
                                {1, 67},
                                {1, 0}},
                               0.3)};
    Voice bass{softTriangle(), phrase({{4, 41}, {4, 38}, {4, 46}, {3, 48}, {1, 0}}, 0.45, 0.9)};
    song.voices = {bells, bass};
    song.drones = {{53, 0.05, {1.0}, 1}, {60, 0.03, {1.0}, 3}};
    song.echoBeats = 0.75;
    song.echoFeedback = 0.35;
    song.echoMix = 0.35;
    return song;
}

// Game over: C minor, 70 beats a minute, slow organ chords and a falling clarinet line.
Song loseScreenSong() {
    Song song{"loseScreen.wav", 70, 12};
    const std::vector<std::vector<int>> chords = {
        {48, 55, 60, 63}, {44, 51, 60, 63}, {41, 53, 56, 60}, {43, 50, 55, 59}};
    Voice chordVoice{organ(), {}};
    for (size_t c = 0; c < chords.size(); c++)
        for (int pitch : chords[c])
            chordVoice.notes.push_back({c * 3.0, 2.6, pitch, 0.12});
    Voice lead{clarinet(), phrase({{1.5, 79},
                                   {0.5, 77},
                                   {1, 75},
                                   {1.5, 75},
                                   {0.5, 74},
                                   {1, 72},
                                   {1.5, 72},
                                   {0.5, 70},
                                   {1, 68},
                                   {1, 67},
                                   {1, 71},
                                   {1, 0}},
                                  0.3)};
    song.voices = {chordVoice, lead};
    return song;
}

// Transition: E lydian, 84 beats a minute, glassy sixteenths and soft pads in a long echo.
Song betweenPlanetsSong() {
    Song song{"betweenPlanets.wav", 84, 16};
    const std::vector<std::vector<int>> chords = {
        {76, 80, 83, 87}, {78, 82, 85}, {73, 76, 80, 83}, {71, 75, 78, 82}};
    Voice sparkle{glass(), {}};
    arpeggiate(sparkle, chords, 4, 0.25, {0, 2, 1, 3, 2, 4, 3, 5, 4, 3, 2, 1, 3, 2, 1, 0}, 0.2,
               0.16);
    Voice pads{pad(), {}};
    for (size_t c = 0; c < chords.size(); c++)
        for (int i = 0; i < 2; i++)
            pads.notes.push_back({c * 4.0, 2.5, chords[c][i] - 12, 0.1});
    song.voices = {sparkle, pads};
    song.drones = {{40, 0.08, {1.0, 0.2}, 1}, {47, 0.04, {1.0}, 2}};
    song.echoBeats = 0.75;
    song.echoFeedback = 0.45;
    song.echoMix = 0.4;
    return song;
}

bool write(const fs::path& folder, const std::string& name, const Samples& samples) {
    bool ok = writeWav(folder / name, samples);
    std::cout << (ok ? "wrote " : "could not write ") << (folder / name).string() << " ("
              << samples.size() << " samples)" << std::endl;
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::path("../assets/soundFX/");
    std::error_code error;
    fs::create_directories(folder, error);
    bool ok = true;
    for (const Explosion& recipe : explosions)
        ok = write(folder, recipe.file, makeExplosion(recipe)) && ok;
    ok = write(folder, "thrust.wav", makeThrust()) && ok;
    for (const Song& song :
         {startupSong(), gameplaySong(), highScoresSong(), loseScreenSong(), betweenPlanetsSong()})
        ok = write(folder, song.file, makeSong(song)) && ok;
    return ok ? 0 : 1;
}
