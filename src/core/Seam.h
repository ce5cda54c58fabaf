#pragma once
// How a layer reaches something that only a layer above it can provide. The lower layer declares
// one small interface for what it needs and reaches it through Seam<Interface>::Current(); the
// higher layer registers its implementation with SetCurrent for as long as it exists.
//
// Current() is never null. While nothing is registered it is the interface's null object: the
// interface itself, default-constructed, so an interface's virtual functions are written with the
// bodies that mean "nobody provides this" (no configuration, a failed load, nothing happens). A
// test, a tool or a scene without the provider then runs with no null checks at its call sites.
//
// Registrations nest and may end in any order: the newest one still alive is current. So a test
// can register a fake over the real provider, and two providers that come and go out of order
// never leave a dangling one behind. A Key tells apart several registries of one interface (the
// screen of each mode); for a single one it is the interface itself.
//
// Frame-thread only.

#include <algorithm>
#include <utility>
#include <vector>

// One registration: it ends when this object is destroyed, released or assigned over.
class SeamRegistration
{
public:
    SeamRegistration() = default;
    SeamRegistration(std::vector<void*>& stack, void* implementation)
        : m_Stack(&stack), m_Implementation(implementation)
    {
        stack.push_back(implementation);
    }
    SeamRegistration(SeamRegistration&& other) noexcept
        : m_Stack(std::exchange(other.m_Stack, nullptr)),
          m_Implementation(std::exchange(other.m_Implementation, nullptr))
    {
    }
    SeamRegistration& operator=(SeamRegistration&& other) noexcept
    {
        if (this != &other)
        {
            Release();
            m_Stack = std::exchange(other.m_Stack, nullptr);
            m_Implementation = std::exchange(other.m_Implementation, nullptr);
        }
        return *this;
    }
    // A copy registers nothing, so a component that holds its registration stays cloneable: the
    // clone registers itself when it is created.
    SeamRegistration(const SeamRegistration&) noexcept {}
    SeamRegistration& operator=(const SeamRegistration&) noexcept { return *this; }
    ~SeamRegistration() { Release(); }

    void Release()
    {
        if (!m_Stack)
            return;
        // The newest entry of this implementation: the one this registration pushed.
        auto found = std::find(m_Stack->rbegin(), m_Stack->rend(), m_Implementation);
        if (found != m_Stack->rend())
            m_Stack->erase(std::next(found).base());
        m_Stack = nullptr;
        m_Implementation = nullptr;
    }
    bool IsActive() const { return m_Stack != nullptr; }

private:
    std::vector<void*>* m_Stack = nullptr;
    void* m_Implementation = nullptr;
};

template <class Interface, class Key = Interface> class Seam
{
public:
    // The newest registered implementation, or the null object.
    static Interface& Current()
    {
        std::vector<void*>& stack = Stack();
        return stack.empty() ? NullObject() : *static_cast<Interface*>(stack.back());
    }
    // Whether anyone provides it (for a control that is shown only when its target exists).
    static bool HasCurrent() { return !Stack().empty(); }
    // Makes `implementation` current until the returned registration ends.
    [[nodiscard]] static SeamRegistration SetCurrent(Interface& implementation)
    {
        return SeamRegistration(Stack(), static_cast<void*>(&implementation));
    }

protected:
    Seam() = default;
    ~Seam() = default;

private:
    static Interface& NullObject()
    {
        static Interface null;
        return null;
    }
    // Never destroyed, so a registration that outlives static destruction still finds it.
    static std::vector<void*>& Stack()
    {
        static auto* stack = new std::vector<void*>();
        return *stack;
    }
};
