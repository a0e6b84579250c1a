/*
 * Walks the capture from its first sample, keeping a list of voices whose sum models what should
 * be heard. Where capture and model part, resolve picks update boundaries, findChange combines the
 * stops and starts possible there, tryChange fits the gains, and apply writes the best change into
 * the voices. The walk then goes on with the new model, and collectPieces finally turns the voices
 * into pieces in seconds. Sounds have to be added before explain, which tries no others. The
 * closest search stands apart: it uses neither voices nor pieces and compares by likeness alone.
 */
#include "soundcapture.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>

namespace {

// The largest sample an explanation may leave over: far above the float mixer's rounding, far
// below any wrong start, position or gain.
constexpr double tolerance = 1e-4;
// A change is looked for on the update boundary of the first unexplained sample and on a few
// before it, for a sound that starts too quietly to show at once.
constexpr int boundariesBack = 4;
// The number of sets grows steeply with this: 10 candidates give 10 + 45 + 120 = 175 sets for
// sizes 1 to 3, each with its own fit, and that for one boundary.
constexpr size_t mostChanges = 3;
// Fewer samples than this at the end of the capture tell nothing.
constexpr long shortestTail = 32;
// The search in closest compares means of this many samples.
constexpr long meanLength = 8;
// Stands for a stop that has not come yet and, as a result of tryChange, for a leftover too large
// to be accepted.
constexpr long forever = std::numeric_limits<long>::max();

std::vector<float> readMono(const std::filesystem::path& file, int& rate) {
    // libsndfile wants this cleared before it opens a file for reading.
    SF_INFO info{};
    SNDFILE* sound = sf_open(file.string().c_str(), SFM_READ, &info);
    // The rate stays as it was here, so callers pass in a 0 to recognise a failed open.
    if (!sound)
        return {};
    std::vector<float> frames(static_cast<size_t>(info.frames * info.channels));
    sf_count_t read = sf_readf_float(sound, frames.data(), info.frames);
    sf_close(sound);
    // Sized by the frames really read, so a file cut short gives fewer samples and not a silent
    // tail.
    std::vector<float> mono(static_cast<size_t>(std::max<sf_count_t>(read, 0)));
    for (size_t i = 0; i < mono.size(); i++) {
        // Channels are interleaved: stereo frame 3 is the mean of samples 6 and 7.
        double sum = 0.0;
        for (int c = 0; c < info.channels; c++)
            sum += frames[i * info.channels + c];
        mono[i] = static_cast<float>(sum / info.channels);
    }
    rate = mono.empty() ? 0 : info.samplerate;
    return mono;
}

// Calls visit with every set of `size` indices below `count`, each in increasing order.
void forEachSubset(size_t count, size_t size, std::vector<size_t>& chosen,
                   const std::function<void(const std::vector<size_t>&)>& visit) {
    if (chosen.size() == size) {
        visit(chosen);
        return;
    }
    // Starting above the last chosen index keeps a set from coming up twice: 3 items taken 2 at a
    // time give {0,1}, {0,2} and {1,2}.
    for (size_t i = chosen.empty() ? 0 : chosen.back() + 1; i < count; i++) {
        chosen.push_back(i);
        forEachSubset(count, size, chosen, visit);
        chosen.pop_back();
    }
}

// Solves a x = b in place by Gaussian elimination; false when a is (nearly) singular.
bool solve(std::vector<std::vector<double>> a, std::vector<double>& b) {
    const size_t n = b.size();
    for (size_t col = 0; col < n; col++) {
        size_t pivot = col;
        for (size_t row = col + 1; row < n; row++)
            if (std::fabs(a[row][col]) > std::fabs(a[pivot][col]))
                pivot = row;
        // For tryChange the matrix holds sums of products of samples, so a sound almost silent in
        // the window ends here, and so do two sounds that are scaled copies of each other there.
        if (std::fabs(a[pivot][col]) < 1e-9)
            return false;
        std::swap(a[col], a[pivot]);
        std::swap(b[col], b[pivot]);
        // Clearing the column above the pivot as well as below leaves a diagonal matrix, so one
        // division per row finishes the job. With n = 0 nothing runs and the result is true, which
        // tryChange relies on for a change made of stops alone.
        for (size_t row = 0; row < n; row++) {
            if (row == col)
                continue;
            double factor = a[row][col] / a[col][col];
            for (size_t k = col; k < n; k++)
                a[row][k] -= factor * a[col][k];
            b[row] -= factor * b[col];
        }
    }
    for (size_t i = 0; i < n; i++)
        b[i] /= a[i][i];
    return true;
}

} // namespace

