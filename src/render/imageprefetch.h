#pragma once

#include "render/decodedimage.h"

#include <string>
#include <vector>

// Decodes images on a worker ahead of the textures made of them, so that the main thread opens
// the window and compiles shaders meanwhile. The textures are still made on the main thread, in
// their usual order; an image nobody asked to prefetch is decoded when it is taken.
void prefetchImages(std::vector<std::string> paths);
// Waits for the worker, if it still decodes.
DecodedImage takePrefetchedImage(const std::string& path);
// Waits for the worker and frees what was not taken.
void dropPrefetchedImages();
