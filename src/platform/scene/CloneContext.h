#pragma once
// The bookkeeping of one clone: which original object became which copy, and which references the
// copies hold. Cloning copy-constructs every object of a hierarchy while a context is active; once
// all copies exist, every reference that pointed at an original inside the hierarchy is rebound to
// its copy. References to objects outside the hierarchy are left as they are.
// Frame thread only, like every clone; the active context is kept per thread.

#include <unordered_map>
#include <unordered_set>

namespace platform
{
class Object;
class RefBase;

class CloneContext
{
public:
    CloneContext();
    ~CloneContext();
    CloneContext(const CloneContext&) = delete;
    CloneContext& operator=(const CloneContext&) = delete;

    // The context of the clone in progress on this thread, or null.
    static CloneContext* Active();

    void MapObject(const Object& original, Object& copy);
    void RecordReference(RefBase& reference);
    void ForgetReference(RefBase& reference);
    // Rebinds every recorded reference whose target was cloned. Call once, after all copies exist.
    void RemapReferences();

private:
    CloneContext* m_Previous;
    std::unordered_map<const Object*, Object*> m_Copies;
    std::unordered_set<RefBase*> m_References;
};
} // namespace platform