// The period must not be 0. Reducing the phase moves the first boundary to the front without
// shifting the others: phase 1300 with period 512 becomes 276, and 276 + 2 * 512 is 1300 again.
SoundCapture::SoundCapture(const std::filesystem::path& wavFile, long period, long phase)
    : period(period), phase(phase % period) {
    capture = readMono(wavFile, rate);
}

// Refuses a file at another rate because samples are compared one to one. Refusing empty files
// also keeps the remainders by file length in voiceAt and closestIn from dividing by zero. If the
// capture was not loaded, its rate is 0 and no file is accepted.
bool SoundCapture::addSound(const std::string& name, const std::filesystem::path& file,
                            bool looping) {
    int fileRate = 0;
    std::vector<float> samples = readMono(file, fileRate);
    if (samples.empty() || fileRate != rate)
        return false;
    sounds.push_back({name, std::move(samples), looping});
    return true;
}

double SoundCapture::lengthOf(const std::string& name) const {
    for (const Sound& sound : sounds)
        if (sound.name == name)
            return static_cast<double>(sound.samples.size()) / rate;
    return 0.0;
}

bool SoundCapture::explain() {
    voices.clear();
    // Lies below sample 0 so that resolve may still put a change on sample 0 itself.
    lastChange = -1;
    unexplained = -1;
    const long end = static_cast<long>(capture.size());
    // A mismatch within the last shortestTail samples ends the walk as explained. The next search
    // begins at the same sample, not after it, since the new voices now cover it. The loop comes
    // to an end because every change falls on a later boundary than the one before.
    for (long at = firstMismatch(0); at < end - shortestTail; at = firstMismatch(at)) {
        if (!resolve(at)) {
            unexplained = at;
            break;
        }
    }
    collectPieces();
    return unexplained < 0;
}

double SoundCapture::unexplainedAt() const {
    return unexplained < 0 ? -1.0 : static_cast<double>(unexplained) / rate;
}

// A voice covers start up to but not including stop, so one that stops and another that starts on
// the same boundary do not overlap.
double SoundCapture::voiceAt(const Voice& voice, long at) const {
    if (at < voice.start || at >= voice.stop)
        return 0.0;
    const std::vector<float>& samples = sounds[voice.sound].samples;
    // A looping file of 500 samples entered at origin 400 gives, 150 samples later, position 550,
    // which wraps to 50.
    long position = voice.origin + (at - voice.start);
    if (sounds[voice.sound].looping)
        position %= static_cast<long>(samples.size());
    else if (position >= static_cast<long>(samples.size()))
        return 0.0;
    return voice.gain * samples[static_cast<size_t>(position)];
}

double SoundCapture::modelAt(long at) const {
    double sum = 0.0;
    for (const Voice& voice : voices)
        sum += voiceAt(voice, at);
    return sum;
}

// Returns the capture's length when the model fits to the end, which the loop in explain takes as
// finished.
long SoundCapture::firstMismatch(long from) const {
    const long end = static_cast<long>(capture.size());
    for (long at = from; at < end; at++)
        if (std::fabs(capture[static_cast<size_t>(at)] - modelAt(at)) > tolerance)
            return at;
    return end;
}

