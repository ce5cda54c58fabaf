#pragma once
// Weak references across frames. A component that keeps another object keeps a Ref<T>: it reads as
// null once the target is deleted, so a stale pointer can never be followed. Raw pointers live only
// within one call.
//
// Refs held by a component take part in cloning: when a template hierarchy is cloned, a Ref that
// points inside the template is rebound to the matching copy (see CloneContext).
// Frame thread only: a Ref reads its target's lifetime token without a lock.

#include "platform/scene/Object.h"

#include <type_traits>

namespace platform
{
class RefBase
{
public:
    RefBase() = default;
    RefBase(const RefBase& other);
    RefBase& operator=(const RefBase& other) = default;
    virtual ~RefBase();

    // The target as the base class, or null when it is gone.
    Object* GetObject() const;

protected:
    void BindObject(Object* object);
    // Re-points the reference at the clone of its target; the derived class re-casts.
    virtual void Rebind(Object* copy) = 0;

    std::weak_ptr<ObjectLife> m_Life;
    friend class CloneContext;
};

template <class T> class Ref final : public RefBase
{
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Set(target); }
    Ref(T& target) { Set(&target); }
    Ref(const Ref& other) = default;
    Ref& operator=(const Ref& other) = default;
    Ref& operator=(T* target)
    {
        Set(target);
        return *this;
    }
    Ref& operator=(std::nullptr_t)
    {
        Set(nullptr);
        return *this;
    }

    // The target, or null once it has been deleted. (Destroy-requested targets still answer until
    // the end of the frame; IsNullOrDestroyed tests both.)
    T* Get() const
    {
        auto life = m_Life.lock();
        return (life && life->Target) ? m_Ptr : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const T* other) const { return Get() == other; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }

    // True when the target is gone or its destruction has been requested.
    bool IsNullOrDestroyed() const
    {
        auto life = m_Life.lock();
        return !life || !life->Target || life->DestroyRequested;
    }

private:
    void Set(T* target)
    {
        m_Ptr = target;
        if constexpr (std::is_base_of_v<Object, T>)
            BindObject(target);
        else
            BindObject(target ? dynamic_cast<Object*>(target) : nullptr);
    }
    void Rebind(Object* copy) override { Set(copy ? dynamic_cast<T*>(copy) : nullptr); }

    T* m_Ptr = nullptr;
};
} // namespace platform
