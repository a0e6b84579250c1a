#pragma once

// A wrapper that owns one GL object name and can make its object again, as it was made, in a
// context that has lost it (the browser's WebGL context can be taken away and given back). Each
// one is known to GLObjectRegistry from its construction to its destruction.
class GLObject {
  public:
    // The order in which a new context gets them back: a vertex array describes its buffer.
    enum class Kind { buffer, vertexArray, shader, texture };

    GLObject(const GLObject&) = delete;
    GLObject& operator=(const GLObject&) = delete;

    // Makes the object again in the current context and takes its new name; the old name
    // belonged to the lost context and is left alone.
    virtual void remake() = 0;

    const Kind kind;

  protected:
    explicit GLObject(Kind kind);
    virtual ~GLObject();
};