// The change must explain everything up to the end of the update period holding the mismatch.
bool SoundCapture::resolve(long mismatch) {
    // With period 512 and phase 100, a mismatch at 1200 gives 100 + 1100 / 512 * 512 = 1124.
    // Samples before the phase belong to a boundary at 0.
    long boundary = mismatch < phase ? 0 : phase + (mismatch - phase) / period * period;
    // This end stays fixed while the boundary moves back, so the window grows by a period each
    // time and an earlier start must also fit the samples that already matched.
    const long until = std::min(boundary + period, static_cast<long>(capture.size()));
    // Staying above lastChange keeps the changes in order of time and, as it is at least -1, keeps
    // the boundary from going negative.
    for (int back = 0; back < boundariesBack && boundary > lastChange; back++) {
        std::vector<double> residual(static_cast<size_t>(until - boundary));
        for (size_t j = 0; j < residual.size(); j++) {
            long at = boundary + static_cast<long>(j);
            residual[j] = capture[static_cast<size_t>(at)] - modelAt(at);
        }
        Change change;
        if (findChange(boundary, residual, change)) {
            apply(change, boundary);
            return true;
        }
        boundary -= period;
    }
    return false;
}

// Every sound that is silent at `at`, from its start and, if it was stopped early, from where
// it stopped: one source cannot play twice at once, and a paused one resumes where it was.
std::vector<SoundCapture::Voice> SoundCapture::startCandidates(long at) const {
    std::vector<Voice> candidates;
    for (size_t s = 0; s < sounds.size(); s++) {
        const long length = static_cast<long>(sounds[s].samples.size());
        const Voice* latest = nullptr;
        bool playing = false;
        for (const Voice& voice : voices) {
            if (voice.sound != s)
                continue;
            // Voices are appended in order of time, so the last match is the sound's most recent
            // play.
            latest = &voice;
            playing = playing || (voice.start <= at && at < voice.stop);
        }
        // A sound that is playing is offered for a stop, not for a start. Leaving here also keeps
        // an endless stop out of the sum for resume below.
        if (playing)
            continue;
        auto startFrom = [&](long origin) {
            // A one-shot ends with its file: started at 1000 from origin 200 of 500 samples, it
            // stops at 1300. The gain of 1 makes voiceAt return plain file samples, which
            // tryChange needs for its fit.
            long stop = sounds[s].looping ? forever : at + length - origin;
            candidates.push_back({s, at, origin, stop, 1.0});
        };
        startFrom(0);
        if (!latest)
            continue;
        // A voice from origin 0 that ran from 1000 to 1300 resumes at 300. A one-shot that played
        // out gives its full length here and gets no resume below.
        long resume = latest->origin + (latest->stop - latest->start);
        if (sounds[s].looping)
            resume %= length;
        if (resume > 0 && resume < length)
            startFrom(resume);
    }
    return candidates;
}

// Tries every set of up to mostChanges stops and starts at `at`, fewest first; keeps the best
// of the smallest size that explains the residual.
bool SoundCapture::findChange(long at, const std::vector<double>& residual, Change& best) const {
    std::vector<size_t> stoppable;
    for (size_t v = 0; v < voices.size(); v++)
        if (voices[v].start < at && at < voices[v].stop)
            stoppable.push_back(v);
    const std::vector<Voice> startable = startCandidates(at);
    const size_t count = stoppable.size() + startable.size();
    for (size_t size = 1; size <= mostChanges && size <= count; size++) {
        // The first set has to come within the tolerance, and later ones of the same size have to
        // do at least as well. Larger sets are not tried after a success, as more free gains could
        // fit the same samples by chance.
        double bestLeft = tolerance;
        bool found = false;
        std::vector<size_t> chosen;
        // Stops and starts share one numbering: indices below stoppable.size() are stops, the rest
        // are starts.
        forEachSubset(count, size, chosen, [&](const std::vector<size_t>& subset) {
            Change change;
            for (size_t item : subset) {
                if (item < stoppable.size())
                    change.stops.push_back(stoppable[item]);
                else
                    change.starts.push_back(startable[item - stoppable.size()]);
            }
            double left = tryChange(change, at, residual);
            if (left <= bestLeft) {
                bestLeft = left;
                best = change;
                found = true;
            }
        });
        if (found)
            return true;
    }
    return false;
}

