#pragma once

#include <cstddef>

class GLObject;

// Every GL object the game holds, so that a new context can be given all of them again in one
// go. Registering costs a pointer per object: the desktop's context is never lost.
class GLObjectRegistry {
  public:
    static void add(GLObject* object);
    static void remove(GLObject* object);
    // Remakes every object in the current context, buffers first, then vertex arrays, shaders
    // and textures.
    static void remakeAll();
    static size_t size();
};
