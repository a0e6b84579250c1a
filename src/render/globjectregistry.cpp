#include "render/globjectregistry.h"

#include "render/globject.h"

#include <algorithm>
#include <vector>

namespace {
std::vector<GLObject*>& objects() {
    // Never destroyed, so that an object left to the end of the program may still leave it.
    static auto* all = new std::vector<GLObject*>();
    return *all;
}
} // namespace

void GLObjectRegistry::add(GLObject* object) {
    objects().push_back(object);
}

void GLObjectRegistry::remove(GLObject* object) {
    std::vector<GLObject*>& all = objects();
    all.erase(std::find(all.begin(), all.end(), object));
}

void GLObjectRegistry::remakeAll() {
    // Remaking may make no new object, so the list does not change under the loops.
    for (GLObject::Kind kind : {GLObject::Kind::buffer, GLObject::Kind::vertexArray,
                                GLObject::Kind::shader, GLObject::Kind::texture}) {
        for (GLObject* object : objects()) {
            if (object->kind == kind)
                object->remake();
        }
    }
}

size_t GLObjectRegistry::size() {
    return objects().size();
}