// Fits the gains of the started sounds by least squares; returns the largest sample left over.
double SoundCapture::tryChange(Change& change, long at, const std::vector<double>& residual) const {
    // The residual already has the stopped voices subtracted, so they are added back. Where a
    // voice of 0.3 fell silent the residual is -0.3, and the target becomes 0.
    std::vector<double> target = residual;
    for (size_t v : change.stops)
        for (size_t j = 0; j < target.size(); j++)
            target[j] += voiceAt(voices[v], at + static_cast<long>(j));
    const size_t k = change.starts.size();
    std::vector<std::vector<double>> basis(k, std::vector<double>(target.size()));
    for (size_t i = 0; i < k; i++)
        for (size_t j = 0; j < target.size(); j++)
            basis[i][j] = voiceAt(change.starts[i], at + static_cast<long>(j));
    // These are the normal equations: products of the started sounds with each other on the left,
    // with the target on the right. Their solution gives the gains with the smallest squared
    // error.
    std::vector<std::vector<double>> normal(k, std::vector<double>(k, 0.0));
    std::vector<double> gains(k, 0.0);
    for (size_t i = 0; i < k; i++) {
        for (size_t j = 0; j < target.size(); j++)
            gains[i] += basis[i][j] * target[j];
        for (size_t m = 0; m < k; m++)
            for (size_t j = 0; j < target.size(); j++)
                normal[i][m] += basis[i][j] * basis[m][j];
    }
    if (!solve(normal, gains))
        return forever;
    double left = 0.0;
    for (size_t j = 0; j < target.size(); j++) {
        double rest = target[j];
        for (size_t i = 0; i < k; i++)
            rest -= gains[i] * basis[i][j];
        left = std::max(left, std::fabs(rest));
    }
    // A negative gain would mean a file played upside down, and a zero gain a start that nobody
    // hears, so both rule the set out.
    for (size_t i = 0; i < k; i++) {
        if (gains[i] <= 0.0)
            return forever;
        change.starts[i].gain = gains[i];
    }
    return left;
}

// The stops are indices into voices, and appending the starts afterwards leaves those indices
// valid.
void SoundCapture::apply(const Change& change, long at) {
    for (size_t v : change.stops)
        voices[v].stop = at;
    voices.insert(voices.end(), change.starts.begin(), change.starts.end());
    lastChange = at;
}

void SoundCapture::collectPieces() {
    found.clear();
    // Cuts off looping voices, whose stop may still be endless, and anything past the point where
    // the explanation broke off.
    const long end = unexplained >= 0 ? unexplained : static_cast<long>(capture.size());
    for (const Voice& voice : voices)
        found.push_back({sounds[voice.sound].name, static_cast<double>(voice.start) / rate,
                         static_cast<double>(std::min(voice.stop, end)) / rate,
                         static_cast<double>(voice.origin) / rate, voice.gain});
}

// The result keeps an empty name when no file correlates above 0.
SoundCapture::Likeness SoundCapture::closest(double at, double length) const {
    const long from = std::max(0L, std::lround(at * rate));
    // Whole blocks only: 0.1 s at 22050 Hz is 2205 samples, which makes 275 means. A stretch
    // running past the capture's end is compared by the blocks that fit.
    const long count = std::lround(length * rate) / meanLength;
    std::vector<double> means;
    for (long j = 0; j < count; j++) {
        long first = from + j * meanLength;
        if (first + meanLength > static_cast<long>(capture.size()))
            break;
        double sum = 0.0;
        for (long i = first; i < first + meanLength; i++)
            sum += capture[static_cast<size_t>(i)];
        means.push_back(sum / meanLength);
    }
    Likeness best;
    for (const Sound& sound : sounds) {
        Likeness likeness = closestIn(sound, means);
        if (likeness.correlation > best.correlation)
            best = likeness;
    }
    return best;
}

