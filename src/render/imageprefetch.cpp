/*
 * Runs one decoding worker at a time and hands its images out by path. The map has no lock: the
 * functions here join the worker before they touch it.
 */
#include "render/imageprefetch.h"

#include "platform/platform.h"

#include <map>
#include <thread>
#include <utility>

namespace {
std::thread decoding;
// Written by the worker only, read only once it has been joined.
std::map<std::string, DecodedImage> prefetched;

void finishDecoding() {
    if (decoding.joinable())
        decoding.join();
}
} // namespace

void prefetchImages(std::vector<std::string> paths) {
    // Joins an earlier worker first: assigning to a thread that is still joinable ends the
    // program.
    dropPrefetchedImages();
    decoding = startWork([paths = std::move(paths)] {
        for (const std::string& path : paths)
            prefetched[path] = DecodedImage::load(path);
    });
}

DecodedImage takePrefetchedImage(const std::string& path) {
    finishDecoding();
    auto found = prefetched.find(path);
    if (found == prefetched.end())
        return DecodedImage::load(path);
    DecodedImage image = std::move(found->second);
    // A second take of the same path finds nothing here and decodes the file again.
    prefetched.erase(found);
    return image;
}

void dropPrefetchedImages() {
    finishDecoding();
    prefetched.clear();
}
