/*
 * Ties registration to lifetime, so the registry holds no destroyed object.
 */
#include "render/globject.h"

#include "render/globjectregistry.h"

GLObject::GLObject(Kind kind) : kind(kind) {
    GLObjectRegistry::add(this);
}

GLObject::~GLObject() {
    GLObjectRegistry::remove(this);
}