// Means of meanLength samples from every position of the file, taken meanLength apart, are
// compared with the capture's; per phase the file's means lie side by side, so the products run
// over neighbouring values and the norms slide along.
SoundCapture::Likeness SoundCapture::closestIn(const Sound& sound,
                                               const std::vector<double>& means) const {
    const long length = static_cast<long>(sound.samples.size());
    const long count = static_cast<long>(means.size());
    // A one-shot has to hold the whole stretch: 1000 samples against 100 means leave 1000 - 800 +
    // 1 = 201 positions. A looping file can begin anywhere, as its samples wrap.
    const long positions = sound.looping ? length : length - count * meanLength + 1;
    Likeness best{sound.name, 0.0, 0.0};
    double meansNorm = 0.0;
    for (double m : means)
        meansNorm += m * m;
    if (count == 0 || positions <= 0 || meansNorm <= 0.0)
        return best;
    const long reach = positions + count * meanLength;
    // With running sums a block's mean takes one subtraction, whatever its length.
    std::vector<double> prefix(static_cast<size_t>(reach) + 1, 0.0);
    for (long i = 0; i < reach; i++)
        prefix[static_cast<size_t>(i) + 1] =
            prefix[static_cast<size_t>(i)] + sound.samples[static_cast<size_t>(i % length)];
    // Position p is found in the row of phase p % meanLength: 43 lies in row 3 at q = 5. Stopping
    // at positions ensures that a row holds at least count means.
    for (long phase = 0; phase < meanLength && phase < positions; phase++) {
        std::vector<double> row;
        for (long i = phase; i + meanLength <= reach; i += meanLength)
            row.push_back(
                (prefix[static_cast<size_t>(i + meanLength)] - prefix[static_cast<size_t>(i)]) /
                meanLength);
        double norm = 0.0;
        for (long j = 0; j < count; j++)
            norm += row[static_cast<size_t>(j)] * row[static_cast<size_t>(j)];
        for (long q = 0; phase + q * meanLength < positions; q++) {
            if (q > 0) {
                double gone = row[static_cast<size_t>(q - 1)];
                double come = row[static_cast<size_t>(q + count - 1)];
                // Drops the mean that left the window and adds the one that entered. Rounding
                // could push the sum slightly below 0, which would spoil the square root.
                norm = std::max(0.0, norm - gone * gone + come * come);
            }
            double dot = 0.0;
            for (long j = 0; j < count; j++)
                dot += means[static_cast<size_t>(j)] * row[static_cast<size_t>(q + j)];
            // Dividing by both norms cancels the gain, so a quiet copy scores as high as a loud
            // one.
            double correlation = norm > 0.0 ? dot / std::sqrt(norm * meansNorm) : 0.0;
            if (correlation > best.correlation) {
                best.correlation = correlation;
                best.offset = static_cast<double>(phase + q * meanLength) / rate;
            }
        }
    }
    return best;
}

// Reports the state left by the last explain, with pieces in order of their start; before that the
// text is empty.
std::string SoundCapture::describe() const {
    std::string text;
    char line[160];
    for (const Piece& piece : found) {
        std::snprintf(line, sizeof(line),
                      "  %s: %.3f s to %.3f s, from %.3f s into the file, gain %.4f\n",
                      piece.name.c_str(), piece.from, piece.to, piece.offset, piece.gain);
        text += line;
    }
    if (unexplained >= 0) {
        std::snprintf(line, sizeof(line), "  nothing explains the sound from %.3f s on\n",
                      unexplainedAt());
        text += line;
    }
    return text;
}
