/*
 * Decodes sound files on worker threads, one for the prepared list and one for the deferred list,
 * and gives each result out once. A worker has its map to itself while it runs, so the map is read
 * or cleared only after the join. Deferred files pass through deferLoading, loadDeferred,
 * finishDeferred, takeDeferred and dropUntaken, in that order. A file with no result ready is
 * decoded on the calling thread.
 */
#include "audio/soundfiles.h"

#include "platform/platform.h"

#include <algorithm>

namespace {

DecodedSound takeOrDecode(std::map<std::string, DecodedSound>& decoded, const char* fileName) {
    auto found = decoded.find(fileName);
    if (found == decoded.end())
        return DecodedSound::decode(fileName);
    DecodedSound sound = std::move(found->second);
    decoded.erase(found);
    return sound;
}

} // namespace

SoundFiles::~SoundFiles() {
    close();
}

void SoundFiles::prepare(std::vector<std::string> fileNames, std::function<void()> first) {
    // Assigning to a std::thread that is still joinable ends the program, so the caller checks
    // isPreparing first.
    preparing = startWork([this, first = std::move(first), fileNames = std::move(fileNames)] {
        if (first)
            first();
        for (const std::string& fileName : fileNames)
            prepared[fileName] = DecodedSound::decode(fileName.c_str());
    });
}

// Decoding ends on its own, however the device fares.
void SoundFiles::finishPreparing() {
    if (preparing.joinable())
        preparing.join();
}

DecodedSound SoundFiles::takePrepared(const char* fileName) {
    finishPreparing();
    return takeOrDecode(prepared, fileName);
}

void SoundFiles::deferLoading(std::vector<std::string> fileNames) {
    // A list still awaiting its handover stays in force, and the new one is dropped.
    if (!deferredFiles.empty())
        return;
    deferredFiles = std::move(fileNames);
    deferredDecodedAll = false;
}

void SoundFiles::loadDeferred() {
    if (deferredFiles.empty() || deferredLoading.joinable())
        return;
    // The worker walks its own copy of the list, because isDeferred goes on reading the member
    // meanwhile.
    deferredLoading = startWork([this, fileNames = deferredFiles] {
        for (const std::string& fileName : fileNames)
            deferredDecoded[fileName] = DecodedSound::decode(fileName.c_str());
        // Set last, so that whoever sees it true finds the map complete and the join short.
        deferredDecodedAll = true;
    });
}

bool SoundFiles::hasDeferredFiles() const {
    return !deferredFiles.empty();
}

bool SoundFiles::isDeferred(const std::string& fileName) const {
    return std::find(deferredFiles.begin(), deferredFiles.end(), fileName) != deferredFiles.end();
}

// (The browser's startWork leaves no thread to join.)
bool SoundFiles::finishDeferred() {
    // An emptied list also answers false, so the handover happens once per accepted deferLoading.
    if (deferredFiles.empty() || !deferredDecodedAll)
        return false;
    if (deferredLoading.joinable())
        deferredLoading.join();
    deferredFiles.clear();
    return true;
}

DecodedSound SoundFiles::takeDeferred(const std::string& fileName) {
    // The loading thread's map is its own until it is done.
    if (!deferredDecodedAll)
        return DecodedSound::decode(fileName.c_str());
    if (deferredLoading.joinable())
        deferredLoading.join();
    return takeOrDecode(deferredDecoded, fileName.c_str());
}

void SoundFiles::dropUntaken() {
    deferredDecoded.clear();
}

void SoundFiles::close() {
    finishPreparing();
    prepared.clear();
    if (deferredLoading.joinable())
        deferredLoading.join();
    deferredFiles.clear();
    deferredDecoded.clear();
}
