#pragma once
// Base of components that are registered only while enabled; re-enabling appends the instance
// again at the end of its list. Derived classes that override a hook call the base hook first.

#include "core/InstanceList.h"
#include "platform/scene/Component.h"

template <class T> class ManagedBehaviour : public platform::Component, public IManagedInstance<T>
{
protected:
    void OnEnable() override { IManagedInstanceExt::AddToList(static_cast<T*>(this)); }
    void OnDisable() override { IManagedInstanceExt::RemoveFromList(static_cast<T*>(this)); }
};
