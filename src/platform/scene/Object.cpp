/*
 * Weak references reach an object through its shared life token, which the object's destructor
 * clears. While a clone context is active on the thread, copied objects and references register
 * with it, and RemapReferences then points references at the copies.
 */
#include "platform/scene/Object.h"

#include "platform/scene/CloneContext.h"
#include "platform/scene/Ref.h"

namespace platform
{
Object::Object() : m_Life(std::make_shared<ObjectLife>())
{
    m_Life->Target = this;
}

Object::Object(const Object& other) : Object()
{
    if (auto* clone = CloneContext::Active())
        clone->MapObject(other, *this);
}

Object::~Object()
{
    m_Life->Target = nullptr;
    // Setting the flag here too covers objects deleted without a prior destroy request.
    m_Life->DestroyRequested = true;
}

RefBase::RefBase(const RefBase& other) : m_Life(other.m_Life)
{
    if (auto* clone = CloneContext::Active())
        clone->RecordReference(*this);
}

RefBase::~RefBase()
{
    // A reference copied during a clone may be a temporary; it must not be rebound after it is gone.
    if (auto* clone = CloneContext::Active())
        clone->ForgetReference(*this);
}

Object* RefBase::GetObject() const
{
    auto life = m_Life.lock();
    return life ? life->Target : nullptr;
}

void RefBase::BindObject(Object* object)
{
    if (object)
        m_Life = object->Life();
    else
        m_Life.reset();
}

namespace
{
thread_local CloneContext* t_Active = nullptr;
}

CloneContext::CloneContext() : m_Previous(t_Active)
{
    // Contexts nest like a stack, so they must end in reverse order of creation, on the same
    // thread.
    t_Active = this;
}

CloneContext::~CloneContext()
{
    t_Active = m_Previous;
}

CloneContext* CloneContext::Active()
{
    return t_Active;
}

void CloneContext::MapObject(const Object& original, Object& copy)
{
    m_Copies[&original] = &copy;
}

void CloneContext::RecordReference(RefBase& reference)
{
    m_References.insert(&reference);
}

void CloneContext::ForgetReference(RefBase& reference)
{
    m_References.erase(&reference);
}

void CloneContext::RemapReferences()
{
    for (RefBase* reference : m_References)
    {
        Object* target = reference->GetObject();
        if (!target)
            continue;
        // Targets that were not copied keep their references: if only A was copied, to A2, a
        // reference to A moves to A2 while one to B stays.
        if (auto it = m_Copies.find(target); it != m_Copies.end())
            reference->Rebind(it->second);
    }
    m_References.clear();
}
} // namespace platform
