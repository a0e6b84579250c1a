#pragma once

#include "audio/decodedsound.h"

#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

// The sound engine's files, decoded on threads of their own so that the main thread need not:
// the prepared ones while the game starts, the deferred ones when the game asks for them, those
// handed over all at once when every one is done. Each decoded file is taken once; a second
// sound made from it reads the file again.
class SoundFiles {
  public:
    SoundFiles() = default;
    ~SoundFiles();
    SoundFiles(const SoundFiles&) = delete;
    SoundFiles& operator=(const SoundFiles&) = delete;

    // Decodes the files on a thread, after `first` (if any), which shares that thread.
    void prepare(std::vector<std::string> fileNames, std::function<void()> first);
    bool isPreparing() const { return preparing.joinable(); }
    void finishPreparing();
    // The file's samples: those prepared for it, else decoded now.
    DecodedSound takePrepared(const char* fileName);

    // These files are decoded by loadDeferred, on a thread.
    void deferLoading(std::vector<std::string> fileNames);
    void loadDeferred();
    // Whether deferred files have yet to be handed over.
    bool hasDeferredFiles() const;
    bool isDeferred(const std::string& fileName) const;
    // True once, when every deferred file has been decoded: from then on none is deferred, and
    // takeDeferred gives their samples until dropUntaken.
    bool finishDeferred();
    // The samples loadDeferred decoded for the file, if it is done, else decoded now.
    DecodedSound takeDeferred(const std::string& fileName);
    void dropUntaken();

    // Waits for the threads and forgets every file.
    void close();

  private:
    std::thread preparing;
    std::map<std::string, DecodedSound> prepared;
    // The files whose loading is deferred, until they are handed over; what the loading thread
    // decoded, read only once it has been joined.
    std::vector<std::string> deferredFiles;
    std::thread deferredLoading;
    std::atomic<bool> deferredDecodedAll{false};
    std::map<std::string, DecodedSound> deferredDecoded;
};
