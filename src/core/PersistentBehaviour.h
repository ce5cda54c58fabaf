#pragma once
// Base of every component of which the app has one instance. The instance is registered from its
// creation to its destruction, also while it is disabled or its object is hidden, so `Current`
// finds hidden screens and palettes. (It does not make the object survive scene loads; that is
// MakePersistent.) Derived classes that override a hook call the base hook first.

#include "core/InstanceList.h"
#include "platform/scene/Component.h"

template <class T> class PersistentBehaviour : public platform::Component, public IManagedInstance<T>
{
public:
    // The first registered instance, or null.
    static T* Current() { return InstanceList<T>::FirstOrNull(); }
    static bool TryGetFirst(T*& result) { return InstanceList<T>::TryGetFirst(result); }

protected:
    void OnCreate() override { IManagedInstanceExt::AddToList(static_cast<T*>(this)); }
    void OnDestroy() override { IManagedInstanceExt::RemoveFromList(static_cast<T*>(this)); }
};
