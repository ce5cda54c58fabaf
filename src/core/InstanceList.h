#pragma once
// The instance registry: for every class T, one list of its live instances in registration order.
// Components find each other through it (`DressModeUI::Current()`, a dialog by class) instead of
// through references wired in a scene.
//
// The list is exactly what was added: no duplicate check, null is kept, and only Remove takes an
// entry out (the first occurrence). Frame thread only; there is no locking.

#include <type_traits>
#include <vector>

// Marks a class as registrable in InstanceList<T>; T is always the implementing class itself.
template <class T> struct IManagedInstance
{
};

template <class T> class InstanceList
{
public:
    // The live list itself, not a copy.
    static const std::vector<T*>& All() { return m_Instances; }

    static T* FirstOrNull() { return m_Instances.empty() ? nullptr : m_Instances.front(); }

    // Empty list: result is null and the answer false. Otherwise result is the first entry and the
    // answer is whether that entry is not null.
    static bool TryGetFirst(T*& result)
    {
        if (m_Instances.empty())
        {
            result = nullptr;
            return false;
        }
        result = m_Instances.front();
        return result != nullptr;
    }

    static void Add(T* instance) { m_Instances.push_back(instance); }

    static void Remove(T* instance)
    {
        for (auto it = m_Instances.begin(); it != m_Instances.end(); ++it)
            if (*it == instance)
            {
                m_Instances.erase(it);
                return;
            }
    }

private:
    static inline std::vector<T*> m_Instances;
};

struct IManagedInstanceExt
{
    template <class T> static void AddToList(T* self)
    {
        static_assert(std::is_base_of_v<IManagedInstance<T>, T>,
                      "AddToList: T must implement IManagedInstance<T>");
        InstanceList<T>::Add(self);
    }

    template <class T> static void RemoveFromList(T* self)
    {
        static_assert(std::is_base_of_v<IManagedInstance<T>, T>,
                      "RemoveFromList: T must implement IManagedInstance<T>");
        InstanceList<T>::Remove(self);
    }
};
