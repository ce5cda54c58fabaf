#pragma once
// The base of everything that lives in a scene (scene objects and components). It owns the
// lifetime token that weak references (Ref<T>) observe, so a reference reads as null once its
// target has been destroyed.
// Frame thread only, like everything in a scene (the lifetime token is not synchronised).

#include <memory>

namespace platform
{
class Object;

// Shared between an object and every Ref to it. Target is cleared when the object is deleted;
// DestroyRequested is set as soon as destruction is asked for (it happens at the end of the frame).
struct ObjectLife
{
    Object* Target = nullptr;
    bool DestroyRequested = false;
};

class Object
{
public:
    Object();
    // A copy is a new object: it gets its own lifetime token and is registered with the active
    // clone so references to the original can be remapped to it.
    Object(const Object& other);
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    // True once destruction was requested (the object is still usable until the end of the frame).
    bool IsDestroyRequested() const { return m_Life->DestroyRequested; }

    const std::shared_ptr<ObjectLife>& Life() const { return m_Life; }

private:
    std::shared_ptr<ObjectLife> m_Life;
};

// True when the object is null, deleted, or its destruction has been requested.
inline bool IsNullOrDestroyed(const Object* object)
{
    return object == nullptr || object->IsDestroyRequested();
}
} // namespace platform
